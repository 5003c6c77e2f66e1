#include "platform/CursorImage.h"

#include "platform/linux/X11ThreadConnection.h"

#include <QByteArray>

#include "platform/linux/XcbReply.h"

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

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

// XFixes sends an event each time the displayed cursor changes; the
// pointer position is one small round trip.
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
        return true;
    }

    bool pointer(QPoint *position) override
    {
        XcbReply<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), nullptr));
        if (!reply)
            return false;
        *position = QPoint(reply->root_x, reply->root_y);
        return true;
    }

    bool pictureChanged() override
    {
        bool changed = m_first || xcb_connection_has_error(m_connection);
        m_first = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == m_cursorEvent)
                changed = true;
            free(event);
        }
        return changed;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_cursorEvent = 0;
    bool m_first = true;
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
