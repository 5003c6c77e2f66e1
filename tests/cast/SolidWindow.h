// A frameless window filled with one colour, for the capture tests to find
// at a known place on the screen.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRasterWindow>

class SolidWindow : public QRasterWindow
{
public:
    explicit SolidWindow(const QColor &colour) : m_colour(colour)
    {
        setFlags(Qt::Window | Qt::FramelessWindowHint);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(0, 0), size()), m_colour);
    }

private:
    QColor m_colour;
};
