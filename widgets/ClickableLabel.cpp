#include "widgets/ClickableLabel.h"

#include <QMouseEvent>

ClickableLabel::ClickableLabel(QWidget *parent) : QLabel(parent)
{
}

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressTime = quint32(event->timestamp());
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // Unsigned difference: correct across a wrap of the time stamp.
    if (event->button() == Qt::LeftButton && quint32(event->timestamp()) - m_pressTime < kClickMs)
        emit clicked();
}
