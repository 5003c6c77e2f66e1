// Desktop capture on X11 through XCB: the root window's pictures through
// XcbPictureReader (MIT-SHM where the server offers it), and the pointer
// image from XFixes.
#include "platform/ScreenCapture.h"

#include "platform/linux/XcbDisplay.h"
#include "platform/linux/XcbPictureReader.h"
#include "platform/linux/XcbReply.h"

#include <QtGlobal>

#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>

namespace platform {

namespace {

template <typename T>
using Reply = XcbReply<T>;

// Owns a display connection of its own and a reader that holds the picture buffer. create() hands
// out only objects whose open() succeeded, so the other methods use m_reader without a check.
class X11ScreenCapture : public ScreenCapture
{
public:
    ~X11ScreenCapture() override
    {
        m_reader.reset();  // detaches from the server first
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    // May return false halfway; the destructor then releases whatever was set up.
    bool open(const QRect &area, Transport transport)
    {
        m_area = area;
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        // xcb_connect returns a connection object even on failure, which still has to be
        // disconnected; the destructor does that.
        if (xcb_connection_has_error(m_connection))
            return false;
        const xcb_screen_t *screen = screenOf(m_connection, screenNumber);
        if (!screen)
            return false;
        m_root = screen->root;
        m_reader = std::make_unique<XcbPictureReader>();
        if (!m_reader->open(m_connection, screen, area.size(), transport == Transport::Automatic))
            return false;
        m_pixels = m_reader->pixels();

        const xcb_query_extension_reply_t *xfixes =
            xcb_get_extension_data(m_connection, &xcb_xfixes_id);
        if (xfixes && xfixes->present) {
            // XFixes answers only once the client has told its version.
            Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
                m_connection, xcb_xfixes_query_version(m_connection, 4, 0), nullptr));
            // Without XFixes the capture still opens; only drawCursor() then returns false.
            m_hasXFixes = version && version->major_version >= 1;
        }
        return true;
    }

    QRect area() const override { return m_area; }
    unsigned char *pixels() override { return m_pixels; }
    bool usesSharedMemory() const override { return m_reader->usesSharedMemory(); }

    bool grab() override { return m_reader->read(m_root, m_area); }

    // Blends the pointer into the pixels of the last grab(), so it has to follow each grab(); a
    // second call without a new grab would blend the pointer twice.
    bool drawCursor() override
    {
        if (!m_hasXFixes)
            return false;
        Reply<xcb_xfixes_get_cursor_image_reply_t> cursor(xcb_xfixes_get_cursor_image_reply(
            m_connection, xcb_xfixes_get_cursor_image(m_connection), nullptr));
        if (!cursor)
            return false;
        const int cw = cursor->width;
        const int ch = cursor->height;
        // The image must hold all cw * ch pixels, or the loops below would read past the reply.
        if (xcb_xfixes_get_cursor_image_cursor_image_length(cursor.get()) < cw * ch)
            return false;
        const uint32_t *image = xcb_xfixes_get_cursor_image_cursor_image(cursor.get());
        // The hot spot lands on the pointer position.
        const int left = cursor->x - cursor->xhot - m_area.x();
        const int top = cursor->y - cursor->yhot - m_area.y();
        const int width = m_area.width();
        const int height = m_area.height();
        // Clips the pointer image to the area, in image coordinates. With left = -3 the columns
        // start at x0 = 3, which lands on picture column 0; with left = 90, width 100 and cw 24
        // they end before x1 = 10. A pointer wholly outside gives an empty range, and the result
        // is still true.
        const int x0 = std::max(0, -left);
        const int y0 = std::max(0, -top);
        const int x1 = std::min(cw, width - left);
        const int y1 = std::min(ch, height - top);
        for (int y = y0; y < y1; ++y) {
            // Where image column 0 would fall. With a negative left that is before the row's
            // start, but x begins at x0. The size_t cast keeps the offset of a large area from
            // overflowing int.
            unsigned char *row = m_pixels + (static_cast<size_t>(top + y) * width + left) * 4;
            for (int x = x0; x < x1; ++x) {
                // Premultiplied ARGB.
                const uint32_t argb = image[y * cw + x];
                const unsigned alpha = argb >> 24;
                if (alpha == 0)
                    continue;
                unsigned char *p = row + x * 4;
                const unsigned inverse = 255 - alpha;
                // The pointer's colour is already multiplied by alpha, so only the background is
                // scaled; adding 127 rounds to nearest. For alpha 128, blue 64 over 200: 64 + (200
                // * 127 + 127) / 255 = 164.
                const unsigned b = (argb & 0xff) + (p[0] * inverse + 127) / 255;
                const unsigned g = ((argb >> 8) & 0xff) + (p[1] * inverse + 127) / 255;
                const unsigned r = ((argb >> 16) & 0xff) + (p[2] * inverse + 127) / 255;
                // A colour larger than its alpha could push the sum past 255 and wrap around in
                // the byte.
                p[0] = static_cast<unsigned char>(std::min(b, 255u));
                p[1] = static_cast<unsigned char>(std::min(g, 255u));
                p[2] = static_cast<unsigned char>(std::min(r, 255u));
            }
        }
        return true;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    QRect m_area;
    std::unique_ptr<XcbPictureReader> m_reader;
    bool m_hasXFixes = false;
    // Borrowed from m_reader and valid only as long as it lives.
    unsigned char *m_pixels = nullptr;
};

} // namespace

std::unique_ptr<ScreenCapture> ScreenCapture::create(const QRect &area, Transport transport)
{
    // Checked before any connection is made, so an empty or oversized area costs no round trip.
    if (area.width() <= 0 || area.height() <= 0 || area.width() > 32767
        || area.height() > 32767)
        return nullptr;
    auto capture = std::make_unique<X11ScreenCapture>();
    if (!capture->open(area, transport))
        return nullptr;
    return capture;
}

} // namespace platform
