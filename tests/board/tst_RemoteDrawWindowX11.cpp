// The real board over a private X server, without and with a compositor, at
// scale 1 on 1920 x 1080 and at scale 2 on 3840 x 2160 (logically 1920 x
// 1080 both): the screen shows the whole desktop under the board at its
// place (not a magnified part of it) with the ink where it was drawn, and the
// saved JPEG holds every device pixel of the screen with the ink at the same
// place. The screen is read with XGetImage, not through the board's code.
#include "board/BoardImageExport.h"
#include "board/DrawBoardToolBar.h"
#include "board/DrawSuspendBall.h"
#include "board/RemoteDrawWindow.h"
#include "board/RemoteScribbleArea.h"
#include "platform/ScreenOverlay.h"
#include "tests/board/BoardTestRecord.h"
#include "tests/support/RootPicture.h"
#include "tests/support/TestCompositor.h"

#include <QGuiApplication>
#include <QImageReader>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

namespace {

const QColor kDesktop(0x30, 0x60, 0xa0);
const QColor kMarker(0xf0, 0xd0, 0x20);
// Logical places: a marker in the lower right quarter of the desktop, and a
// red stroke across the upper left quarter.
const QRect kMarkerRect(1500, 800, 200, 150);
const QPoint kInkFrom(200, 300);
const QPoint kInkTo(700, 300);
const QPoint kInkMiddle(450, 300);

bool near(const QColor &a, const QColor &b, int tolerance = 40)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
        && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QImage &picture, const QPoint &at)
{
    return QStringLiteral("%1 at %2,%3 of %4x%5")
        .arg(picture.pixelColor(at).name())
        .arg(at.x())
        .arg(at.y())
        .arg(picture.width())
        .arg(picture.height());
}

// A logical point of the primary screen in device pixels.
QPoint device(const QPoint &logical)
{
    return platform::toDevicePixels(QRect(logical, QSize(1, 1))).topLeft();
}

QColor screenPixel(const QPoint &logical)
{
    const QImage picture = grabRootArea(QRect(device(logical), QSize(1, 1)));
    return picture.isNull() ? QColor() : picture.pixelColor(0, 0);
}

// A desktop in kDesktop with the marker, below every other window.
class Desktop : public QWidget
{
public:
    Desktop() : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint)
    {
        setStyleSheet(QStringLiteral("background:%1;").arg(kDesktop.name()));
        auto *marker = new QWidget(this);
        marker->setStyleSheet(QStringLiteral("background:%1;").arg(kMarker.name()));
        marker->setGeometry(kMarkerRect);
    }
};

} // namespace

class tst_RemoteDrawWindowX11 : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1920, 1080));
    }

    void boardOverTheDesktop_data()
    {
        TestCompositor::addRows();
    }

    void boardOverTheDesktop()
    {
        FETCH_COMPOSITOR(compositor);
        QScreen *screen = QGuiApplication::primaryScreen();
        Desktop desktop;
        desktop.setGeometry(screen->geometry());
        desktop.show();
        desktop.lower();
        QVERIFY(QTest::qWaitForWindowExposed(&desktop));
        QTRY_VERIFY(near(screenPixel(kMarkerRect.center()), kMarker));

        const QSharedPointer<GlobalVar> record = boardTestRecord(1);
        DrawSuspendBall ball(record);
        RemoteDrawWindow::Options options;
        options.settings = record;
        options.ball = &ball;
        RemoteDrawWindow board(options);
        board.LocalShowDrawBoard(true);
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QCOMPARE(board.geometry(), screen->geometry());
        RemoteScribbleArea *canvas = board.canvas();
        canvas->DrawPrepare(DrawPen{QColor(255, 0, 0), 12}, QStringLiteral("10.0.0.9"));
        for (const auto &[type, at] : {std::pair{DrawEvent::PenPress, kInkFrom},
                                       std::pair{DrawEvent::PenMove, kInkMiddle},
                                       std::pair{DrawEvent::PenRelease, kInkTo}}) {
            DrawEvent event;
            event.type = type;
            event.pos = at;
            canvas->drawEvent(event, QStringLiteral("10.0.0.9"));
        }

        // The board shows the desktop one to one: the marker at its place,
        // the desktop's colour around it, and the ink.
        QTRY_VERIFY2(near(screenPixel(kInkMiddle), Qt::red), qPrintable(screenPixel(kInkMiddle).name()));
        QVERIFY2(near(screenPixel(kMarkerRect.center()), kMarker), qPrintable(screenPixel(kMarkerRect.center()).name()));
        QVERIFY(near(screenPixel(kMarkerRect.topLeft() - QPoint(20, 20)), kDesktop));
        QVERIFY(near(screenPixel(QPoint(1800, 200)), kDesktop));

        // The export: every device pixel, the ink where it was drawn.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("board.jpg"));
        BoardImageExport *save = board.boardExport();
        save->setChooser([&path](QWidget *, const QString &, const QString &, const QString &) { return path; });
        save->setErrorReporter([](QWidget *, const QString &message) { QFAIL(qPrintable(message)); });
        QStringList notices;
        save->setSavedNotice([&notices](QWidget *, const QString &message) { notices << message; });
        QSignalSpy finished(save, &BoardImageExport::finished);
        board.boardBar()->saveButton()->click();
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(0).value<BoardImageExport::Outcome>(), BoardImageExport::Outcome::Saved);
        QCOMPARE(notices.size(), 1);

        QImageReader reader(path);
        const QImage saved = reader.read();
        QCOMPARE(saved.size(), platform::toDevicePixels(screen->geometry()).size());
        for (const auto &[logical, colour] : {std::pair{kInkMiddle, QColor(Qt::red)},
                                              std::pair{kMarkerRect.center(), kMarker},
                                              std::pair{QPoint(1800, 200), kDesktop},
                                              std::pair{kInkMiddle + QPoint(0, 40), kDesktop}}) {
            const QPoint at = device(logical);
            QVERIFY2(near(saved.pixelColor(at), colour), qPrintable(describe(saved, at)));
        }
        board.hide();
        if (composited)
            QVERIFY(compositor.stop());
    }
};

QTEST_MAIN(tst_RemoteDrawWindowX11)
#include "tst_RemoteDrawWindowX11.moc"
