// A widget of class W that counts its paint events.
#pragma once

#include <QPaintEvent>

template <typename W>
class PaintCounting : public W
{
public:
    using W::W;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        W::paintEvent(event);
    }
};
