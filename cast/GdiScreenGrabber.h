// A plain screen grabber: copies the area a window covers on the screen (the
// whole screen for the desktop window) into a buffer of 32-bit pixels, rows
// top-down, stride width * 4, optionally with the pointer drawn in.
//
// The record and its buffer belong to whoever called gdiGrabberCreate, until
// gdiGrabberDestroy. One thread at a time.
#pragma once

#include "platform/ScreenCapture.h"

#include <QtGlobal>

#include <memory>

struct GdiScreenGrabber
{
    quintptr window = 0;
    std::unique_ptr<platform::ScreenCapture> capture;  // its area is fixed at creation
    int width = 0;
    int height = 0;
    unsigned char *pixels = nullptr;  // the capture's buffer, width * height * 4 bytes
    int drawCursor = 0;               // non-zero: the pointer is drawn into each grab
};

// Null when the window covers nothing on the screen or no display can be reached.
GdiScreenGrabber *gdiGrabberCreate(quintptr window);
// The pixels after a copy; null when the display refused (the buffer then
// still holds the previous picture, which is no new one).
unsigned char *gdiGrabberGrab(GdiScreenGrabber *grabber);
// Draws the pointer (its hot spot on the pointer position) into the pixels.
void gdiDrawCursor(GdiScreenGrabber *grabber);
void gdiGrabberDestroy(GdiScreenGrabber *grabber);
