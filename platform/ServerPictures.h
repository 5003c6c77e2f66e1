// Opaque pictures kept by the display server for one top-level window, so
// that a repeating animation is shown by one copy request a turn instead of
// a repaint through the toolkit's backing store. What the server draws this
// way is not in the backing store: the caller repaints through the toolkit
// whenever the window is exposed again.
//
// GUI thread only: it sends its requests on the GUI's own display connection.
#pragma once

#include <QPoint>
#include <QRegion>

#include <memory>

class QImage;
class QWindow;

namespace platform {

class ServerPictures
{
public:
    virtual ~ServerPictures() = default;

    // Keeps image (device pixels, every pixel opaque) on the server under key
    // (>= 0), replacing what key held. False (key then holds nothing) when
    // the image has an alpha channel or the server refused the picture.
    virtual bool upload(int key, const QImage &image) = 0;
    virtual bool contains(int key) const = 0;
    // Copies the picture key into the window with its top-left corner at
    // topLeft, drawing only inside clip (both in the window's device pixels),
    // and sends the request at once. False, drawing nothing, when key holds
    // no picture or the window's native window is no longer the one the
    // pictures were made for.
    virtual bool show(int key, QPoint topLeft, const QRegion &clip) = 0;

    // Pictures for window's native window (which must exist); null where
    // they cannot work: another platform than X11 (xcb), or a window whose
    // visual is not true colour of 24 or 32 bits, 8 bits a channel, stored as
    // 32-bit pixels in this machine's byte order.
    static std::unique_ptr<ServerPictures> create(QWindow *window);
    // Whether create() would succeed for window (asks the server).
    static bool available(QWindow *window);
};

} // namespace platform
