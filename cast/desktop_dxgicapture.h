// Frame source of the whole desktop through desktop duplication (see
// DesktopDuplicationManager): the primary monitor, or the extended screen
// when extended casting is on and the virtual monitor sits beside the
// primary screen. The buffer follows the monitor's size (frameSize says so).
//
// grabFrame returns null on the first successful copy after construction
// (the caller sends its first picture from elsewhere), the previous contents
// when nothing changed within the wait, and null after a failure, which
// also replaces the manager by a new one of the same mode and pointer flag.
//
// Used on one thread only (the video sender's), from construction to
// destruction.
#pragma once

#include "cast/DesktopDuplicationManager.h"
#include "cast/IScreenGrabber.h"

#include <QWindow>  // WId

#include <memory>
#include <vector>

class desktop_dxgicapture : public IScreenGrabber
{
public:
    // The window is accepted for the shape of the other grabbers, not used.
    explicit desktop_dxgicapture(WId window = 0);
    // A fixed mode over a given monitor list (tests, benches).
    desktop_dxgicapture(DuplicationMode mode, DesktopDuplicationManager::MonitorSource monitors);
    ~desktop_dxgicapture() override;

    desktop_dxgicapture(const desktop_dxgicapture &) = delete;
    desktop_dxgicapture &operator=(const desktop_dxgicapture &) = delete;

    unsigned char *grabFrame() override;
    unsigned char *frameBuffer() override;
    int frameSize() override;
    // On by default; kept for the managers made after a failure.
    void setDrawCursor(bool draw) override;

    DuplicationMode mode() const { return m_mode; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    // Pictures read from the display by the current manager.
    int grabCount() const { return m_manager ? m_manager->grabCount() : 0; }

private:
    void rebuildManager();
    // The current picture: the manager's own when it handed it out without
    // a copy, else m_buffer.
    unsigned char *picture();

    std::unique_ptr<DesktopDuplicationManager> m_manager;
    std::vector<unsigned char> m_buffer;
    DuplicationMode m_mode = DuplicationMode::Primary;
    int m_width = 0;
    int m_height = 0;
    bool m_firstFrame = true;
    bool m_drawCursor = true;
    DesktopDuplicationManager::MonitorSource m_monitors;
};
