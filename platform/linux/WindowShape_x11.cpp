/*
 * Gives an X11 window a non-rectangular outline through the Shape extension, from a region in
 * device pixels, and returns false where the platform or server cannot do so.
 */
#include "platform/WindowShape.h"

#include <QGuiApplication>
#include <QVector>
#include <QX11Info>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace platform {

bool setWindowShape(quintptr window, const QRegion &devicePixels)
{
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb") || !QX11Info::isPlatformX11())
        return false;
    Display *display = QX11Info::display();
    int eventBase = 0;
    int errorBase = 0;
    if (!display || !XShapeQueryExtension(display, &eventBase, &errorBase))
        return false;
    // An empty region removes the shape: a mask of None restores the default rectangular outline
    // instead of hiding the window.
    if (devicePixels.isEmpty()) {
        XShapeCombineMask(display, ::Window(window), ShapeBounding, 0, 0, None, ShapeSet);
    } else {
        QVector<XRectangle> rectangles;
        rectangles.reserve(devicePixels.rectCount());
        for (const QRect &r : devicePixels) {
            rectangles.append(XRectangle{short(r.x()), short(r.y()), ushort(r.width()), ushort(r.height())});
        }
        // Unsorted promises the server nothing about the rectangles' order. ShapeSet replaces any
        // earlier shape, so repeated calls do not accumulate.
        XShapeCombineRectangles(display, ::Window(window), ShapeBounding, 0, 0, rectangles.data(),
                                int(rectangles.size()), ShapeSet, Unsorted);
    }
    XFlush(display);
    return true;
}

} // namespace platform
