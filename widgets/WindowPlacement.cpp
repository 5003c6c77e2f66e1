#include "widgets/WindowPlacement.h"

#include "app/ScreenSize.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace windowplacement {

namespace {

// The frame last seen around a framed window: the guess for the next one
// before its window manager has framed it.
QMargins &lastFrame()
{
    static QMargins frame;
    return frame;
}

// The size asked for, but never less than the window's layout needs to show
// its controls whole (a small logical screen at scale 2); only the area can
// make it smaller than that.
QSize wantedSize(const QWidget *window, const QSize &wanted)
{
    return wanted.expandedTo(window->minimumSizeHint());
}

void applyGeometry(QWidget *window, const QRect &geometry)
{
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(geometry.size());
    else if (!window->minimumSize().isEmpty())
        window->setMinimumSize(window->minimumSize().boundedTo(geometry.size()));
    window->setGeometry(geometry);
}

// Places its window at each show, and fits it again at the first exposure
// after it, when the window manager's frame is known.
class PrimaryAreaPlacer : public QObject
{
public:
    PrimaryAreaPlacer(QWidget *window, const QSize &wanted) : QObject(window), m_window(window), m_wanted(wanted)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show && !event->spontaneous()
            && !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            place();
            QWindow *handle = m_window->windowHandle();
            if (handle && handle != m_handle) {
                m_handle = handle;
                handle->installEventFilter(this);
            }
            m_framePending = true;
        } else if (watched == m_handle && event->type() == QEvent::Expose && m_framePending && m_handle->isExposed()) {
            m_framePending = false;
            const QRect area = primaryAvailableArea();
            if (!area.isEmpty() && !area.contains(m_window->frameGeometry()))
                place();
        }
        return false;
    }

private:
    void place()
    {
        applyGeometry(m_window, fitted(primaryAvailableArea(), wantedSize(m_window, m_wanted), frameMargins(m_window)));
    }

    QWidget *m_window;
    QPointer<QWindow> m_handle;
    QSize m_wanted;
    bool m_framePending = false;
};

} // namespace

QRect fitted(const QRect &area, const QSize &wanted, const QMargins &frame, bool keepAspect)
{
    const QRect room = area.marginsRemoved(frame);
    if (area.isEmpty() || room.isEmpty())
        return QRect(area.topLeft(), wanted);
    QSize size = wanted;
    if (size.width() > room.width() || size.height() > room.height())
        size = keepAspect ? size.scaled(room.size(), Qt::KeepAspectRatio) : size.boundedTo(room.size());
    return QRect(room.left() + (room.width() - size.width()) / 2, room.top() + (room.height() - size.height()) / 2,
                 size.width(), size.height());
}

QMargins frameMargins(const QWidget *window)
{
    if (!window || (window->windowFlags() & Qt::FramelessWindowHint))
        return QMargins();
    const QWindow *handle = window->windowHandle();
    if (handle && window->isVisible()) {
        const QMargins frame = handle->frameMargins();
        if (!frame.isNull()) {
            lastFrame() = frame;
            return frame;
        }
    }
    return lastFrame();
}

void keepWithinPrimaryArea(QWidget *window, const QSize &wanted)
{
    if (!window)
        return;
    new PrimaryAreaPlacer(window, wanted);
    if (window->isVisible())
        applyGeometry(window, fitted(primaryAvailableArea(), wantedSize(window, wanted), frameMargins(window)));
}

} // namespace windowplacement
