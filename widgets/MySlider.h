// A slider that jumps straight to where the left button is pressed, then
// goes on with the press as usual, so the user can keep dragging.
#pragma once

#include <QSlider>

class MySlider : public QSlider
{
    Q_OBJECT
public:
    explicit MySlider(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
