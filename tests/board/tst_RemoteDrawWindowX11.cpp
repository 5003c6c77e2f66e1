// The real board over a private X server, without and with a compositor, at
// scale 1 on 1920 x 1080 and at scale 2 on 3840 x 2160 (logically 1920 x
// 1080 both): the screen shows the whole desktop under the board at its
// place (not a magnified part of it) with the ink where it was drawn, and the
// saved JPEG holds every device pixel of the screen with the ink at the same
// place. The screen is read with XGetImage, not through the board's code.
// At scale 2 the ink is as sharp as the screen: a line one logical pixel
// wide covers exactly the device rows under it, on the screen and in the
// JPEG, instead of a logical row stretched over two device rows.
#include "board/BoardImageExport.h"
#include "board/DrawBoardToolBar.h"
#include "board/DrawSuspendBall.h"
#include "board/RemoteDrawWindow.h"
#include "board/RemoteScribbleArea.h"
#include "platform/ScreenOverlay.h"
#include "tests/board/BoardTestRecord.h"
#include "tests/support/ProgramSkip.h"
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

#include <algorithm>

namespace {

const QColor kDesktop(0x30, 0x60, 0xa0);
const QColor kMarker(0xf0, 0xd0, 0x20);
// Logical places: a marker in the lower right quarter of the desktop, and a
// red stroke across the upper left quarter.
const QRect kMarkerRect(1500, 800, 200, 150);
const QPoint kInkFrom(200, 300);
const QPoint kInkTo(700, 300);
const QPoint kInkMiddle(450, 300);
// A white line one logical pixel wide, and its middle part (no caps).
const QColor kThinInk(Qt::white);
const QPoint kThinFrom(200, 500);
const QPoint kThinTo(700, 500);
const QPoint kThinMiddle(450, 500);
const int kThinSampleLeft = 300;
const int kThinSampleRight = 600;
// How far a row's measured strength may stray from its coverage (JPEG).
constexpr double kCoverageTolerance = 0.25;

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

double luma(const QColor &c)
{
    return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
}

// The device rows around the thin line, from two rows above the ones it
// touches to two below, and the columns under its middle part.
QRect thinLineDeviceArea()
{
    const QRect middle(QPoint(kThinSampleLeft, kThinFrom.y() - 2), QPoint(kThinSampleRight, kThinFrom.y() + 2));
    return platform::toDevicePixels(middle);
}

// What share of each device row of `area` the line covers: its pen (one
// logical pixel wide, centred on the logical y) spans the device rows
// ratio * (y - 0.5) to ratio * (y + 0.5). At scale 1 that is half of two
// rows; at scale 2 exactly two whole rows, the first at an odd row.
double coverage(int deviceRow, qreal ratio)
{
    const double top = ratio * (kThinFrom.y() - 0.5);
    const double bottom = ratio * (kThinFrom.y() + 0.5);
    return qMax(0.0, qMin<double>(deviceRow + 1, bottom) - qMax<double>(deviceRow, top));
}

// Compares each row of `picture` (holding `area` of the screen in device
// pixels) with the line's coverage: the row's median luminance between the
// desktop's (0) and the ink's (1). Empty when every row matches, else the
// rows as measured and expected.
QString thinLineMismatch(const QImage &picture, const QRect &area, qreal ratio)
{
    if (picture.isNull())
        return QStringLiteral("no picture");
    const double desktop = luma(kDesktop);
    const double ink = luma(kThinInk);
    bool matches = true;
    QStringList rows;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        QVector<double> strengths;
        for (int x = area.left(); x <= area.right(); ++x)
            strengths << (luma(picture.pixelColor(x - area.left(), y - area.top())) - desktop) / (ink - desktop);
        std::nth_element(strengths.begin(), strengths.begin() + strengths.size() / 2, strengths.end());
        const double measured = strengths.at(strengths.size() / 2);
        const double expected = coverage(y, ratio);
        matches = matches && qAbs(measured - expected) <= kCoverageTolerance;
        rows << QStringLiteral("row %1: %2 (expected %3)").arg(y).arg(measured, 0, 'f', 2).arg(expected, 0, 'f', 2);
    }
    return matches ? QString() : rows.join(QStringLiteral("; "));
}

// A sender's stroke: press, one move, release.
void penStroke(RemoteScribbleArea *canvas, const DrawPen &pen, const QString &sender, const QPoint &from,
               const QPoint &through, const QPoint &to)
{
    canvas->DrawPrepare(pen, sender);
    for (const auto &[type, at] : {std::pair{DrawEvent::PenPress, from}, std::pair{DrawEvent::PenMove, through},
                                   std::pair{DrawEvent::PenRelease, to}}) {
        DrawEvent event;
        event.type = type;
        event.pos = at;
        canvas->drawEvent(event, sender);
    }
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
            testhelpers::skipProgram("needs an X server");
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
        penStroke(canvas, DrawPen{QColor(255, 0, 0), 12}, QStringLiteral("10.0.0.9"), kInkFrom, kInkMiddle, kInkTo);
        penStroke(canvas, DrawPen{kThinInk, 1}, QStringLiteral("10.0.0.8"), kThinFrom, kThinMiddle, kThinTo);
        const qreal ratio = screen->devicePixelRatio();
        const QRect thinArea = thinLineDeviceArea();

        // The board shows the desktop one to one: the marker at its place,
        // the desktop's colour around it, and the ink.
        QTRY_VERIFY2(near(screenPixel(kInkMiddle), Qt::red), qPrintable(screenPixel(kInkMiddle).name()));
        QVERIFY2(near(screenPixel(kMarkerRect.center()), kMarker), qPrintable(screenPixel(kMarkerRect.center()).name()));
        QVERIFY(near(screenPixel(kMarkerRect.topLeft() - QPoint(20, 20)), kDesktop));
        QVERIFY(near(screenPixel(QPoint(1800, 200)), kDesktop));
        // The thin line at the screen's resolution (once it shows at all).
        QTRY_VERIFY(!near(screenPixel(kThinMiddle), kDesktop, 10));
        const QString onScreen = thinLineMismatch(grabRootArea(thinArea), thinArea, ratio);
        QVERIFY2(onScreen.isEmpty(), qPrintable(onScreen));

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
        const QString inFile = thinLineMismatch(saved.copy(thinArea), thinArea, ratio);
        QVERIFY2(inFile.isEmpty(), qPrintable(inFile));
        board.hide();
        if (composited)
            QVERIFY(compositor.stop());
    }
};

QTEST_MAIN(tst_RemoteDrawWindowX11)
#include "tst_RemoteDrawWindowX11.moc"
