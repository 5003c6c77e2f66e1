#include "platform/ScreenOverlay.h"

#include "platform/Compositing.h"
#include "platform/DisplayLayout.h"
#include "platform/ScreenCapture.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QPixmap>
#include <QScreen>

Q_LOGGING_CATEGORY(lcScreenOverlay, "client.platform.overlay")

namespace platform {

bool overlayComposited()
{
    return isCompositingManagerRunning();
}

namespace {

// A point's device coordinate: the screen's corner stays, distances from it
// scale by the ratio.
int toDevice(int logical, int origin, qreal ratio)
{
    return origin + qRound((logical - origin) * ratio);
}

int toLogical(int device, int origin, qreal ratio)
{
    return origin + qRound((device - origin) / ratio);
}

// Maps a rectangle's edges, not its size, so that neighbouring areas stay
// without gap or overlap; the screen's top-left corner stays in place.
QRect mapEdges(const QRect &area, const QScreen *screen, int (*map)(int, int, qreal))
{
    const qreal ratio = screen->devicePixelRatio();
    const QPoint origin = screen->geometry().topLeft();
    const int left = map(area.x(), origin.x(), ratio);
    const int top = map(area.y(), origin.y(), ratio);
    const int right = map(area.x() + area.width(), origin.x(), ratio);
    const int bottom = map(area.y() + area.height(), origin.y(), ratio);
    return QRect(left, top, right - left, bottom - top);
}

// The screen's rectangle in device pixels.
QRect deviceGeometry(const QScreen *screen)
{
    return toDevicePixels(screen->geometry(), screen);
}

const QScreen *screenOfLogical(const QRect &logical)
{
    if (const QScreen *screen = QGuiApplication::screenAt(logical.center()))
        return screen;
    return QGuiApplication::primaryScreen();
}

const QScreen *screenOfDevice(const QRect &device)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        if (deviceGeometry(screen).contains(device.center()))
            return screen;
    }
    return QGuiApplication::primaryScreen();
}

QImage grabDeviceArea(const QScreen *screen, const QRect &logical)
{
    const qreal ratio = screen->devicePixelRatio();
    const QRect area = toDevicePixels(logical, screen);
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // A read of the root window in desktop coordinates, children
        // included: with a compositor that is what the compositor painted.
        // One picture, so it travels through the connection.
        const std::unique_ptr<ScreenCapture> capture =
            ScreenCapture::create(area, ScreenCapture::Transport::CopyThroughSocket);
        if (capture && capture->grab()) {
            // Blue, green, red, pad byte: QImage's RGB32 in memory.
            const QImage view(capture->pixels(), area.width(), area.height(), area.width() * 4,
                              QImage::Format_RGB32);
            QImage picture = view.copy();
            picture.setDevicePixelRatio(ratio);
            return picture;
        }
        qCWarning(lcScreenOverlay) << "grabScreenArea: the display refused a picture of" << screen->name()
                                   << area << "(device pixels)";
        return QImage();
    }
    // Other platforms (the offscreen one of the tests): the toolkit's own
    // grab, which takes logical coordinates relative to the screen.
    const QRect local = logical.translated(-screen->geometry().topLeft());
    const QPixmap pixmap =
        const_cast<QScreen *>(screen)->grabWindow(0, local.x(), local.y(), local.width(), local.height());
    if (pixmap.isNull()) {
        qCWarning(lcScreenOverlay) << "grabScreenArea: no picture of" << screen->name();
        return QImage();
    }
    QImage picture = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

} // namespace

QRect toDevicePixels(const QRect &logical, const QScreen *screen)
{
    if (!screen)
        screen = screenOfLogical(logical);
    if (!screen)
        return logical;
    return mapEdges(logical, screen, toDevice);
}

QRect toLogicalPixels(const QRect &device, const QScreen *screen)
{
    if (!screen)
        screen = screenOfDevice(device);
    if (!screen)
        return device;
    return mapEdges(device, screen, toLogical);
}

QRect primaryMonitorLogicalGeometry()
{
    const QScreen *primary = QGuiApplication::primaryScreen();
    if (!primary)
        return QRect();
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // Monitors set up with "xrandr --setmonitor" (or one output split in
        // two) are one screen to the toolkit, but the display's primary
        // monitor is where a desktop shows its panels and the user looks.
        const QRect device = primaryMonitorGeometry();
        if (!device.isEmpty())
            return toLogicalPixels(device);
    }
    return primary->geometry();
}

QImage grabScreenArea(const QScreen *screen)
{
    if (!screen)
        return QImage();
    return grabDeviceArea(screen, screen->geometry());
}

QImage grabLogicalArea(const QRect &logicalArea)
{
    const QScreen *screen = screenOfLogical(logicalArea);
    if (!screen || logicalArea.isEmpty())
        return QImage();
    return grabDeviceArea(screen, logicalArea);
}

} // namespace platform
