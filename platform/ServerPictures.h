// Opaque pictures kept by the display server for one top-level window, so
// that a repeating animation is shown by one copy request a turn instead of
// a repaint through the toolkit's backing store. What the server draws this
// way is not in the backing store: the caller repaints through the toolkit
// whenever the window is exposed again.
//
// GUI thread only: it sends its requests on the GUI's own display connection.
// An animation started by animate() turns on a thread and a connection of its
// own, so that a turn wakes nothing of the GUI.
#pragma once

#include <QPoint>
#include <QRegion>

#include <chrono>
#include <memory>
#include <vector>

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

    // One picture of an animation and how long it stays on the screen.
    struct Turn
    {
        int key = -1;
        int delayMs = 0;
    };
    // Pictures turning in the window without the GUI thread: turns[i + 1]
    // follows turns[i] after its delay, the last is followed by the first.
    // Stop it (or destroy it) before its pictures are replaced or dropped.
    class Animation
    {
    public:
        virtual ~Animation() = default;
        // Ends the turns; when it returns, the server has drawn every copy
        // the animation sent. Returns the index (in turns) of the picture on
        // the screen. Only the first call stops; later ones return the same.
        virtual int stop() = 0;
        // The index of the picture on the screen now (any thread).
        virtual int current() const = 0;
        // True once the server refused a copy (the window has gone, say):
        // nothing turns any more.
        virtual bool failed() const = 0;
    };
    // Turns the pictures as show() would show them, turns[first] being on
    // the screen since shownAt. Null, nothing started, when a key holds no
    // picture, a delay is not positive, the window's native window is no
    // longer the one the pictures were made for, or no second connection to
    // the display server could be made.
    virtual std::unique_ptr<Animation> animate(const std::vector<Turn> &turns, size_t first,
                                               std::chrono::steady_clock::time_point shownAt, QPoint topLeft,
                                               const QRegion &clip)
        = 0;

    // Pictures for window's native window (which must exist); null where
    // they cannot work: another platform than X11 (xcb), or a window whose
    // visual is not true colour of 24 or 32 bits, 8 bits a channel, stored as
    // 32-bit pixels in this machine's byte order.
    static std::unique_ptr<ServerPictures> create(QWindow *window);
    // Whether create() would succeed for window (asks the server).
    static bool available(QWindow *window);
};

} // namespace platform
