#include "widgets/MySlider.h"

#include <QMouseEvent>

#include <climits>

MySlider::MySlider(QWidget *parent) : QSlider(parent)
{
}

void MySlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // The whole widget length counts, not only the groove; the top of a
        // vertical slider is its maximum.
        // 64-bit, so that wide ranges cannot overflow; the result is the same
        // as in 32 bits wherever those do not overflow.
        const qint64 range = qint64(maximum()) - minimum();
        if (orientation() == Qt::Vertical) {
            const int h = height();
            const int y = qRound(event->localPos().y());
            if (h > 0)
                setValue(int(qBound<qint64>(INT_MIN, minimum() + ((h - y) * range) / h, INT_MAX)));
        } else {
            const int w = width();
            const int x = qRound(event->localPos().x());
            if (w > 0)
                setValue(int(qBound<qint64>(INT_MIN, minimum() + (range * x) / w, INT_MAX)));
        }
        event->accept();
    }
    QSlider::mousePressEvent(event);
}
