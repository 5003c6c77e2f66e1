// Frame source of one application window, captured from the window's own
// picture (platform::WindowCapture), so other windows covering it do not
// show. The window's top-level frame, title bar and borders included, is
// captured at the size it had when the grabber was built; the video sender
// builds a new grabber when that size changes. A closed window gives null
// frames.
//
// Used on one thread only (the video sender's), from construction to
// destruction. The buffer is owned by the grabber (see IScreenGrabber).
#pragma once

#include "cast/IScreenGrabber.h"
#include "platform/WindowCapture.h"

#include <QWindow>  // WId

#include <memory>
#include <vector>

class desktop_pwcapture : public IScreenGrabber
{
public:
    explicit desktop_pwcapture(WId window);
    ~desktop_pwcapture() override;

    desktop_pwcapture(const desktop_pwcapture &) = delete;
    desktop_pwcapture &operator=(const desktop_pwcapture &) = delete;

    unsigned char *grabFrame() override;
    unsigned char *frameBuffer() override;
    int frameSize() override;
    // Off by default; stored only: window frames carry no pointer.
    void setDrawCursor(bool draw) override;

    int width() const { return m_width; }
    int height() const { return m_height; }

private:
    WId m_window = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_drawCursor = false;
    std::unique_ptr<platform::WindowCapture> m_capture;
    std::vector<unsigned char> m_buffer;  // while there is no capture
};
