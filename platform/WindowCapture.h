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
// address: width * height * 4 bytes, blue, green, red, fourth byte, stride
// width * 4. The fourth byte is 0xff for an opaque frame, and the alpha for a
// frame with an alpha channel (X11: of depth 32, an ARGB visual), whose
// colours are then premultiplied by it.
#pragma once

#include <QImage>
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
    // Whether the frame has an alpha channel (see above).
    virtual bool hasAlpha() const = 0;

    // pixels() as an image that shares the buffer (valid until the next
    // grab and while the capture lives): premultiplied ARGB for a frame with
    // an alpha channel, else opaque RGB32.
    QImage view()
    {
        return QImage(pixels(), size().width(), size().height(), size().width() * 4,
                      hasAlpha() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    }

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
