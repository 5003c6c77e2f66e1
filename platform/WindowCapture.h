// One window's own picture, whatever covers it. What is captured is the
// window's top-level frame (the ancestor whose parent is the root window:
// the window manager's frame with title bar, or the window itself without a
// window manager). While the capture exists the display server keeps that
// frame's picture off-screen as well (Composite redirection, automatic, so
// the screen shows it as before); the pictures are read from it.
//
// One object serves one thread (the video sender's): it holds a display
// connection of its own and no locks. The pixel buffer belongs to the
// object, is sized at creation (the frame's size then) and stays at the same
// address: width * height * 4 bytes, blue, green, red, 0xff, stride width * 4.
#pragma once

#include <QSize>
#include <QtGlobal>

#include <memory>

namespace platform {

class WindowCapture
{
public:
    virtual ~WindowCapture() = default;

    // The frame's size at creation.
    virtual QSize size() const = 0;
    virtual unsigned char *pixels() = 0;
    // Copies the frame's picture into pixels(): after the window grew, the
    // top-left part of the size at creation. False (buffer unchanged) when
    // the window is gone or unmapped, smaller than at creation, or the
    // display refused.
    virtual bool grab() = 0;
    virtual bool usesSharedMemory() const = 0;

    // Null when the window does not exist, no display can be reached or the
    // display offers no Composite extension.
    static std::unique_ptr<WindowCapture> create(quintptr windowId);
};

// The top-level frame of a window (see above); 0 when the window is gone.
quintptr topLevelFrame(quintptr windowId);
// The size of a window's top-level frame, borders included; 0 x 0 when the
// window is gone.
QSize windowFrameSize(quintptr windowId);

} // namespace platform
