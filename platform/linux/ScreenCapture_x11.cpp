// Desktop capture on X11 through XCB: MIT-SHM GetImage into a segment shared
// with the server (private to this user, removed as soon as both sides have
// attached it), plain GetImage when the server offers no shared memory (a
// remote display), and the pointer image from XFixes.
#include "platform/ScreenCapture.h"

#include "platform/linux/XcbReply.h"

#include <QtGlobal>

#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace platform {

namespace {

template <typename T>
using Reply = XcbReply<T>;

// Where the three colour channels lie in one pixel of the server's images.
struct PixelLayout
{
    int bitsPerPixel = 0;
    int scanlinePad = 32;
    bool lsbFirst = true;
    quint32 redMask = 0, greenMask = 0, blueMask = 0;

    // Blue, green, red, pad byte in memory: the buffer's own layout.
    bool isNative() const
    {
        return bitsPerPixel == 32 && lsbFirst && redMask == 0xff0000 && greenMask == 0xff00
            && blueMask == 0xff;
    }
    int bytesPerLine(int width) const
    {
        const int bits = width * bitsPerPixel;
        return ((bits + scanlinePad - 1) / scanlinePad) * scanlinePad / 8;
    }
};

int shiftOf(quint32 mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

unsigned char channel(quint32 pixel, quint32 mask)
{
    if (!mask)
        return 0;
    const quint32 value = (pixel & mask) >> shiftOf(mask);
    const quint32 max = mask >> shiftOf(mask);
    return static_cast<unsigned char>(max == 255 ? value : value * 255 / max);
}

// Any TrueColor layout of 16, 24 or 32 bits into blue, green, red, 0xff.
void convertPixels(const PixelLayout &layout, const unsigned char *src, int width, int height,
                   unsigned char *dst)
{
    const int stride = layout.bytesPerLine(width);
    const int bytes = layout.bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        const unsigned char *row = src + static_cast<size_t>(y) * stride;
        unsigned char *out = dst + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const unsigned char *p = row + x * bytes;
            quint32 pixel = 0;
            for (int i = 0; i < bytes; ++i) {
                const int shift = layout.lsbFirst ? 8 * i : 8 * (bytes - 1 - i);
                pixel |= static_cast<quint32>(p[i]) << shift;
            }
            out[x * 4] = channel(pixel, layout.blueMask);
            out[x * 4 + 1] = channel(pixel, layout.greenMask);
            out[x * 4 + 2] = channel(pixel, layout.redMask);
            out[x * 4 + 3] = 0xff;
        }
    }
}

class X11ScreenCapture : public ScreenCapture
{
public:
    ~X11ScreenCapture() override
    {
        if (m_shmAttached) {
            // Waits for the server, so the segment is gone when this returns.
            std::free(xcb_request_check(m_connection,
                                        xcb_shm_detach_checked(m_connection, m_segment)));
        }
        if (m_shmAddress)
            shmdt(m_shmAddress);
        if (m_connection)
            xcb_disconnect(m_connection);
    }

    bool open(const QRect &area, Transport transport)
    {
        m_area = area;
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection))
            return false;
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        if (!it.rem)
            return false;
        const xcb_screen_t *screen = it.data;
        m_root = screen->root;
        if (!readLayout(setup, screen))
            return false;

        const size_t pixelBytes = static_cast<size_t>(area.width()) * area.height() * 4;
        const size_t imageBytes =
            static_cast<size_t>(m_layout.bytesPerLine(area.width())) * area.height();
        if (transport == Transport::Automatic)
            attachSharedMemory(imageBytes);
        if (m_shmAttached && m_layout.isNative()) {
            // The server writes straight into the buffer the caller reads.
            m_pixels = static_cast<unsigned char *>(m_shmAddress);
        } else {
            m_heap.assign(pixelBytes, 0);
            m_pixels = m_heap.data();
        }

        const xcb_query_extension_reply_t *xfixes =
            xcb_get_extension_data(m_connection, &xcb_xfixes_id);
        if (xfixes && xfixes->present) {
            // XFixes answers only once the client has told its version.
            Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
                m_connection, xcb_xfixes_query_version(m_connection, 4, 0), nullptr));
            m_hasXFixes = version && version->major_version >= 1;
        }
        return true;
    }

    QRect area() const override { return m_area; }
    unsigned char *pixels() override { return m_pixels; }
    bool usesSharedMemory() const override { return m_shmAttached; }

    bool grab() override
    {
        if (m_shmAttached) {
            xcb_generic_error_t *error = nullptr;
            Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
                m_connection,
                xcb_shm_get_image(m_connection, m_root, static_cast<int16_t>(m_area.x()),
                                  static_cast<int16_t>(m_area.y()),
                                  static_cast<uint16_t>(m_area.width()),
                                  static_cast<uint16_t>(m_area.height()), ~0u,
                                  XCB_IMAGE_FORMAT_Z_PIXMAP, m_segment, 0),
                &error));
            std::free(error);
            if (!reply)
                return false;
            if (!m_layout.isNative())
                convertPixels(m_layout, static_cast<const unsigned char *>(m_shmAddress),
                              m_area.width(), m_area.height(), m_pixels);
            return true;
        }

        xcb_generic_error_t *error = nullptr;
        Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root,
                          static_cast<int16_t>(m_area.x()), static_cast<int16_t>(m_area.y()),
                          static_cast<uint16_t>(m_area.width()),
                          static_cast<uint16_t>(m_area.height()), ~0u),
            &error));
        std::free(error);
        if (!reply)
            return false;
        const unsigned char *data = xcb_get_image_data(reply.get());
        const size_t length = static_cast<size_t>(xcb_get_image_data_length(reply.get()));
        const size_t expected =
            static_cast<size_t>(m_layout.bytesPerLine(m_area.width())) * m_area.height();
        if (length < expected)
            return false;
        if (m_layout.isNative())
            std::memcpy(m_pixels, data, static_cast<size_t>(m_area.width()) * m_area.height() * 4);
        else
            convertPixels(m_layout, data, m_area.width(), m_area.height(), m_pixels);
        return true;
    }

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
        if (xcb_xfixes_get_cursor_image_cursor_image_length(cursor.get()) < cw * ch)
            return false;
        const uint32_t *image = xcb_xfixes_get_cursor_image_cursor_image(cursor.get());
        // The hot spot lands on the pointer position.
        const int left = cursor->x - cursor->xhot - m_area.x();
        const int top = cursor->y - cursor->yhot - m_area.y();
        const int width = m_area.width();
        const int height = m_area.height();
        const int x0 = std::max(0, -left);
        const int y0 = std::max(0, -top);
        const int x1 = std::min(cw, width - left);
        const int y1 = std::min(ch, height - top);
        for (int y = y0; y < y1; ++y) {
            unsigned char *row = m_pixels + (static_cast<size_t>(top + y) * width + left) * 4;
            for (int x = x0; x < x1; ++x) {
                // Premultiplied ARGB.
                const uint32_t argb = image[y * cw + x];
                const unsigned alpha = argb >> 24;
                if (alpha == 0)
                    continue;
                unsigned char *p = row + x * 4;
                const unsigned inverse = 255 - alpha;
                const unsigned b = (argb & 0xff) + (p[0] * inverse + 127) / 255;
                const unsigned g = ((argb >> 8) & 0xff) + (p[1] * inverse + 127) / 255;
                const unsigned r = ((argb >> 16) & 0xff) + (p[2] * inverse + 127) / 255;
                p[0] = static_cast<unsigned char>(std::min(b, 255u));
                p[1] = static_cast<unsigned char>(std::min(g, 255u));
                p[2] = static_cast<unsigned char>(std::min(r, 255u));
            }
        }
        return true;
    }

