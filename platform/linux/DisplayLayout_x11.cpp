#include "platform/DisplayLayout.h"

#include "platform/linux/XcbDisplay.h"
#include "platform/linux/XcbReply.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace platform {

namespace {

template <typename T>
using Reply = XcbReply<T>;

// One connection for these queries, made on first use and made again when
// the server went away, and the monitor list it last read: kept until the
// server reports a change of the screen, its outputs or CRTCs (RandR events
// on the root window), until this program changes the monitors itself, and
// for a second at most: a monitor another program sets or deletes comes
// with no notice. Guarded by its mutex.
class QueryConnection
{
public:
    ~QueryConnection()
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    QMutex mutex;

    // Null when no display can be reached.
    xcb_connection_t *connection()
    {
        if (m_connection && xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            m_connection = nullptr;
        }
        if (!m_connection) {
            int screenNumber = 0;
            xcb_connection_t *c = xcb_connect(nullptr, &screenNumber);
            if (xcb_connection_has_error(c)) {
                xcb_disconnect(c);
                return nullptr;
            }
            m_connection = c;
            m_screenNumber = screenNumber;
            m_monitorsKnown = false;
            // Asked for before the first list is read, so that no change
            // after that read goes unreported.
            if (xcb_screen_t *root = screen())
                xcb_randr_select_input(c, root->root,
                                       XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE
                                           | XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE);
        }
        return m_connection;
    }

    xcb_screen_t *screen() { return screenOf(m_connection, m_screenNumber); }

    // The list read last, when no change was reported since; else null.
    const QList<MonitorInfo> *knownMonitors()
    {
        // Only RandR events are asked for on this connection: any event
        // means the layout may have changed.
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            m_monitorsKnown = false;
            std::free(event);
        }
        if (m_monitorsKnown && m_monitorsAge.elapsed() >= kMonitorsMaxAgeMs)
            m_monitorsKnown = false;
        return m_monitorsKnown ? &m_monitors : nullptr;
    }
    void keepMonitors(const QList<MonitorInfo> &list)
    {
        m_monitors = list;
        m_monitorsKnown = true;
        m_monitorsAge.start();
    }
    void forgetMonitors() { m_monitorsKnown = false; }

private:
    xcb_connection_t *m_connection = nullptr;
    int m_screenNumber = 0;
    static constexpr qint64 kMonitorsMaxAgeMs = 1000;
    QList<MonitorInfo> m_monitors;
    bool m_monitorsKnown = false;
    QElapsedTimer m_monitorsAge;
};

QueryConnection &queries()
{
    static QueryConnection instance;
    return instance;
}

} // namespace

QList<MonitorInfo> monitors()
{
    QueryConnection &q = queries();
    QMutexLocker lock(&q.mutex);
    xcb_connection_t *c = q.connection();
    if (!c)
        return {};
    xcb_screen_t *screen = q.screen();
    if (!screen)
        return {};
    if (const QList<MonitorInfo> *known = q.knownMonitors())
        return *known;

    // RandR 1.5 monitors, inactive ones included: a virtual monitor set up
    // with "xrandr --setmonitor" need not drive an output.
    QList<MonitorInfo> list = randrMonitors(c, screen->root);
    if (list.isEmpty()) {
        MonitorInfo whole;
        whole.name = QStringLiteral("screen");
        whole.geometry = QRect(0, 0, screen->width_in_pixels, screen->height_in_pixels);
        whole.primary = true;
        list.append(whole);
    }
    // A connection that broke during the reads has told nothing for sure.
    if (!xcb_connection_has_error(c))
        q.keepMonitors(list);
    return list;
}

void forgetMonitors()
{
    QueryConnection &q = queries();
    QMutexLocker lock(&q.mutex);
    q.forgetMonitors();
}

QRect primaryMonitorGeometry()
{
    const QList<MonitorInfo> list = monitors();
    return list.isEmpty() ? QRect() : list.first().geometry;
}

quintptr desktopWindowId()
{
    QueryConnection &q = queries();
    QMutexLocker lock(&q.mutex);
    if (!q.connection())
        return 0;
    xcb_screen_t *screen = q.screen();
    return screen ? screen->root : 0;
}

QSize windowSize(quintptr windowId)
{
    if (windowId == 0)
        return QSize(0, 0);
    QueryConnection &q = queries();
    QMutexLocker lock(&q.mutex);
    xcb_connection_t *c = q.connection();
    if (!c)
        return QSize(0, 0);
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
        c, xcb_get_geometry(c, static_cast<xcb_drawable_t>(windowId)), nullptr));
    if (!geometry)
        return QSize(0, 0);
    return QSize(geometry->width, geometry->height);
}

} // namespace platform
