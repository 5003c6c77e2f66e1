/*
 * Copies pictures of the virtual monitor into a buffer allocated once, in the constructor, with
 * rows packed without gaps. A grab compares the monitor's present size with the buffer's, blocks
 * until a picture comes and checks that picture before copying. Since the buffer is not resized
 * later, the size checks have to stay ahead of copyPicture.
 */
#include "cast/desktop_excapture.h"

#include "app/QsLog.h"
#include "cast/CastSettings.h"

#include <cstring>

desktop_excapture::desktop_excapture(MonitorDevice *device) : m_device(device)
{
    int x = 0;
    int y = 0;
    getVirtualMonitorGeometry(m_width, m_height, x, y);
    m_buffer.assign(static_cast<size_t>(m_width) * m_height * 4, 0);
    QLOG_DEBUG() << QString::asprintf("desktop_excapture screen-real: x = %d y = %d w=%d h=%d ", x,
                                      y, m_width, m_height);
}

desktop_excapture::~desktop_excapture()
{
    if (m_device)
        CancelWaitMonitorImage(m_device);
}

unsigned char *desktop_excapture::grabFrame()
{
    QLOG_DEBUG() << " ex capture begin";
    unsigned char *buffer = frameBuffer();
    // Without a device there is nothing to wait for, and the buffer goes out as it is.
    if (!m_device)
        return buffer;
    int width = 0, height = 0, x = 0, y = 0;
    getVirtualMonitorGeometry(width, height, x, y);
    // Asked before the wait, so that a monitor in another mode does not hold the thread for a
    // picture that would not fit.
    if (width != m_width || height != m_height || width <= 0 || height <= 0) {
        QLOG_DEBUG() << "ex capture resolution changed";
        return buffer;
    }
    QLOG_DEBUG() << " ex capture WaitforMonitorImage";
    MonitorImage image{0, 0, 0, nullptr};
    const int result = WaitforMonitorImage(m_device, &image);
    QLOG_DEBUG() << " ex capture WaitforMonitorImage end";
    if (result != 0) {
        QLOG_DEBUG() << "ex capture err: " << result << " " << image.width << "x" << image.height;
        return nullptr;
    }
    // The mode can change during the wait, so the picture's own size is compared as well;
    // copyPicture does not know how large its target is.
    if (image.width != m_width || image.height != m_height) {
        QLOG_DEBUG() << "ex capture resolution changed";
        return nullptr;
    }
    // The other side's pitch must cover a row; anything else would read
    // past or across its rows.
    if (image.pitch / 4 < image.width || !image.pixels) {
        QLOG_WARN() << "ex capture: picture pitch" << image.pitch << "for width" << image.width;
        return nullptr;
    }
    copyPicture(image, buffer);
    QLOG_DEBUG() << " ex capture success";
    return buffer;
}

void desktop_excapture::copyPicture(const MonitorImage &image, unsigned char *target)
{
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    // A width of 1366 gives rows of 5464 bytes. A pitch of 5505 counts as 5504, so 40 bytes are
    // skipped after each row.
    const size_t pitch = static_cast<size_t>(image.pitch / 4) * 4;
    if (pitch == rowBytes) {
        std::memcpy(target, image.pixels, rowBytes * image.height);
        return;
    }
    for (int row = 0; row < image.height; ++row)
        std::memcpy(target + row * rowBytes, image.pixels + row * pitch, rowBytes);
}

unsigned char *desktop_excapture::frameBuffer()
{
    return m_buffer.empty() ? nullptr : m_buffer.data();
}

int desktop_excapture::frameSize()
{
    return m_width * m_height * 4;
}

void desktop_excapture::setDrawCursor(bool draw)
{
    m_drawCursor = draw;
}