private:
    bool readLayout(const xcb_setup_t *setup, const xcb_screen_t *screen)
    {
        m_layout.lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
        for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem;
             xcb_format_next(&f)) {
            if (f.data->depth == screen->root_depth) {
                m_layout.bitsPerPixel = f.data->bits_per_pixel;
                m_layout.scanlinePad = f.data->scanline_pad;
            }
        }
        for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem;
             xcb_depth_next(&d)) {
            for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem;
                 xcb_visualtype_next(&v)) {
                if (v.data->visual_id == screen->root_visual) {
                    if (v.data->_class != XCB_VISUAL_CLASS_TRUE_COLOR
                        && v.data->_class != XCB_VISUAL_CLASS_DIRECT_COLOR)
                        return false;
                    m_layout.redMask = v.data->red_mask;
                    m_layout.greenMask = v.data->green_mask;
                    m_layout.blueMask = v.data->blue_mask;
                }
            }
        }
        const int bpp = m_layout.bitsPerPixel;
        return (bpp == 16 || bpp == 24 || bpp == 32) && m_layout.redMask && m_layout.greenMask
            && m_layout.blueMask;
    }

    void attachSharedMemory(size_t bytes)
    {
        const xcb_query_extension_reply_t *shm = xcb_get_extension_data(m_connection, &xcb_shm_id);
        if (!shm || !shm->present || bytes == 0)
            return;
        Reply<xcb_shm_query_version_reply_t> version(xcb_shm_query_version_reply(
            m_connection, xcb_shm_query_version(m_connection), nullptr));
        if (!version)
            return;
        // Readable and writable by this user only: the screen is no one else's business.
        const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
        if (id < 0)
            return;
        void *address = shmat(id, nullptr, 0);
        if (address == reinterpret_cast<void *>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return;
        }
        m_segment = xcb_generate_id(m_connection);
        xcb_generic_error_t *error =
            xcb_request_check(m_connection, xcb_shm_attach_checked(m_connection, m_segment,
                                                                   static_cast<uint32_t>(id), 0));
        // Both sides have attached now (or the server never will): once the
        // last one detaches, the segment goes, even when this process dies.
        shmctl(id, IPC_RMID, nullptr);
        if (error) {
            // A server on another machine, or one that may not read our memory.
            std::free(error);
            shmdt(address);
            return;
        }
        m_shmAddress = address;
        m_shmAttached = true;
    }

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
    QRect m_area;
    PixelLayout m_layout;
    xcb_shm_seg_t m_segment = 0;
    void *m_shmAddress = nullptr;
    bool m_shmAttached = false;
    bool m_hasXFixes = false;
    std::vector<unsigned char> m_heap;
    unsigned char *m_pixels = nullptr;
};

} // namespace

std::unique_ptr<ScreenCapture> ScreenCapture::create(const QRect &area, Transport transport)
{
    if (area.width() <= 0 || area.height() <= 0 || area.width() > 32767
        || area.height() > 32767)
        return nullptr;
    auto capture = std::make_unique<X11ScreenCapture>();
    if (!capture->open(area, transport))
        return nullptr;
    return capture;
}

} // namespace platform
