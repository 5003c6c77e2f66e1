/*
 * Draws a spinning picture in a frameless, translucent widget. Showing it starts a timer that
 * requests repaints and hiding it stops the timer; the angle advances in paintEvent itself, so a
 * repaint from another cause also turns the picture.
 */
#include "connect/Rotate_Widget.h"

#include <QPainter>
#include <QResizeEvent>
#include <QTimer>

namespace {
// Shared by all instances and kept while hidden, so a widget shown again continues from the last
// angle.
int g_angle = 0;
}

int Rotate_Widget::angle()
{
    return g_angle;
}

void Rotate_Widget::setAngle(int degrees)
{
    g_angle = degrees;
}

Rotate_Widget::Rotate_Widget(QWidget *parent)
    : QWidget(parent)
{
    m_timer = new QTimer(this);
    m_timer->setInterval(kRepaintMs);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    connect(m_timer, &QTimer::timeout, this, QOverload<>::of(&QWidget::update));
}

bool Rotate_Widget::isSpinning() const
{
    return m_timer->isActive();
}

void Rotate_Widget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timer->start();
}

void Rotate_Widget::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer->stop();
}

void Rotate_Widget::resizeEvent(QResizeEvent *event)
{
    const QSize size = event->size();
    // Scaling starts from the resource at each resize, so quality lost at a small size does not
    // carry over.
    const QPixmap picture(QStringLiteral(":/res/ui/loading.png"));
    m_pixmap = picture.isNull() ? QPixmap()
                                : picture.scaled(size.width() - 1, size.height() - 1, Qt::KeepAspectRatio,
                                                 Qt::FastTransformation);
    QWidget::resizeEvent(event);
}

void Rotate_Widget::paintEvent(QPaintEvent *)
{
    g_angle += kStepDegrees;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving the origin to the centre first makes the rotation turn about it.
    painter.translate(width() / 2, height() / 2);
    painter.rotate(g_angle);
    if (!m_pixmap.isNull())
        painter.drawPixmap(-(m_pixmap.width() / 2), -(m_pixmap.height() / 2), m_pixmap);
    if (g_angle >= 360)
        g_angle = 0;
}
