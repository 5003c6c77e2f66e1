#include "platform/CursorImage.h"

#include "platform/linux/X11ThreadConnection.h"

#include <QByteArray>

#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

namespace platform {

namespace {
// Cursor pictures beyond this side are not converted (X11 cursors are at
// most a few hundred pixels).
constexpr int kMaxCursorSide = 1024;
} // namespace

CursorImage currentCursor()
{
    CursorImage cursor;
    Display *display = x11::threadDisplay();
    if (!display)
        return cursor;
    int eventBase = 0;
    int errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase))
        return cursor;
    XFixesCursorImage *image = XFixesGetCursorImage(display);
    if (!image)
        return cursor;
    const int width = image->width;
    const int height = image->height;
    const QPoint topLeft(image->x - image->xhot, image->y - image->yhot);
    if (width > 0 && height > 0 && width <= kMaxCursorSide && height <= kMaxCursorSide) {
        // XFixes hands one ARGB pixel per unsigned long, premultiplied.
        QByteArray pixels(width * height * 4, Qt::Uninitialized);
        auto *out = reinterpret_cast<unsigned char *>(pixels.data());
        bool anyOpaque = false;
        for (int i = 0; i < width * height; ++i) {
            const auto argb = quint32(image->pixels[i]);
            out[i * 4 + 0] = uchar(argb & 0xff);
            out[i * 4 + 1] = uchar((argb >> 8) & 0xff);
            out[i * 4 + 2] = uchar((argb >> 16) & 0xff);
            out[i * 4 + 3] = uchar(argb >> 24);
            anyOpaque = anyOpaque || (argb >> 24) != 0;
        }
        if (anyOpaque) {
            cursor.visible = true;
            cursor.topLeft = topLeft;
            cursor.size = QSize(width, height);
            cursor.pixels = pixels;
        }
    } else if (width > 0 && height > 0) {
        // Shown, but too large to send a picture of.
        cursor.visible = true;
        cursor.topLeft = topLeft;
    }
    XFree(image);
    return cursor;
}

} // namespace platform
