#include "platform/ScreenOverlay.h"

#include "platform/Compositing.h"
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

QImage grabScreenArea(const QScreen *screen)
{
    if (!screen)
        return QImage();
    const QRect area = screen->geometry();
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
            return view.copy();
        }
        qCWarning(lcScreenOverlay) << "grabScreenArea: the display refused a picture of" << screen->name() << area;
        return QImage();
    }
    // Other platforms (the offscreen one of the tests): the toolkit's own
    // grab of the whole screen.
    const QPixmap pixmap = const_cast<QScreen *>(screen)->grabWindow(0);
    if (pixmap.isNull()) {
        qCWarning(lcScreenOverlay) << "grabScreenArea: no picture of" << screen->name();
        return QImage();
    }
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace platform
