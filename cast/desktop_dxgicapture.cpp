/*
 * Takes pictures of one monitor by asking the duplication manager for the monitor's rectangle and
 * then for a frame of that size. Callers get a pointer without ownership, either to a picture the
 * manager shares or to m_buffer. After a failure the manager is replaced, and the mode, monitor
 * list and pointer flag kept here set up the new one.
 */
#include "cast/desktop_dxgicapture.h"

#include "app/QsLog.h"
#include "cast/CastSettings.h"

#include <cstring>

desktop_dxgicapture::desktop_dxgicapture(WId)
    : desktop_dxgicapture(isExtendScreenEnabled() && !isVirtualMonitorPrimary()
                              ? DuplicationMode::NonPrimary
                              : DuplicationMode::Primary,
                          platform::monitors)
{
}

desktop_dxgicapture::desktop_dxgicapture(DuplicationMode mode,
                                         DesktopDuplicationManager::MonitorSource monitors)
    : m_mode(mode), m_monitors(std::move(monitors))
{
    QLOG_DEBUG() << (mode == DuplicationMode::NonPrimary ? "Capture extend screen"
                                                         : "Capture major screen");
    rebuildManager();
}

desktop_dxgicapture::~desktop_dxgicapture() = default;

void desktop_dxgicapture::rebuildManager()
{
    // Keep the last picture: the manager's buffer goes with it.
    if (m_manager) {
        // The picture is asked for at the size m_buffer was allocated for, so copying
        // m_buffer.size() bytes fills it exactly.
        if (const unsigned char *shared = m_manager->sharedPicture(QSize(m_width, m_height)))
            std::memcpy(m_buffer.data(), shared, m_buffer.size());
    }
    m_manager = std::make_unique<DesktopDuplicationManager>(m_mode, m_monitors);
    m_manager->setDrawCursor(m_drawCursor);
}

unsigned char *desktop_dxgicapture::grabFrame()
{
    QRect output;
    // Stays false for an empty rectangle too, which is then handled like a failed query: new
    // manager, null result.
    bool sized = false;
    if (!m_manager->getOutputRect(output)) {
        QLOG_DEBUG() << -1 << "GetOutputRect...failed " << 47;
    } else if (!output.isEmpty()) {
        sized = true;
        if (output.width() != m_width || output.height() != m_height) {
            m_width = output.width();
            m_height = output.height();
            // A new size drops the old picture, and the zeroed buffer stands in until the next
            // copy. 1920 x 1080 takes 8294400 bytes.
            m_buffer.assign(static_cast<size_t>(m_width) * m_height * 4, 0);
            QLOG_DEBUG() << "Capture " << m_width << " x " << m_height;
        }
    }
    if (sized) {
        switch (m_manager->getFrame(m_buffer.data(), output)) {
        case DesktopDuplicationManager::Status::Ok:
            // rebuildManager leaves this flag alone, so one copy is held back in the object's
            // life, not one for each new manager.
            if (m_firstFrame) {
                m_firstFrame = false;
                return nullptr;
            }
            return picture();
        case DesktopDuplicationManager::Status::WaitTimeout:
            return picture();
        case DesktopDuplicationManager::Status::Failed:
            break;
        }
    }
    // The display changed under us (mode change, server reset, monitor
    // gone): start again with a fresh connection at the next call.
    rebuildManager();
    return nullptr;
}

unsigned char *desktop_dxgicapture::picture()
{
    // Only a picture of the size frameSize() tells; the buffer otherwise.
    if (unsigned char *shared =
            m_manager ? m_manager->sharedPicture(QSize(m_width, m_height)) : nullptr)
        return shared;
    return m_buffer.empty() ? nullptr : m_buffer.data();
}

unsigned char *desktop_dxgicapture::frameBuffer()
{
    return picture();
}

int desktop_dxgicapture::frameSize()
{
    // Stays 0 until grabFrame has learnt a monitor size.
    return m_width * m_height * 4;
}

void desktop_dxgicapture::setDrawCursor(bool draw)
{
    m_drawCursor = draw;
    m_manager->setDrawCursor(draw);
}
