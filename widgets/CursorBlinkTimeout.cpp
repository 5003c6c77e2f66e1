#include "widgets/CursorBlinkTimeout.h"

#include <QApplication>
#include <QEvent>

CursorBlinkTimeout::CursorBlinkTimeout(int timeoutMs, QObject *parent)
    : QObject(parent)
    , m_flashTime(QApplication::cursorFlashTime())
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(timeoutMs);
    connect(&m_timer, &QTimer::timeout, this, &CursorBlinkTimeout::stopBlinking);
    qApp->installEventFilter(this);
    m_timer.start();
}

CursorBlinkTimeout::~CursorBlinkTimeout()
{
    qApp->removeEventFilter(this);
    if (m_stopped)
        QApplication::setCursorFlashTime(m_flashTime);
}

bool CursorBlinkTimeout::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::FocusIn:
    case QEvent::InputMethod:
        restartBlinking();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void CursorBlinkTimeout::stopBlinking()
{
    if (m_stopped || m_flashTime <= 0)
        return;
    m_stopped = true;
    // 0: a steady cursor, shown.
    QApplication::setCursorFlashTime(0);
}

void CursorBlinkTimeout::restartBlinking()
{
    // A key is pressed many times a second while typing: the timer is only
    // moved on, the flash time set again only after a stop.
    m_timer.start();
    if (!m_stopped)
        return;
    m_stopped = false;
    QApplication::setCursorFlashTime(m_flashTime);
}
