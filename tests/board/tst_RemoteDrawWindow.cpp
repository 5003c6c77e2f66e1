#include "board/BoardImageExport.h"
#include "board/DrawBoardToolBar.h"
#include "board/DrawDesktopToolBar.h"
#include "board/DrawEraserToolBar.h"
#include "board/DrawPenStyleToolBar.h"
#include "board/DrawSuspendBall.h"
#include "board/RemoteDrawWindow.h"
#include "board/RemoteScribbleArea.h"
#include "tests/board/BoardTestRecord.h"
#include "tests/support/CapturedLog.h"
#include "widgets/ScreenScale.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const QColor kRed(255, 0, 0, 255);

// A board with a ball of its own on a 1920 x 1080 screen.
struct Board
{
    std::unique_ptr<DrawSuspendBall> ball;
    std::unique_ptr<RemoteDrawWindow> window;

    explicit Board(int annotatorPen, RemoteDrawWindow::Options options = {})
    {
        ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});
        const QSharedPointer<GlobalVar> record = boardTestRecord(annotatorPen);
        ball = std::make_unique<DrawSuspendBall>(record);
        options.settings = record;
        options.ball = ball.get();
        if (!options.compositing)
            options.compositing = [] { return true; };
        window = std::make_unique<RemoteDrawWindow>(options);
        // The main window's wiring: a ball click asks for the board.
        QObject::connect(ball.get(), &DrawSuspendBall::signalLocalShowDraw, window.get(),
                         &RemoteDrawWindow::LocalShowDrawBoard);
    }
    RemoteScribbleArea *canvas() const { return window->canvas(); }

    void stroke(const QPoint &from, const QPoint &to) const
    {
        canvas()->DrawPrepare(DrawPen{kRed, 8}, QStringLiteral("10.0.0.9"));
        DrawEvent event;
        event.type = DrawEvent::PenPress;
        event.pos = from;
        canvas()->drawEvent(event, QStringLiteral("10.0.0.9"));
        event.type = DrawEvent::PenMove;
        event.pos = (from + to) / 2;
        canvas()->drawEvent(event, QStringLiteral("10.0.0.9"));
        event.type = DrawEvent::PenRelease;
        event.pos = to;
        canvas()->drawEvent(event, QStringLiteral("10.0.0.9"));
    }
};

void clickCanvas(RemoteScribbleArea *canvas, Qt::MouseButton button = Qt::LeftButton)
{
    const QPoint at(300, 300);
    QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(canvas, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, canvas->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &release);
}

} // namespace

