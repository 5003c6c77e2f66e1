/*
 * Reads rectangles of X drawables into one pixel buffer that is set up once and refilled by each
 * read. open() finds how the server lays out pixels of the wanted depth, tries to attach a shared
 * memory segment, then points m_pixels at that segment or at m_heap; read() relies on these
 * choices, so a successful open() must come first. Images already in the buffer's own layout are
 * copied, or stay where the server wrote them, while others pass through convertPixels(). The
 * destructor undoes the attach on both sides.
 */
#include "platform/linux/XcbPictureReader.h"

#include "platform/linux/XcbReply.h"

#include <QtEndian>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

// Counts the zero bits below the lowest set bit: 0xff00 gives 8. The test of mask itself ends the
// loop for a zero mask, which gives 0.
int shiftOf(quint32 mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Stretches a channel of fewer bits over 0 to 255, so the largest value becomes full brightness.
// With mask 0xf800 and pixel 0x8000, value is 16 and max is 31, which gives 16 * 255 / 31 = 131.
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
    // Source lines are padded, output lines are not. Three pixels of 16 bits with a pad of 32 take
    // 6 bytes, but the next line starts at byte 8.
    const int stride = layout.bytesPerLine(width);
    const int bytes = layout.bitsPerPixel / 8;
    for (int y = 0; y < height; ++y) {
        const unsigned char *row = src + static_cast<size_t>(y) * stride;
        unsigned char *out = dst + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x) {
            const unsigned char *p = row + x * bytes;
            quint32 pixel = 0;
            for (int i = 0; i < bytes; ++i) {
                // The pixel is put together byte by byte, so the result does not depend on this
                // machine's byte order. For two bytes with the high one first, byte 0 is shifted
                // by 8 and byte 1 by 0.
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

} // namespace

void XcbPictureReader::copyOpaque(const unsigned char *src, unsigned char *dst, size_t count)
{
    // Shared by both loops: the plain one takes up where the SSE2 one stopped. Of 10 pixels, the
    // first handles 8 and the second the last 2.
    size_t i = 0;
#if defined(__SSE2__)
    // Four pixels a step (the compiler does not vectorise the loop below
    // itself: src may be dst). SSE2 machines store the fourth byte as the
    // word's top one.
    const __m128i opaque = _mm_set1_epi32(int(0xff000000u));
    // Written as i + 4 <= count because count is unsigned: count - 4 would wrap round for fewer
    // than 4 pixels. The unaligned load and store let both pointers have any alignment.
    for (; i + 4 <= count; i += 4) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i * 4));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i * 4), _mm_or_si128(pixels, opaque));
    }
#endif
    for (; i < count; ++i) {
        // memcpy avoids an unaligned access through a cast pointer. The mask is converted so that
        // 0xff lands in the fourth byte in memory on a big-endian machine too.
        quint32 pixel;
        std::memcpy(&pixel, src + i * 4, 4);
        pixel |= qToLittleEndian(quint32(0xff000000u));
        std::memcpy(dst + i * 4, &pixel, 4);
    }
}

XcbPictureReader::~XcbPictureReader()
{
    // The detach goes over the connection, so the caller must keep that open until the reader is
    // destroyed. The check returns null on success, which free() accepts.
    if (m_shmAttached) {
        // Waits for the server, so the segment is gone when this returns.
        std::free(xcb_request_check(m_connection, xcb_shm_detach_checked(m_connection, m_segment)));
    }
    if (m_shmAddress)
        shmdt(m_shmAddress);
}

bool XcbPictureReader::open(xcb_connection_t *connection, const xcb_screen_t *screen, QSize size,
                            bool sharedMemory, int depth, FourthByte fourthByte)
{
    m_connection = connection;
    m_size = size;
    if (!readLayout(screen, depth ? depth : screen->root_depth))
        return false;
    // Needed for the native layout alone, as convertPixels() writes 0xff itself.
    m_setFourthByte = fourthByte == FourthByte::Opaque && m_layout.isNative();
    // Two sizes: the buffer takes 4 bytes a pixel, the server's image its own depth with padded
    // lines. A 3 x 2 picture at 16 bits needs 24 bytes in the buffer and 16 in the segment.
    const size_t pixelBytes = static_cast<size_t>(size.width()) * size.height() * 4;
    const size_t imageBytes = static_cast<size_t>(m_layout.bytesPerLine(size.width())) * size.height();
    // A failed attach does not fail open(): m_shmAttached stays false and read() fetches through
    // the connection.
    if (sharedMemory)
        attachSharedMemory(imageBytes);
    if (m_shmAttached && m_layout.isNative()) {
        // The server writes straight into the buffer the caller reads.
        m_pixels = static_cast<unsigned char *>(m_shmAddress);
    } else {
        // Also used with shared memory when the layout has to be converted: the segment then holds
        // the server's raw image and this buffer the result.
        m_heap.assign(pixelBytes, 0);
        m_pixels = m_heap.data();
    }
    return true;
}

