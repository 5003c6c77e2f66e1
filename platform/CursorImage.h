// The mouse cursor as the cursor sender sends it: where its image's top-left
// corner is, whether it shows, and its pixels.
//
// Threads: any thread (a display connection per thread). Without a display
// the cursor counts as hidden.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QSize>

namespace platform {

struct CursorImage
{
    bool visible = false;
    QPoint topLeft;         // pointer position less the hot spot, screen pixels
    QSize size;             // 0 x 0 when there is no image
    // size.width() * size.height() * 4 bytes, B G R A with premultiplied
    // alpha, rows top-down.
    QByteArray pixels;
};

// The current cursor. A cursor whose every pixel is transparent counts as
// hidden (programs hide the pointer by setting such a cursor).
CursorImage currentCursor();

} // namespace platform
