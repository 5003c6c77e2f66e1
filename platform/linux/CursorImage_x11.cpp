#include "platform/CursorImage.h"

#include "platform/linux/X11ThreadConnection.h"

#include <QByteArray>
#include <QElapsedTimer>

#include "platform/linux/XcbReply.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>
#include <xcb/xinput.h>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdlib>

namespace platform {

namespace {
// Cursor pictures beyond this side are not converted (X11 cursors are at
// most a few hundred pixels).
constexpr int kMaxCursorSide = 1024;
} // namespace

CursorImage currentCursor()
{
    CursorImage cursor;
    Display *display = x11::threadDisplay();
    if (!display)
        return cursor;
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase))
        return cursor;
    XFixesCursorImage *image = XFixesGetCursorImage(display);
    if (!image)
        return cursor;
    const int width = image->width;
    const int height = image->height;
    const QPoint topLeft(image->x - image->xhot, image->y - image->yhot);
    if (width > 0 && height > 0 && width <= kMaxCursorSide && height <= kMaxCursorSide) {
        // XFixes hands one ARGB pixel per unsigned long, premultiplied.
        QByteArray pixels(width * height * 4, Qt::Uninitialized);
        auto *out = reinterpret_cast<unsigned char *>(pixels.data());
        bool anyOpaque = false;
        for (int i = 0; i < width * height; ++i) {
            const auto argb = quint32(image->pixels[i]);
            out[i * 4 + 0] = uchar(argb & 0xff);
            out[i * 4 + 1] = uchar((argb >> 8) & 0xff);
            out[i * 4 + 2] = uchar((argb >> 16) & 0xff);
            out[i * 4 + 3] = uchar(argb >> 24);
            anyOpaque = anyOpaque || (argb >> 24) != 0;
        }
        if (anyOpaque) {
            cursor.visible = true;
            cursor.topLeft = topLeft;
            cursor.hotSpot = QPoint(image->xhot, image->yhot);
            cursor.size = QSize(width, height);
            cursor.pixels = pixels;
        }
    } else if (width > 0 && height > 0) {
        // Shown, but too large to send a picture of.
        cursor.visible = true;
        cursor.topLeft = topLeft;
        cursor.hotSpot = QPoint(image->xhot, image->yhot);
    }
    XFree(image);
    return cursor;
}

namespace {

// XFixes sends an event each time the displayed cursor changes. The pointer
// position comes from XInput 2's motion events on every screen's root
// window: a move's absolute position where the event reaches the root (no
// other client's window beneath takes it), else its raw event, which always
// reaches the root, tells that the pointer moved and one round trip asks
// where. A program's warp over another client's window brings neither, so
// the position is also asked for at most every kPositionLookMs. Without
// XInput 2 the position is asked for at every call.
class XcbCursorWatch : public CursorWatch
{
public:
    ~XcbCursorWatch() override
    {
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    bool open()
    {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (!m_connection || xcb_connection_has_error(m_connection))
            return false;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        if (!it.rem)
            return false;
        m_root = it.data->root;
        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
        if (!extension || !extension->present)
            return false;
        // XFixes answers nothing before its version is asked.
        XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            m_connection, xcb_xfixes_query_version(m_connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        if (!version)
            return false;
        m_cursorEvent = uint8_t(extension->first_event + XCB_XFIXES_CURSOR_NOTIFY);
        xcb_void_cookie_t cookie = xcb_xfixes_select_cursor_input_checked(
            m_connection, m_root, XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
        if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
            free(error);
            return false;
        }
        m_motionEvents = selectMotion();
        m_clock.start();
        return true;
    }

    bool pointer(QPoint *position) override
    {
        takeEvents();
        if (xcb_connection_has_error(m_connection))
            return false;
        if (!m_motionEvents || m_moved || !m_known || m_clock.elapsed() - m_lookedAtMs >= kPositionLookMs)
            askPosition();
        if (!m_known)
            return false;
        *position = m_position;
        return true;
    }

    bool pictureChanged() override
    {
        takeEvents();
        const bool changed = m_pictureChanged || xcb_connection_has_error(m_connection);
        m_pictureChanged = false;
        return changed;
    }

    int positionQueries() const override { return m_queries; }

private:
    // Motion events of every master pointer, and raw motion of every
    // device, on each screen's root: a pointer that goes to another screen
    // and comes back is followed there too (its position is then that
    // screen's, as the display reports it).
    bool selectMotion()
    {
        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_input_id);
        if (!extension || !extension->present)
            return false;
        // XInput 2.1 and later send raw events while another client holds a
        // grab.
        XcbReply<xcb_input_xi_query_version_reply_t> version(
            xcb_input_xi_query_version_reply(m_connection, xcb_input_xi_query_version(m_connection, 2, 2), nullptr));
        if (!version || version->major_version < 2)
            return false;
        m_inputOpcode = extension->major_opcode;
        struct Mask
        {
            xcb_input_event_mask_t head;
            uint32_t bits;
        };
        const Mask masks[] = {
            {{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_MOTION},
            {{XCB_INPUT_DEVICE_ALL, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_MOTION},
        };
        static_assert(sizeof(Mask) == sizeof(xcb_input_event_mask_t) + sizeof(uint32_t), "masks are packed");
        bool selected = true;
        for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection)); it.rem;
             xcb_screen_next(&it)) {
            xcb_void_cookie_t cookie = xcb_input_xi_select_events_checked(
                m_connection, it.data->root, 2, reinterpret_cast<const xcb_input_event_mask_t *>(masks));
            if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
                free(error);
                selected = false;
            }
        }
        return selected;
    }

    void takeEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == m_cursorEvent) {
                // A new picture often means the pointer crossed into another
                // window: a warp there may have brought no motion event.
                m_pictureChanged = true;
                m_moved = true;
            } else if (type == XCB_GE_GENERIC
                       && reinterpret_cast<xcb_ge_generic_event_t *>(event)->extension == m_inputOpcode) {
                takeMotion(reinterpret_cast<xcb_ge_generic_event_t *>(event));
            }
            free(event);
        }
    }

    // The server sends a move's raw event before its motion event: a raw
    // event without a motion event after it leaves the position to be asked.
    void takeMotion(const xcb_ge_generic_event_t *event)
    {
        if (event->event_type == XCB_INPUT_RAW_MOTION) {
            m_moved = true;
        } else if (event->event_type == XCB_INPUT_MOTION) {
            const auto *motion = reinterpret_cast<const xcb_input_motion_event_t *>(event);
            // 16.16 fixed point.
            m_position = QPoint(int(motion->root_x) >> 16, int(motion->root_y) >> 16);
            m_known = true;
            m_moved = false;
        }
    }

    void askPosition()
    {
        ++m_queries;
        m_lookedAtMs = m_clock.elapsed();
        m_moved = false;
        XcbReply<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
        m_known = bool(reply);
        if (reply)
            m_position = QPoint(reply->root_x, reply->root_y);
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_cursorEvent = 0;
    uint8_t m_inputOpcode = 0;
    bool m_motionEvents = false;
    bool m_pictureChanged = true; // the first call fetches the picture
    bool m_moved = false;
    bool m_known = false;
    QPoint m_position;
    QElapsedTimer m_clock;
    qint64 m_lookedAtMs = 0;
    int m_queries = 0;
};

} // namespace

std::unique_ptr<CursorWatch> CursorWatch::create()
{
    auto watch = std::make_unique<XcbCursorWatch>();
    if (!watch->open())
        return nullptr;
    return watch;
}

} // namespace platform