class tst_RemoteDrawWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ScreenScale::setScreensForTest({}); }

    void construction()
    {
        Board b(1);
        RemoteDrawWindow *w = b.window.get();
        QCOMPARE(int(w->windowFlags()), 0x4080b);
        QVERIFY(w->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(w->geometry(), QRect(0, 0, 1920, 1080));
        QCOMPARE(w->centralWidget(), static_cast<QWidget *>(w->canvas()));
        QVERIFY(!w->isVisible());
        QVERIFY(w->boardBar()->isHidden());
        QVERIFY(w->eraserBar()->isHidden());
        QVERIFY(!w->canvas()->canDraw());
        QCOMPARE(w->boardBar()->parentWidget(), static_cast<QWidget *>(w));
        QCOMPARE(int(w->penStyleBar()->windowFlags()), 0x4280b);
    }

    // Only a screen wider than the design's logs the board's scale.
    void drawScaleLog_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("line");
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QString();
        QTest::newRow("2560 x 1440") << QSize(2560, 1440) << QStringLiteral("draw scale: 1.33333");
    }
    void drawScaleLog()
    {
        QFETCH(QSize, screen);
        QFETCH(QString, line);
        ScreenScale::setScreensForTest({QRect(QPoint(0, 0), screen)});
        CapturedLog log;
        const QSharedPointer<GlobalVar> record = boardTestRecord(1);
        DrawSuspendBall ball(record);
        RemoteDrawWindow::Options options;
        options.settings = record;
        options.ball = &ball;
        RemoteDrawWindow board(options);
        QCOMPARE(board.size(), screen);
        // Lines may arrive queued: a marker logged after shows when all did.
        QLOG_DEBUG() << "board constructed";
        QTRY_COMPARE(log.count(QStringLiteral("board constructed")), 1);
        QCOMPARE(log.count(QStringLiteral("draw scale:")), line.isEmpty() ? 0 : 1);
        if (!line.isEmpty())
            QCOMPARE(log.count(line), 1);
    }

    // Showing and hiding by "annotatorPen": which parts are visible after,
    // whether drawing is on, and whether the pen went back to opaque red in
    // drawing (not erasing) mode. Each show starts from a board left with a
    // half-transparent blue pen in eraser mode.
    void showAndHide_data()
    {
        QTest::addColumn<int>("annotatorPen");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("boardBar");
        QTest::addColumn<bool>("ball");
        QTest::addColumn<bool>("penBar");
        QTest::addColumn<bool>("canDraw");
        QTest::addColumn<bool>("reset");
        //                               pen show  window bar    ball   penBar canDraw reset
        QTest::newRow("1 show") << 1 << true << true << true << false << false << true << true;
        QTest::newRow("1 hide") << 1 << false << false << false << true << false << false << false;
        QTest::newRow("0 show") << 0 << true << true << false << false << false << false << false;
        QTest::newRow("0 hide") << 0 << false << false << false << false << false << false << false;
        QTest::newRow("2 show") << 2 << true << true << false << false << false << false << false;
        QTest::newRow("2 hide") << 2 << false << false << false << false << false << false << false;
    }
    void showAndHide()
    {
        QFETCH(int, annotatorPen);
        QFETCH(bool, show);
        Board b(annotatorPen);
        RemoteDrawWindow *w = b.window.get();
        const QColor blue(18, 68, 235, 100);
        w->setPencilColor(blue);
        w->eraserBar()->on_btn_eraser_clean_clicked(true);
        if (!show) {
            // Hiding follows an opened board with its pen-style bar out.
            w->LocalShowDrawBoard(true);
            w->penStyleBar()->show();
        }
        b.stroke(QPoint(100, 100), QPoint(200, 100));

        w->LocalShowDrawBoard(show);

        QTEST(w->isVisible(), "window");
        QTEST(w->boardBar()->isVisible(), "boardBar");
        QTEST(b.ball->isVisible(), "ball");
        QTEST(w->penStyleBar()->isVisible(), "penBar");
        QTEST(w->canvas()->canDraw(), "canDraw");
        QVERIFY(!w->eraserBar()->isVisible());
        QVERIFY(!b.ball->isDesktopBarVisible());
        QFETCH(bool, reset);
        if (reset) {
            QCOMPARE(w->canvas()->penColor(), kRed);
            QCOMPARE(w->penStyleBar()->currentColor(), kRed);
            QVERIFY(!w->canvas()->eraserByMouse());
            QVERIFY(!w->eraserBar()->eraserModeButton()->isChecked());
            QVERIFY(w->boardBar()->penButton()->styleSheet().contains(QStringLiteral("btn_pen_color6.png")));
            // Strokes already drawn stay.
            QCOMPARE(w->canvas()->undoCount(), 1);
        } else if (show) {
            QCOMPARE(w->canvas()->penColor(), blue);
        }
        if (!show) {
            // Hiding clears the canvas.
            QCOMPARE(w->canvas()->composedImage().pixel(150, 100), RemoteScribbleArea::kBackground);
        }
    }

    // Opening twice leaves one visible board and resets the pen each time.
    void openingTwice()
    {
        Board b(1);
        RemoteDrawWindow *w = b.window.get();
        w->LocalShowDrawBoard(true);
        w->penStyleBar()->colorButton(2)->click();
        QCOMPARE(w->canvas()->penColor(), QColor(255, 254, 0));
        w->LocalShowDrawBoard(true);
        QVERIFY(w->isVisible());
        QCOMPARE(w->canvas()->penColor(), kRed);
    }

    // The close button parks the board with an empty history; the ball
    // brings it back empty.
    void closeButtonParksAndBallReopens()
    {
        Board b(1);
        RemoteDrawWindow *w = b.window.get();
        w->LocalShowDrawBoard(true);
        b.stroke(QPoint(100, 100), QPoint(300, 100));
        QCOMPARE(w->canvas()->undoCount(), 1);
        w->boardBar()->closeButton()->click();
        QVERIFY(!w->isVisible());
        QVERIFY(b.ball->isVisible());
        QCOMPARE(w->canvas()->undoCount(), 0);
        QCOMPARE(w->canvas()->composedImage().pixel(200, 100), RemoteScribbleArea::kBackground);

        QTest::mouseClick(b.ball.get(), Qt::LeftButton);
        QVERIFY(w->isVisible());
        QVERIFY(w->boardBar()->isVisible());
        QVERIFY(!b.ball->isVisible());
        QCOMPARE(w->canvas()->undoCount(), 0);
        QVERIFY(w->boardBar()->closeButton()->styleSheet().contains(QStringLiteral("btn_close_on.png")));
    }

    // A board shown without drawing closes on a click; the ball then takes
    // its place, except where "annotatorPen" is 0.
    void clickOnABoardWithoutDrawing_data()
    {
        QTest::addColumn<int>("annotatorPen");
        QTest::addColumn<bool>("ball");
        QTest::newRow("0") << 0 << false;
        QTest::newRow("2") << 2 << true;
    }
    void clickOnABoardWithoutDrawing()
    {
        QFETCH(int, annotatorPen);
        Board b(annotatorPen);
        RemoteDrawWindow *w = b.window.get();
        w->LocalShowDrawBoard(true);
        QVERIFY(w->isVisible());
        clickCanvas(w->canvas());
        QVERIFY(!w->isVisible());
        QTEST(b.ball->isVisible(), "ball");
    }

    // The bars' buttons: pen style and eraser exclude each other, undo and
    // redo put both away, a colour choice reaches canvas and icons.
    void barButtons()
    {
        Board b(1);
        RemoteDrawWindow *w = b.window.get();
        w->LocalShowDrawBoard(true);
        DrawBoardToolBar *bar = w->boardBar();

        bar->eraserButton()->click();
        QVERIFY(w->eraserBar()->isVisible());
        QVERIFY(w->canvas()->eraserByMouse());
        QVERIFY(w->eraserBar()->eraserModeButton()->isChecked());

        bar->penButton()->click();
        QVERIFY(w->penStyleBar()->isVisible());
        QVERIFY(!w->eraserBar()->isVisible());
        QVERIFY(!w->canvas()->eraserByMouse());
        QVERIFY(!w->eraserBar()->eraserModeButton()->isChecked());

        w->penStyleBar()->colorButton(2)->click();
        w->penStyleBar()->widthButton(2)->click();
        QCOMPARE(w->canvas()->penColor(), QColor(255, 254, 0));
        QCOMPARE(w->canvas()->penWidth(), 11);
        QVERIFY(bar->penButton()->styleSheet().contains(QStringLiteral("btn_pen_color3.png")));
        QVERIFY(b.ball->desktopBar()->drawButton()->styleSheet().contains(QStringLiteral("btn_pen_color3.png")));

        bar->eraserButton()->click();
        QVERIFY(w->eraserBar()->isVisible());
        QVERIFY(!w->penStyleBar()->isVisible());
        bar->eraserButton()->click();
        QVERIFY(!w->eraserBar()->isVisible());
        // Closing the eraser bar keeps eraser mode as it was.
        QVERIFY(w->canvas()->eraserByMouse());

        bar->penButton()->click();
        bar->undoButton()->click();
        QVERIFY(!w->penStyleBar()->isVisible());
        QVERIFY(!w->eraserBar()->isVisible());
    }

    // Undo's and redo's hover images follow what the canvas can do.
    void undoRedoImages()
    {
        Board b(1);
        RemoteDrawWindow *w = b.window.get();
        w->LocalShowDrawBoard(true);
        b.stroke(QPoint(100, 100), QPoint(300, 100));
        w->boardBar()->undoButton()->click();
        QCOMPARE(w->canvas()->undoCount(), 0);
        QVERIFY(!w->boardBar()->undoButton()->styleSheet().contains(QStringLiteral("btn_last_on.png")));
        QVERIFY(w->boardBar()->redoButton()->styleSheet().contains(QStringLiteral("btn_next_on.png")));
        w->boardBar()->redoButton()->click();
        QCOMPARE(w->canvas()->undoCount(), 1);
        QVERIFY(w->boardBar()->undoButton()->styleSheet().contains(QStringLiteral("btn_last_on.png")));
        QVERIFY(!w->boardBar()->redoButton()->styleSheet().contains(QStringLiteral("btn_next_on.png")));
    }

    // The remote ink texts reach the canvas for their sender; a pen text
    // also brings the board up.
    void remoteInk()
    {
        Board b(1);
        RemoteDrawWindow *w = b.window.get();
        QSignalSpy points(w, &RemoteDrawWindow::Signal_draw_point);
        w->parsePointMessage(QStringLiteral("2 640 360"), QStringLiteral("10.0.0.9"));
        w->parsePointMessage(QStringLiteral("2 640"), QStringLiteral("10.0.0.9"));
        QCOMPARE(points.count(), 1);
        const DrawEvent event = points.first().at(0).value<DrawEvent>();
        QCOMPARE(event.type, int(DrawEvent::PenMove));
        QCOMPARE(event.pos, QPoint(960, 540));
        QCOMPARE(points.first().at(1).toString(), QStringLiteral("10.0.0.9"));

        QSignalSpy pens(w, &RemoteDrawWindow::DrawPrepareSignal);
        w->parsePenMessage(QStringLiteral("16711680"), QStringLiteral("10.0.0.9"));
        QCOMPARE(pens.count(), 0);
        w->parsePenMessage(QStringLiteral("16711680 8"), QStringLiteral("10.0.0.9"));
        QCOMPARE(pens.count(), 1);
        const DrawPen pen = pens.first().at(0).value<DrawPen>();
        QCOMPARE(pen.color, kRed);
        QCOMPARE(pen.width, 8);
        QTRY_VERIFY(w->isVisible());

        // The sender's stroke lands on the canvas at the mapped place.
        for (const char *text : {"0 320 360", "2 480 360", "1 640 360"})
            w->parsePointMessage(QString::fromLatin1(text), QStringLiteral("10.0.0.9"));
        QCOMPARE(w->canvas()->composedImage().pixelColor(720, 540), kRed);
    }

    // Without a compositor the board shows the screen as it was when it
    // opened, with the ink over it; with one it leaves the desktop to show
    // through.
    void backdropWithoutCompositor_data()
    {
        QTest::addColumn<bool>("compositor");
        QTest::newRow("compositor") << true;
        QTest::newRow("no compositor") << false;
    }
    void backdropWithoutCompositor()
    {
        QFETCH(bool, compositor);
        int snapshots = 0;
        RemoteDrawWindow::Options options;
        options.compositing = [compositor] { return compositor; };
        options.snapshot = [&snapshots] {
            ++snapshots;
            QImage desk(1920, 1080, QImage::Format_ARGB32);
            desk.fill(QColor(20, 120, 60));
            return desk;
        };
        Board b(1, options);
        RemoteDrawWindow *w = b.window.get();
        w->LocalShowDrawBoard(true);
        w->LocalShowDrawBoard(true); // already open: no new snapshot of the board itself
        QCOMPARE(snapshots, compositor ? 0 : 1);
        b.stroke(QPoint(100, 100), QPoint(300, 100));
        QImage shown(w->size(), QImage::Format_ARGB32);
        shown.fill(Qt::transparent);
        w->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(shown.pixelColor(200, 100).rgb(), kRed.rgb());
        if (compositor) {
            QVERIFY(w->backdrop().isNull());
            QCOMPARE(shown.pixel(600, 300), RemoteScribbleArea::kBackground);
        } else {
            QCOMPARE(shown.pixelColor(600, 300).rgb(), QColor(20, 120, 60).rgb());
            QCOMPARE(shown.pixelColor(600, 300).alpha(), 255);
        }
    }

    // The save button hides the three bars while the screen is taken, the
    // window (and so the ink) stays, and the board bar comes back after the
    // dialog. Without a compositor the picture is the frozen desktop with
    // the ink.
    void saveHidesTheBars_data()
    {
        QTest::addColumn<bool>("compositor");
        QTest::newRow("compositor") << true;
        QTest::newRow("no compositor") << false;
    }
    void saveHidesTheBars()
    {
        QFETCH(bool, compositor);
        RemoteDrawWindow::Options options;
        options.compositing = [compositor] { return compositor; };
        options.snapshot = [] {
            QImage desk(1920, 1080, QImage::Format_ARGB32);
            desk.fill(QColor(20, 120, 60));
            return desk;
        };
        Board b(1, options);
        RemoteDrawWindow *w = b.window.get();
        BoardImageExport *save = w->boardExport();
        bool barsHiddenAtGrab = false;
        save->setScreenGrabber([w, &barsHiddenAtGrab](const QRect &) {
            barsHiddenAtGrab = !w->boardBar()->isVisible() && !w->penStyleBar()->isVisible() && w->isVisible();
            QImage screen(1920, 1080, QImage::Format_RGB32);
            screen.fill(Qt::white);
            return screen;
        });
        QString proposed;
        QTemporaryDir folder;
        const QString chosen = folder.filePath(QStringLiteral("board.jpg"));
        save->setChooser([&proposed, chosen](QWidget *, const QString &, const QString &path, const QString &) {
            proposed = path;
            return chosen;
        });
        save->setErrorReporter([](QWidget *, const QString &message) { QFAIL(qPrintable(message)); });
        QSignalSpy finished(save, &BoardImageExport::finished);

        w->LocalShowDrawBoard(true);
        b.stroke(QPoint(100, 100), QPoint(300, 100));
        w->boardBar()->penButton()->click();
        QVERIFY(w->penStyleBar()->isVisible());
        w->boardBar()->saveButton()->click();
        QVERIFY(!w->boardBar()->isVisible());
        QVERIFY(!w->penStyleBar()->isVisible());
        QVERIFY(w->isVisible());
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(proposed.endsWith(QStringLiteral(".jpg")));
        QVERIFY(w->boardBar()->isVisible());
        QVERIFY(!w->penStyleBar()->isVisible());
        // The grab saw the board without bars (only taken with a compositor).
        QCOMPARE(barsHiddenAtGrab, compositor);
        // Without one the file is the frozen desktop with the ink, and no bar.
        QImage saved;
        QVERIFY(saved.load(chosen, "JPG"));
        QCOMPARE(saved.size(), QSize(1920, 1080));
        auto near = [&saved](const QPoint &at, const QColor &expected) {
            const QColor c = saved.pixelColor(at);
            return qAbs(c.red() - expected.red()) < 40 && qAbs(c.green() - expected.green()) < 40
                && qAbs(c.blue() - expected.blue()) < 40;
        };
        const QColor ground = compositor ? QColor(Qt::white) : QColor(20, 120, 60);
        QVERIFY(near(QPoint(600, 300), ground));
        QVERIFY(near(w->boardBar()->geometry().center(), ground));
        if (!compositor)
            QVERIFY(near(QPoint(200, 100), kRed));
    }
};

QTEST_MAIN(tst_RemoteDrawWindow)
#include "tst_RemoteDrawWindow.moc"
