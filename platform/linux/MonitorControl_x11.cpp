// Logical monitors through RandR 1.5 (GetMonitors, SetMonitor,
// DeleteMonitor) and the screen size through SetScreenSize.
#include "platform/MonitorControl.h"

#include "platform/linux/XcbDisplay.h"
#include "platform/linux/XcbAtom.h"
#include "platform/linux/XcbReply.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <sys/uio.h>

#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

template <typename T>
using Reply = XcbReply<T>;

// A broken connection answers no check with an error: it failed as well.
// Every checked request here changes the layout, so the kept monitor list
// is read again next time, whatever the outcome.
bool succeeded(xcb_connection_t *c, xcb_void_cookie_t cookie)
{
    xcb_generic_error_t *error = xcb_request_check(c, cookie);
    std::free(error);
    forgetMonitors();
    return !error && !xcb_connection_has_error(c);
}

// RRSetMonitor with a monitor of no outputs, written out here: libxcb's own
// xcb_randr_set_monitor sends a request of the wrong length, and the server
// closes the connection on it.
xcb_void_cookie_t setMonitorChecked(xcb_connection_t *c, xcb_window_t window,
                                    const xcb_randr_monitor_info_t &info)
{
    struct Request
    {
        uint8_t majorOpcode;  // major opcode, minor opcode and length:
        uint8_t minorOpcode;  // filled in by xcb_send_request
        uint16_t length;
        xcb_window_t window;
        xcb_randr_monitor_info_t info;
    };
    static_assert(sizeof(Request) == 32, "RRSetMonitor with no outputs is 8 units long");
    Request request;
    std::memset(&request, 0, sizeof request);
    request.window = window;
    request.info = info;
    request.info.nOutput = 0;
    static const xcb_protocol_request_t kind = {1, &xcb_randr_id, XCB_RANDR_SET_MONITOR, 1};
    struct iovec parts[3];
    parts[2].iov_base = &request;
    parts[2].iov_len = sizeof request;
    return xcb_void_cookie_t{xcb_send_request(c, XCB_REQUEST_CHECKED, parts + 2, &kind)};
}

class X11MonitorControl : public MonitorControl
{
public:
    ~X11MonitorControl() override
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    bool open()
    {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection))
            return false;
        const xcb_query_extension_reply_t *randr =
            xcb_get_extension_data(m_connection, &xcb_randr_id);
        if (!randr || !randr->present)
            return false;
        Reply<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
            m_connection, xcb_randr_query_version(m_connection, 1, 5), nullptr));
        // Monitors came with 1.5.
        if (!version || version->major_version < 1
            || (version->major_version == 1 && version->minor_version < 5))
            return false;
        const xcb_screen_t *screen = screenOf(m_connection, screenNumber);
        if (!screen)
            return false;
        m_root = screen->root;
        return true;
    }

    QList<MonitorInfo> monitors() override { return randrMonitors(m_connection, m_root); }

    QSize desktopSize() override
    {
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
            m_connection, xcb_get_geometry(m_connection, m_root), nullptr));
        return geometry ? QSize(geometry->width, geometry->height) : QSize();
    }

    QSize maximumDesktopSize() override
    {
        Reply<xcb_randr_get_screen_size_range_reply_t> range(xcb_randr_get_screen_size_range_reply(
            m_connection, xcb_randr_get_screen_size_range(m_connection, m_root), nullptr));
        return range ? QSize(range->max_width, range->max_height) : QSize();
    }

    bool setDesktopSize(const QSize &size) override
    {
        // About 96 dots per inch.
        const auto mm = [](int pixels) { return static_cast<uint32_t>(pixels * 254 / 960); };
        return succeeded(m_connection,
                         xcb_randr_set_screen_size_checked(
                             m_connection, m_root, static_cast<uint16_t>(size.width()),
                             static_cast<uint16_t>(size.height()), mm(size.width()),
                             mm(size.height())));
    }

    bool setMonitor(const QString &name, const QRect &geometry) override
    {
        const xcb_atom_t atom = internAtom(name);
        if (!atom)
            return false;
        xcb_randr_monitor_info_t info;
        std::memset(&info, 0, sizeof info);
        info.name = atom;
        info.x = static_cast<int16_t>(geometry.x());
        info.y = static_cast<int16_t>(geometry.y());
        info.width = static_cast<uint16_t>(geometry.width());
        info.height = static_cast<uint16_t>(geometry.height());
        info.width_in_millimeters = static_cast<uint32_t>(geometry.width() * 254 / 960);
        info.height_in_millimeters = static_cast<uint32_t>(geometry.height() * 254 / 960);
        // The server refuses a monitor whose name is taken (BadValue)
        // instead of replacing it: the old one goes first.
        for (const MonitorInfo &m : monitors()) {
            if (m.name == name) {
                removeMonitor(name);
                break;
            }
        }
        return succeeded(m_connection, setMonitorChecked(m_connection, m_root, info));
    }

    bool removeMonitor(const QString &name) override
    {
        const xcb_atom_t atom = internAtom(name);
        return atom
            && succeeded(m_connection,
                         xcb_randr_delete_monitor_checked(m_connection, m_root, atom));
    }

private:
    xcb_atom_t internAtom(const QString &name)
    {
        return x11::internAtom(m_connection, name.toUtf8().constData());
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};

} // namespace

std::unique_ptr<MonitorControl> MonitorControl::create()
{
    auto control = std::make_unique<X11MonitorControl>();
    if (!control->open())
        return nullptr;
    return control;
}

} // namespace platform
