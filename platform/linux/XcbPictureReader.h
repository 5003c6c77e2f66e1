// Reads rectangles of X drawables (the root window, a window's pixmap) into a
// buffer of 32-bit pixels (blue, green, red, fourth byte; stride width * 4):
// through
// a shared memory segment private to this user when the server offers one
// (removed as soon as both sides have attached it), else through the
// connection. The caller owns the connection and uses it from one thread.
#pragma once

#include <QRect>
#include <QSize>
#include <QtGlobal>

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <vector>

namespace platform {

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

// What the fourth byte of each pixel holds after a read.
enum class FourthByte {
    // As the server stores it, where its layout is the buffer's own (no
    // copy, no pass over the pixels): for depth 24 whatever the drawing left
    // there, 0 for pixels drawn with core requests; for depth 32 the alpha.
    AsStored,
    // 0xff: an opaque picture, whatever the drawable's depth.
    Opaque,
};

class XcbPictureReader
{
public:
    XcbPictureReader() = default;
    ~XcbPictureReader();
    XcbPictureReader(const XcbPictureReader &) = delete;
    XcbPictureReader &operator=(const XcbPictureReader &) = delete;

    // Pictures of size from drawables of the given depth (0: the screen's).
    // False when that depth has no TrueColor layout of 16, 24 or 32 bits.
    // A layout that is not the buffer's own is converted, with 0xff as the
    // fourth byte.
    bool open(xcb_connection_t *connection, const xcb_screen_t *screen, QSize size,
              bool sharedMemory, int depth = 0, FourthByte fourthByte = FourthByte::AsStored);
    // Copies area (within the drawable, of the size given to open) into
    // pixels(); false (buffer unchanged) when the server refused.
    bool read(xcb_drawable_t drawable, const QRect &area);

    unsigned char *pixels() { return m_pixels; }
    QSize size() const { return m_size; }
    bool usesSharedMemory() const { return m_shmAttached; }

    // Copies count pixels from src to dst with 0xff as each fourth byte;
    // src may be dst (then only the fourth bytes change).
    static void copyOpaque(const unsigned char *src, unsigned char *dst, size_t count);

private:
    bool readLayout(const xcb_screen_t *screen, int depth);
    void attachSharedMemory(size_t bytes);
    size_t pixelCount() const;

    xcb_connection_t *m_connection = nullptr;
    QSize m_size;
    PixelLayout m_layout;
    // The fourth byte is made 0xff in the copy out of the reply, or in place
    // where the server wrote into the buffer itself.
    bool m_setFourthByte = false;
    xcb_shm_seg_t m_segment = 0;
    void *m_shmAddress = nullptr;
    bool m_shmAttached = false;
    std::vector<unsigned char> m_heap;
    unsigned char *m_pixels = nullptr;
};

} // namespace platform
