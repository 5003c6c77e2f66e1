/*
 * Looks up its screen number once at construction and swallows mouse moves.
 */
#include "widgets/ZWidget.h"

#include "widgets/ScreenScale.h"

ZWidget::ZWidget(QWidget *parent) : QWidget(parent, Qt::WindowFlags())
{
    m_screenNumber = ScreenScale::screenNumber(this);
}

void ZWidget::mouseMoveEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
}
