/*
 * Delivers pictures of 4 bytes per pixel from one of two sources, chosen for good in the
 * constructor. A desktop target reads a screen area through ScreenCapture, which owns the pixels;
 * a window target copies Qt's picture of the window into m_windowBuffer. grabFrame takes a new
 * picture, frameBuffer returns the same memory without grabbing, and both give null when the
 * source could not be set up.
 */
#include "cast/desktop_dccapture.h"

#include "app/QsLog.h"
#include "cast/CastSettings.h"
#include "platform/DisplayLayout.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstring>

WId desktop_dccapture::desktopWindow()
{
    return static_cast<WId>(platform::desktopWindowId());
}

desktop_dccapture::desktop_dccapture(WId target, platform::ScreenCapture::Transport transport)
    : m_target(target)
{
    const WId desktop = desktopWindow();
    m_isDesktop = target == 0 || target == desktop;
    if (!m_isDesktop) {
        const QSize size = platform::windowSize(target);
        m_width = size.width();
        m_height = size.height();
        // Zero-filled, so frameBuffer shows black before the first grab. A window of zero size
        // leaves the buffer empty, which grabWindow answers with null.
        m_windowBuffer.assign(static_cast<size_t>(m_width) * m_height * 4, 0);
        return;
    }

    // The virtual monitor itself rather than "the screen after the primary
    // one": with a third monitor attached that would be another screen, whose
    // size the video sender would never accept.
    const QRect area = desktopCaptureArea(platform::monitors(), isExtendScreenEnabled());
    m_origin = area.topLeft();
    m_capture = platform::ScreenCapture::create(area, transport);
    // Without a capture, width and height stay 0 and so does frameSize.
    if (m_capture) {
        m_width = area.width();
        m_height = area.height();
    } else {
        QLOG_WARN() << "desktop_dccapture: no capture of" << area << "(no display?)";
    }
}

desktop_dccapture::~desktop_dccapture()
{
    QLOG_DEBUG() << "desktop_dccapture::~desktop_dccapture";
}

unsigned char *desktop_dccapture::grabFrame()
{
    return m_isDesktop ? grabDesktop() : grabWindow();
}

unsigned char *desktop_dccapture::grabDesktop()
{
    if (!m_capture)
        return nullptr;
    if (!m_capture->grab()) {
        QLOG_DEBUG() << "GetDIBits failed..." << "(screen area" << m_capture->area()
                     << "not readable)";
        return nullptr;
    }
    // Drawn after the grab, onto the new picture; the other way round the grab would overwrite the
    // pointer.
    if (m_drawCursor)
        m_capture->drawCursor();
    return m_capture->pixels();
}

unsigned char *desktop_dccapture::grabWindow()
{
    if (m_windowBuffer.empty())
        return nullptr;
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return nullptr;
    const QImage image =
        screen->grabWindow(m_target, 0, 0, -1, -1).toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return nullptr;  // the window is gone
    // Row by row: a window that changed size keeps its old picture layout,
    // cut or padded with the previous contents.
    const int rows = std::min(m_height, image.height());
    // Only the overlap is copied. If an 800 x 600 window becomes 1000 x 500, 3200 bytes go into
    // each of the first 500 rows, and the last 100 rows keep the older picture. The row stride
    // stays m_width * 4, so frameSize holds.
    const size_t rowBytes = static_cast<size_t>(std::min(m_width, image.width())) * 4;
    for (int y = 0; y < rows; ++y)
        std::memcpy(m_windowBuffer.data() + static_cast<size_t>(y) * m_width * 4,
                    image.constScanLine(y), rowBytes);
    return m_windowBuffer.data();
}

unsigned char *desktop_dccapture::frameBuffer()
{
    if (m_isDesktop)
        return m_capture ? m_capture->pixels() : nullptr;
    return m_windowBuffer.empty() ? nullptr : m_windowBuffer.data();
}

int desktop_dccapture::frameSize()
{
    return m_width * m_height * 4;
}

void desktop_dccapture::setDrawCursor(bool draw)
{
    m_drawCursor = draw;
}
