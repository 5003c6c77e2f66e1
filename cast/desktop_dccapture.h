// Frame source copying the screen (or, for any other target, asking the
// toolkit for one window's picture). The captured area is fixed when the
// grabber is built: a new screen size needs a new grabber.
//
// Used on one thread only (the video sender's), from construction to
// destruction. The buffer is owned by the grabber (see IScreenGrabber).
#pragma once

#include "cast/IScreenGrabber.h"
#include "platform/ScreenCapture.h"

#include <QPoint>
#include <QWindow>  // WId

#include <memory>
#include <vector>

class desktop_dccapture : public IScreenGrabber
{
public:
    // target 0, or the desktop window (desktopWindow()), captures the
    // primary screen; with extended casting on and the virtual monitor beside
    // the primary screen, the virtual monitor instead. Any other
    // target is grabbed as one window at the size it has now, without pointer.
    explicit desktop_dccapture(WId target,
                               platform::ScreenCapture::Transport transport =
                                   platform::ScreenCapture::Transport::Automatic);
    ~desktop_dccapture() override;

    desktop_dccapture(const desktop_dccapture &) = delete;
    desktop_dccapture &operator=(const desktop_dccapture &) = delete;

    unsigned char *grabFrame() override;
    unsigned char *frameBuffer() override;
    int frameSize() override;
    // On by default; has no effect on a window target.
    void setDrawCursor(bool draw) override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    // Top-left of the captured area on the desktop.
    QPoint origin() const { return m_origin; }
    bool isDesktop() const { return m_isDesktop; }
    bool usesSharedMemory() const { return m_capture && m_capture->usesSharedMemory(); }

    // The id that stands for the whole desktop.
    static WId desktopWindow();

private:
    unsigned char *grabDesktop();
    unsigned char *grabWindow();

    WId m_target = 0;
    bool m_isDesktop = false;
    QPoint m_origin;
    int m_width = 0;
    int m_height = 0;
    bool m_drawCursor = true;
    std::unique_ptr<platform::ScreenCapture> m_capture;  // desktop: owns the buffer
    std::vector<unsigned char> m_windowBuffer;           // window target
};