bool XcbPictureReader::read(xcb_drawable_t drawable, const QRect &area)
{
    // The buffer and the segment were sized for m_size, so a larger area would run past their
    // ends. Between reads just the position may change.
    if (area.size() != m_size)
        return false;
    if (m_shmAttached) {
        xcb_generic_error_t *error = nullptr;
        XcbReply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(
            m_connection,
            xcb_shm_get_image(m_connection, drawable, static_cast<int16_t>(area.x()),
                              static_cast<int16_t>(area.y()), static_cast<uint16_t>(area.width()),
                              static_cast<uint16_t>(area.height()), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
                              m_segment, 0),
            &error));
        // The missing reply is what signals failure; the error is taken only so that it can be
        // freed here instead of reaching the connection's event queue.
        std::free(error);
        if (!reply)
            return false;
        if (!m_layout.isNative())
            convertPixels(m_layout, static_cast<const unsigned char *>(m_shmAddress), area.width(),
                          area.height(), m_pixels);
        else if (m_setFourthByte)
            copyOpaque(m_pixels, m_pixels, pixelCount());  // the server wrote into m_pixels: no copy to fold it into
        return true;
    }

    xcb_generic_error_t *error = nullptr;
    XcbReply<xcb_get_image_reply_t> reply(xcb_get_image_reply(
        m_connection,
        xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable,
                      static_cast<int16_t>(area.x()), static_cast<int16_t>(area.y()),
                      static_cast<uint16_t>(area.width()), static_cast<uint16_t>(area.height()), ~0u),
        &error));
    std::free(error);
    if (!reply)
        return false;
    const unsigned char *data = xcb_get_image_data(reply.get());
    const size_t length = static_cast<size_t>(xcb_get_image_data_length(reply.get()));
    // Checked before the buffer is touched: a shorter reply would be read past its end, and the
    // previous picture stays whole on failure.
    const size_t expected = static_cast<size_t>(m_layout.bytesPerLine(area.width())) * area.height();
    if (length < expected)
        return false;
    // Each branch goes over the pixels once. A native line of 32-bit pixels with a pad of 32 has
    // no gap at its end (5 pixels are 20 bytes), so the picture can be copied as one run.
    if (!m_layout.isNative())
        convertPixels(m_layout, data, area.width(), area.height(), m_pixels);
    else if (m_setFourthByte)
        copyOpaque(data, m_pixels, pixelCount());
    else
        std::memcpy(m_pixels, data, pixelCount() * 4);
    return true;
}

size_t XcbPictureReader::pixelCount() const
{
    // Widened before the multiplication, so the product is not computed in int.
    return static_cast<size_t>(m_size.width()) * m_size.height();
}

bool XcbPictureReader::readLayout(const xcb_screen_t *screen, int depth)
{
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    m_layout.lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    // If no format matches the depth, bitsPerPixel stays 0 and the test at the end returns false.
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem;
         xcb_format_next(&f)) {
        if (f.data->depth == depth) {
            m_layout.bitsPerPixel = f.data->bits_per_pixel;
            m_layout.scanlinePad = f.data->scanline_pad;
        }
    }
    // The colour masks of the root visual for the screen's depth, of the
    // first TrueColor visual of the depth for another (an ARGB window's).
    const xcb_visualtype_t *visual = nullptr;
    // The break below leaves just the inner loop; the test of visual here ends the outer one.
    for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem && !visual;
         xcb_depth_next(&d)) {
        if (d.data->depth != depth)
            continue;
        for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem;
             xcb_visualtype_next(&v)) {
            const bool wanted = depth == screen->root_depth
                ? v.data->visual_id == screen->root_visual
                : v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR;
            if (wanted) {
                visual = v.data;
                break;
            }
        }
    }
    // The root visual is matched by its id and can be of any class, so the class is tested here.
    // Palette classes have no colour masks to split a pixel with.
    if (!visual
        || (visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR
            && visual->_class != XCB_VISUAL_CLASS_DIRECT_COLOR))
        return false;
    m_layout.redMask = visual->red_mask;
    m_layout.greenMask = visual->green_mask;
    m_layout.blueMask = visual->blue_mask;
    const int bpp = m_layout.bitsPerPixel;
    return (bpp == 16 || bpp == 24 || bpp == 32) && m_layout.redMask && m_layout.greenMask
        && m_layout.blueMask;
}

// Returns early on each failure with m_shmAttached still false, which is how open() and read()
// learn the outcome.
void XcbPictureReader::attachSharedMemory(size_t bytes)
{
    // This reply belongs to the connection's cache and must not be freed, unlike the version reply
    // below.
    const xcb_query_extension_reply_t *shm = xcb_get_extension_data(m_connection, &xcb_shm_id);
    if (!shm || !shm->present || bytes == 0)
        return;
    XcbReply<xcb_shm_query_version_reply_t> version(xcb_shm_query_version_reply(
        m_connection, xcb_shm_query_version(m_connection), nullptr));
    if (!version)
        return;
    // Readable and writable by this user only: the screen is no one else's business.
    const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (id < 0)
        return;
    void *address = shmat(id, nullptr, 0);
    // shmat() reports failure as -1, not as null. With nobody attached, the removal frees the
    // segment at once.
    if (address == reinterpret_cast<void *>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return;
    }
    m_segment = xcb_generate_id(m_connection);
    // Waits for the server's answer, so its attach is settled before the segment is marked for
    // removal. The last argument, 0, leaves the segment writable for the server, which has to
    // store the image there.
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
    // Set together, and only once both sides are attached: the destructor takes m_shmAttached to
    // mean that the server must detach.
    m_shmAddress = address;
    m_shmAttached = true;
}

} // namespace platform
