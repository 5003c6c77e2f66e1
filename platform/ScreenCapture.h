// Copies an area of the desktop into a pixel buffer, with the mouse pointer
// drawn in on request.
//
// One object serves one thread (the video sender's): it holds a display
// connection of its own and no locks. The pixel buffer belongs to the object,
// is allocated when it is created and stays at the same address until it is
// destroyed: width * height * 4 bytes, byte order blue, green, red, fourth
// byte (unused), rows top-down, stride width * 4.
#pragma once

#include <QRect>

#include <memory>

namespace platform {

class ScreenCapture
{
public:
    enum class Transport {
        Automatic,       // shared memory with the display server when it offers it
        CopyThroughSocket,  // every picture travels through the display connection
    };

    virtual ~ScreenCapture() = default;

    // The area in desktop coordinates, fixed at creation.
    virtual QRect area() const = 0;
    virtual unsigned char *pixels() = 0;
    // Copies the area into pixels(); false (buffer unchanged) when the
    // display refused, e.g. because the area no longer lies on the desktop.
    virtual bool grab() = 0;
    // Blends the current pointer image into pixels() at the pointer's place
    // (its hot spot on the pointer position), clipped to the area. False when
    // the display cannot tell the pointer image; nothing is drawn then.
    virtual bool drawCursor() = 0;
    // Whether pictures come through shared memory.
    virtual bool usesSharedMemory() const = 0;

    // Null when the area is empty or no display can be reached.
    static std::unique_ptr<ScreenCapture> create(const QRect &area,
                                                 Transport transport = Transport::Automatic);
};

} // namespace platform
