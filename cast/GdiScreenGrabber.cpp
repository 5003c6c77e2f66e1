/*
 * Copies a window's area of the screen through platform::ScreenCapture, kept in a record that
 * these free functions work on. The area is measured once, at creation, so a window that moves or
 * changes size later is not followed.
 */
#include "cast/GdiScreenGrabber.h"

#include "platform/DisplayLayout.h"
#include "platform/WindowState.h"

GdiScreenGrabber *gdiGrabberCreate(quintptr window)
{
    const QRect area = window == platform::desktopWindowId()
        ? QRect(QPoint(0, 0), platform::screenSize())
        : platform::windowRect(window);
    auto capture = platform::ScreenCapture::create(area);
    if (!capture)
        return nullptr;
    auto *grabber = new GdiScreenGrabber;
    grabber->window = window;
    grabber->width = area.width();
    grabber->height = area.height();
    // Moving the unique_ptr on the next line leaves the capture object where it is, so this
    // pointer stays good as long as the record lives.
    grabber->pixels = capture->pixels();
    grabber->capture = std::move(capture);
    return grabber;
}

unsigned char *gdiGrabberGrab(GdiScreenGrabber *grabber)
{
    if (!grabber)
        return nullptr;
    // A refused grab left the previous picture in the buffer: no picture.
    if (!grabber->capture->grab())
        return nullptr;
    if (grabber->drawCursor)
        gdiDrawCursor(grabber);
    return grabber->pixels;
}

void gdiDrawCursor(GdiScreenGrabber *grabber)
{
    if (grabber)
        grabber->capture->drawCursor();
}

void gdiGrabberDestroy(GdiScreenGrabber *grabber)
{
    delete grabber;
}
