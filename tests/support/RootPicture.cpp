/*
 * Opens its own X connection for each call, fetches the area of the root window in one request and
 * copies it pixel by pixel into a QImage.
 */
#include "tests/support/RootPicture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

QImage grabRootArea(const QRect &deviceArea)
{
    if (deviceArea.isEmpty())
        return QImage();
    // The deleter closes the connection on every return path below.
    const std::unique_ptr<Display, int (*)(Display *)> display(XOpenDisplay(nullptr), XCloseDisplay);
    if (!display)
        return QImage();
    XImage *image = XGetImage(display.get(), DefaultRootWindow(display.get()), deviceArea.x(), deviceArea.y(),
                              static_cast<unsigned>(deviceArea.width()),
                              static_cast<unsigned>(deviceArea.height()), AllPlanes, ZPixmap);
    if (!image)
        return QImage();
    QImage picture(deviceArea.size(), QImage::Format_RGB32);
    for (int y = 0; y < deviceArea.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < deviceArea.width(); ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            // A 24-bit TrueColor visual: red, green, blue from the top byte down.
            row[x] = qRgb(int((pixel >> 16) & 0xff), int((pixel >> 8) & 0xff), int(pixel & 0xff));
        }
    }
    // The XImage has no owning pointer, so it is freed by hand once the pixels are copied.
    XDestroyImage(image);
    return picture;
}
