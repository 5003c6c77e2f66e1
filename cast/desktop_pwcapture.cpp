/*
 * Wraps one platform capture made in the constructor: grabFrame() refreshes its pixels and hands
 * them out, while a window that could not be captured gives null there and a zeroed picture from
 * frameBuffer().
 */
#include "cast/desktop_pwcapture.h"

#include "app/QsLog.h"

desktop_pwcapture::desktop_pwcapture(WId window) : m_window(window)
{
    m_capture = platform::WindowCapture::create(window);
    const QSize size = m_capture ? m_capture->size() : platform::windowFrameSize(window);
    m_width = size.width();
    m_height = size.height();
    QLOG_DEBUG() << "app capture: " << quint64(window) << " " << m_width << "*" << m_height;
    if (!m_capture) {
        QLOG_WARN() << "desktop_pwcapture: window" << quint64(window)
                    << "cannot be captured on its own (gone, or no Composite)";
        // Four bytes per pixel, as in frameSize(): 1280 by 720 gives 3686400 zero bytes. The cast
        // comes first so that the product is worked out in size_t, not int.
        m_buffer.assign(static_cast<size_t>(m_width) * m_height * 4, 0);
    }
}

desktop_pwcapture::~desktop_pwcapture() = default;

unsigned char *desktop_pwcapture::grabFrame()
{
    if (!m_capture || m_width <= 0 || m_height <= 0)
        return nullptr;
    if (!m_capture->grab()) {
        QLOG_DEBUG() << "PrintWindow(win10) failed..." << quint64(m_window);
        return nullptr;
    }
    return m_capture->pixels();
}

unsigned char *desktop_pwcapture::frameBuffer()
{
    if (m_capture)
        return m_capture->pixels();
    return m_buffer.empty() ? nullptr : m_buffer.data();
}

int desktop_pwcapture::frameSize()
{
    return m_width * m_height * 4;
}

void desktop_pwcapture::setDrawCursor(bool draw)
{
    m_drawCursor = draw;
}
