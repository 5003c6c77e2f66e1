// The mouse cursor as the cursor sender sends it: where its image's top-left
// corner is, whether it shows, and its pixels; and a watch that tells when
// the picture changed, so the picture is fetched only then.
//
// Threads: currentCursor() from any thread (a display connection per
// thread); a CursorWatch is used by one thread. Without a display the cursor
// counts as hidden.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>

#include <memory>

namespace platform {

struct CursorImage
{
    bool visible = false;
    QPoint topLeft;         // pointer position less the hot spot, screen pixels
    QPoint hotSpot;         // the hot spot within the picture
    QSize size;             // 0 x 0 when there is no image
    // size.width() * size.height() * 4 bytes, B G R A with premultiplied
    // alpha, rows top-down.
    QByteArray pixels;
};

// The current cursor. A cursor whose every pixel is transparent counts as
// hidden (programs hide the pointer by setting such a cursor).
CursorImage currentCursor();

// The pointer position and whether the cursor picture changed, without
// fetching the picture. Holds a display connection of its own.
class CursorWatch
{
public:
    // While no event tells of a move, the position is still asked for once
    // in this long: a program's warp over another client's window brings no
    // event to the watch.
    static constexpr int kPositionLookMs = 1000;

    virtual ~CursorWatch() = default;
    // The pointer position in desktop pixels, as the pointer's motion events
    // told it; a round trip to the display only where an event told of a
    // move but not where to, or once in kPositionLookMs. False when the
    // display cannot tell.
    virtual bool pointer(QPoint *position) = 0;
    // The cursor picture changed since the last call; true on the first call.
    virtual bool pictureChanged() = 0;
    // Round trips made so far to ask the display for the pointer position.
    virtual int positionQueries() const = 0;

    // Null without a display or without picture-change events.
    static std::unique_ptr<CursorWatch> create();
};

} // namespace platform
