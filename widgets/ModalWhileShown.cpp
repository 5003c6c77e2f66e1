/*
 * Switches the modality of a dialog's QWindow on at each Show and off as it closes, using one
 * event filter on the dialog and, meanwhile, one on the application.
 */
#include "widgets/ModalWhileShown.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

void ModalWhileShown::install(QWidget *dialog)
{
    new ModalWhileShown(dialog);
}

ModalWhileShown::ModalWhileShown(QWidget *dialog)
    : QObject(dialog)
    , m_dialog(dialog)
{
    dialog->installEventFilter(this);
}

ModalWhileShown::~ModalWhileShown()
{
    watchUnblocking(false);
}

void ModalWhileShown::watchUnblocking(bool on)
{
    // A repeated Show ends here, so the application filter is not installed again.
    if (on == m_watching)
        return;
    m_watching = on;
    // Only from a show to the hide after it: the application's events pass
    // through here in that time.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool ModalWhileShown::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_dialog && event->type() == QEvent::Show) {
        // The widget keeps its own modality setting throughout, so the window's can be restored
        // from it.
        if (QWindow *window = m_dialog->windowHandle())
            window->setModality(m_dialog->windowModality());
        watchUnblocking(m_dialog->windowModality() != Qt::NonModal);
    } else if (event->type() == QEvent::WindowUnblocked) {
        QWindow *window = m_dialog->windowHandle();
        // Unblocking caused by another dialog also arrives here; it is ignored while this window
        // is visible.
        if (!window || !window->isVisible()) {
            if (window && window->modality() != Qt::NonModal)
                window->setModality(Qt::NonModal);
            watchUnblocking(false);
        }
    }
    return QObject::eventFilter(watched, event);
}
