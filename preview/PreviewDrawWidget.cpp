/*
 * Holds the drawing surface edge to edge and keeps its sender pointer the same as the surface's
 * own.
 */
#include "preview/PreviewDrawWidget.h"

#include "preview/ScribbleAreaV1.h"
#include "preview/desktop_eventhelper.h"

#include <QHBoxLayout>
#include <QPixmap>

PreviewDrawWidget::PreviewDrawWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PreviewDrawWidget"));
    resize(400, 300);
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_surface = new ScribbleAreaV1(this);
    m_surface->setObjectName(QStringLiteral("widget_draw"));
    layout->addWidget(m_surface);
    // The hot spot is x 0, y 17 of the picture, so strokes begin there, not at its top left
    // corner.
    setCursor(QCursor(QPixmap(QStringLiteral(":/res/pencil2.png")), 0, 17));
}

void PreviewDrawWidget::setEventHelper(desktop_eventhelper *sender)
{
    m_sender = sender;
    m_surface->setEventHelper(sender);
}

void PreviewDrawWidget::hideAndClear()
{
    hide();
    m_surface->clearImage();
}

void PreviewDrawWidget::clearDrawing()
{
    m_surface->clearImage();
    if (m_sender)
        m_sender->clearDraw();
}

// Clears only the local ink: nothing is queued on the sender being dropped, unlike clearDrawing.
void PreviewDrawWidget::detach()
{
    hideAndClear();
    setEventHelper(nullptr);
}

void PreviewDrawWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize discards the local ink without telling the sender.
    m_surface->clearImage();
}
