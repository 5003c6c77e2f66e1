// Renders the receiver viewers to PNG files, for a reviewer's eye.
//     render_viewers [output-folder]
// Without a folder the pictures go to a temporary folder that is removed
// again (the run then only checks that every view renders).
#include "app/Startup.h"
#include "widgets/DialogPublic.h"
#include "preview/PreviewDrawWidget.h"
#include "preview/ScribbleAreaV1.h"
#include "preview/StreamReceiverLink.h"
#include "preview/VideoPreviewServer.h"
#include "preview/desktop_preview.h"
#include "preview/desktop_preview_toolbar.h"
#include "preview/desktop_preview_v2.h"
#include "tests/preview/RecordingSender.h"
#include "widgets/KitFonts.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>

// Q_INIT_RESOURCE declares the initialiser it calls, so it must be used outside a namespace; that
// is why this function stands before the anonymous one.
static void registerResources()
{
    Q_INIT_RESOURCE(res);
    Q_INIT_RESOURCE(lang);
}

namespace {

// grab() paints the widget into a pixmap itself, so nothing in front of the window gets into the
// picture. Events are processed first so that pending layout and updates are in it. A failed write
// is reported and returned, and leaves the rest of the run to the caller.
bool save(QWidget *window, const QString &folder, const char *name)
{
    QCoreApplication::processEvents();
    const QString path = QDir(folder).filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// A stand-in for the receiver's screen: a gradient with a few "icons".
QByteArray receiverScreen()
{
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, 1280, 720);
    g.setColorAt(0, QColor(20, 60, 120));
    g.setColorAt(1, QColor(90, 160, 200));
    p.fillRect(image.rect(), g);
    for (int i = 0; i < 6; ++i)
        p.fillRect(QRect(120 + i * 180, 520, 110, 110), QColor(240, 240, 240, 200));
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(64);
    p.setFont(font);
    // Cutting 300 off the bottom centres the text at (720 - 300) / 2 = 210, clear of the squares
    // that start at 520.
    p.drawText(image.rect().adjusted(0, 0, 0, -300), Qt::AlignCenter, QStringLiteral("12:30"));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// Draws one line with hand-made mouse events: a press, four moves and a release. sendEvent
// delivers at once, so the events have been handled on return.
void stroke(QWidget *surface)
{
    const QList<QPoint> points = {{200, 300}, {260, 240}, {340, 220}, {420, 260}, {480, 330}, {560, 360}};
    auto send = [surface](QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, pos, surface->mapToGlobal(pos), button, held, Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
    };
    // The last argument is the button state after the event: left is already held at the press,
    // still held during the moves, which have no button of their own, and no longer held at the
    // release.
    send(QEvent::MouseButtonPress, points.first(), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i < points.size() - 1; ++i)
        send(QEvent::MouseMove, points.at(i), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, points.last(), Qt::LeftButton, Qt::NoButton);
}

// Puts the menu flush with the viewer's right edge and centres it vertically from the current
// size, so the viewer must have its final size before the call.
void showMenu(desktop_preview_base *viewer)
{
    desktop_preview_toolbar *menu = viewer->toolbar();
    menu->move(viewer->width() - desktop_preview_base::kMenuWidth,
               (viewer->height() - desktop_preview_base::kMenuHeight) / 2);
    menu->show();
    menu->raise();
    viewer->hideRightMenu();
}

} // namespace

int main(int argc, char *argv[])
{
    registerResources();
    QApplication app(argc, argv);
    KitFonts::installAliases();
    installTranslator();
    QTemporaryDir scratch;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();
    QDir().mkpath(folder);

    // The factory hands out null, so no stream receiver is made and the pushed view is drawn
    // without a stream. It is set before the hub and the viewers exist.
    VideoPreviewServer::setStreamReceiverFactory(
        [](const StreamReceiverCallbacks &, void *) { return std::unique_ptr<StreamReceiverLink>(); });
    VideoPreviewServer hub;
    // Each sender keeps a pointer to this list, so it is declared outside the viewer blocks and
    // outlives them.
    QList<QByteArray> sent;
    auto recording = [&sent](const QString &ip) { return new RecordingSender(ip, &sent); };
    const QString receiver = QStringLiteral("127.0.0.1");
    const QString local = QStringLiteral("10.0.0.5");

    // &= does not short-circuit, so later pictures are still attempted after a failure, and the
    // exit code tells of it.
    bool ok = true;
    {
        desktop_preview stills;
        stills.setSenderFactory(recording);
        stills.setStillsPort(1);
        stills.setScreenSizeOverride(QSize(1920, 1080));
        stills.startPreview(receiver, local, false);
        stills.showNormalWindow();
        ok &= save(&stills, folder, "viewer_stills_loading");
        stills.showImage(receiverScreen());
        ok &= save(&stills, folder, "viewer_stills");
        showMenu(&stills);
        ok &= save(&stills, folder, "viewer_stills_side_menu");
        // Drawing is switched on before the stroke, whose events go to the overlay's surface.
        stills.toolbar()->button(desktop_preview_toolbar::HintDrawOn)->click();
        stroke(stills.drawOverlay()->surface());
        ok &= save(&stills, folder, "viewer_stills_drawing");
        stills.stopPreview();
    }
    {
        desktop_preview_v2 pushed(nullptr, &hub);
        pushed.setSenderFactory(recording);
        pushed.setScreenSizeOverride(QSize(1920, 1080));
        pushed.startPreview(receiver, local, false);
        pushed.showNormalWindow();
        ok &= save(&pushed, folder, "viewer_pushed_loading");
        pushed.setTouchEnabled(false);
        showMenu(&pushed);
        pushed.toolbar()->button(desktop_preview_toolbar::HintBack)->click();
        ok &= save(&pushed, folder, "viewer_pushed_side_menu");
        // The notice may be absent; then its picture is left out and the run still counts as good.
        if (pushed.notice())
            ok &= save(pushed.notice(), folder, "viewer_notice_touch_withdrawn");
        pushed.setRotation(270);
        pushed.showNormalWindow();
        ok &= save(&pushed, folder, "viewer_pushed_rotated");
        pushed.stopPreview();
    }
    return ok ? 0 : 1;
}
