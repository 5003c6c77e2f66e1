#include "board/BoardImageExport.h"
#include "board/DrawDesktopToolBar.h"
#include "board/DrawSuspendBall.h"
#include "tests/board/BoardTestRecord.h"
#include "widgets/ScreenScale.h"

#include <QApplication>
#include <QPushButton>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A mouse event at a point given in screen coordinates.
void mouseAt(QWidget *ball, QEvent::Type type, Qt::MouseButton button, const QPoint &global)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, ball->mapFromGlobal(global), global, type == QEvent::MouseMove ? Qt::NoButton : button,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(ball, &event);
}

} // namespace

class tst_DrawSuspendBall : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { ScreenScale::setScreensForTest({}); }

    void placement_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QRect>("dragBounds");
        QTest::addColumn<QRect>("barGeometry");
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QRect(1860, 930, 60, 60)
                                     << QRect(QPoint(1860, 0), QPoint(1860, 1020)) << QRect(1448, 919, 440, 70);
        QTest::newRow("1366 x 768") << QSize(1366, 768) << QRect(1324, 661, 42, 42)
                                    << QRect(QPoint(1324, 0), QPoint(1324, 725)) << QRect(1031, 653, 313, 49);
        // Portrait: lengths by width / 1920, heights by height / 1920.
        QTest::newRow("1080 x 1920") << QSize(1080, 1920) << QRect(1047, 1770, 33, 33)
                                     << QRect(QPoint(1047, 0), QPoint(1047, 1860)) << QRect(815, 1759, 247, 39);
    }
    void placement()
    {
        QFETCH(QSize, screen);
        ScreenScale::setScreensForTest({QRect(QPoint(0, 0), screen)});
        DrawSuspendBall ball(boardTestRecord(1));
        QTEST(ball.geometry(), "geometry");
        QTEST(ball.dragBounds(), "dragBounds");
        QCOMPARE(int(ball.windowFlags()), 0x4080b);
        QVERIFY(ball.testAttribute(Qt::WA_TranslucentBackground));
        // Its bar stands where the board bar would, and stays hidden.
        QTEST(ball.desktopBar()->geometry(), "barGeometry");
        QCOMPARE(int(ball.desktopBar()->windowFlags()), 0x4080b);
        QVERIFY(!ball.isDesktopBarVisible());
    }

    // A click opens the board even when the hand moved the pointer a little;
    // only a movement beyond the desktop's drag distance is a drag, which
    // moves the ball along the right edge and opens nothing.
    void clickOrDrag_data()
    {
        const int d = QApplication::startDragDistance();
        QTest::addColumn<QPoint>("movement");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QPoint>("finalPos");
        QTest::newRow("still") << QPoint(0, 0) << true << QPoint(1860, 930);
        QTest::newRow("1 px jitter") << QPoint(1, -1) << true << QPoint(1860, 930);
        QTest::newRow("at the drag distance") << QPoint(0, -d) << true << QPoint(1860, 930);
        QTest::newRow("drag up") << QPoint(0, -(d + 100)) << false << QPoint(1860, 930 - d - 100);
        QTest::newRow("past the top") << QPoint(0, -5000) << false << QPoint(1860, 0);
        QTest::newRow("past the bottom") << QPoint(0, 5000) << false << QPoint(1860, 1020);
        QTest::newRow("sideways stays docked") << QPoint(-300, 40) << false << QPoint(1860, 970);
    }
    void clickOrDrag()
    {
        QFETCH(QPoint, movement);
        ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});
        DrawSuspendBall ball(boardTestRecord(1));
        ball.show();
        QSignalSpy opened(&ball, &DrawSuspendBall::signalLocalShowDraw);
        const QPoint press = ball.pos() + QPoint(30, 30);
        mouseAt(&ball, QEvent::MouseButtonPress, Qt::LeftButton, press);
        // The pointer goes there in small steps, as a hand moves it.
        const int steps = 10;
        for (int i = 1; i <= steps; ++i)
            mouseAt(&ball, QEvent::MouseMove, Qt::LeftButton, press + movement * i / steps);
        mouseAt(&ball, QEvent::MouseButtonRelease, Qt::LeftButton, press + movement);
        QFETCH(bool, opens);
        QCOMPARE(opened.count(), opens ? 1 : 0);
        if (opens)
            QCOMPARE(opened.first().first().toBool(), true);
        QCOMPARE(ball.isVisible(), !opens);
        QTEST(ball.pos(), "finalPos");
    }

    // A window manager may place the ball by its own rule as it maps it
    // (openbox under load put it in the top left corner): the ball goes back
    // to its place at the edge, or to where it was dragged, once per showing.
    void windowManagerPlacementIsUndone()
    {
        ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});
        DrawSuspendBall ball(boardTestRecord(1));
        ball.show();
        ball.move(0, 0); // as the window manager would
        QTRY_COMPARE(ball.pos(), QPoint(1860, 930));
        ball.move(0, 0); // a manager that insists is not fought
        QCOMPARE(ball.pos(), QPoint(0, 0));

        ball.hide();
        ball.show();
        QTRY_COMPARE(ball.pos(), QPoint(1860, 930));
        const QPoint at = ball.pos() + QPoint(30, 30);
        mouseAt(&ball, QEvent::MouseButtonPress, Qt::LeftButton, at);
        mouseAt(&ball, QEvent::MouseMove, Qt::LeftButton, at - QPoint(0, 300));
        mouseAt(&ball, QEvent::MouseButtonRelease, Qt::LeftButton, at - QPoint(0, 300));
        QCOMPARE(ball.pos(), QPoint(1860, 630));
        ball.hide();
        ball.show();
        ball.move(0, 0);
        QTRY_COMPARE(ball.pos(), QPoint(1860, 630));
    }

    // A right-button click opens the board too, unless the last left press
    // on the ball was a drag.
    void rightClick()
    {
        ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});
        DrawSuspendBall ball(boardTestRecord(1));
        ball.show();
        QSignalSpy opened(&ball, &DrawSuspendBall::signalLocalShowDraw);
        const QPoint at = ball.pos() + QPoint(30, 30);
        mouseAt(&ball, QEvent::MouseButtonPress, Qt::RightButton, at);
        mouseAt(&ball, QEvent::MouseButtonRelease, Qt::RightButton, at);
        QCOMPARE(opened.count(), 1);

        ball.show();
        mouseAt(&ball, QEvent::MouseButtonPress, Qt::LeftButton, at);
        mouseAt(&ball, QEvent::MouseMove, Qt::LeftButton, at - QPoint(0, 200));
        mouseAt(&ball, QEvent::MouseButtonRelease, Qt::LeftButton, at - QPoint(0, 200));
        mouseAt(&ball, QEvent::MouseButtonPress, Qt::RightButton, at);
        mouseAt(&ball, QEvent::MouseButtonRelease, Qt::RightButton, at);
        QCOMPARE(opened.count(), 1);
        QVERIFY(ball.isVisible());
    }

    void showSuspendBall_data()
    {
        QTest::addColumn<int>("annotatorPen");
        QTest::addColumn<bool>("visibleBefore");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("visibleAfter");
        QTest::addColumn<int>("hideRequests");
        QTest::newRow("1 show") << 1 << false << true << true << 0;
        QTest::newRow("1 hide") << 1 << true << false << false << 0;
        QTest::newRow("2 show") << 2 << false << true << true << 0;
        QTest::newRow("0 show keeps hidden") << 0 << false << true << false << 1;
        QTest::newRow("0 show keeps shown") << 0 << true << true << true << 1;
        QTest::newRow("0 hide") << 0 << true << false << false << 1;
    }
    void showSuspendBall()
    {
        QFETCH(int, annotatorPen);
        QFETCH(bool, visibleBefore);
        DrawSuspendBall ball(boardTestRecord(annotatorPen));
        ball.setVisible(visibleBefore);
        ball.desktopBar()->show();
        QSignalSpy hideRequests(&ball, &DrawSuspendBall::allTollBarHidden);
        QFETCH(bool, show);
        ball.showSuspendBall(show);
        QTEST(ball.isVisible(), "visibleAfter");
        QTEST(hideRequests.count(), "hideRequests");
        if (annotatorPen == 0)
            QVERIFY(!ball.isDesktopBarVisible());
    }

    // The desktop bar's buttons: draw asks for the board, close brings the
    // ball back, save hides ball and bar and shows the ball after the save.
    void desktopBar()
    {
        DrawSuspendBall ball(boardTestRecord(1));
        QSignalSpy opened(&ball, &DrawSuspendBall::signalLocalShowDraw);
        DrawDesktopToolBar *bar = ball.desktopBar();
        bar->show();
        QTest::mouseClick(bar->drawButton(), Qt::LeftButton);
        QCOMPARE(opened.count(), 1);
        QVERIFY(!bar->isVisible());
        bar->show();
        QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
        QVERIFY(ball.isVisible());
        QVERIFY(!bar->isVisible());
        bool ballHiddenAtGrab = false;
        ball.desktopExport()->setScreenGrabber([&](const QRect &) {
            ballHiddenAtGrab = !ball.isVisible() && !bar->isVisible();
            QImage screen(64, 64, QImage::Format_RGB32);
            screen.fill(Qt::white);
            return screen;
        });
        ball.desktopExport()->setChooser([](QWidget *, const QString &, const QString &, const QString &) {
            return QString();
        });
        QSignalSpy finished(ball.desktopExport(), &BoardImageExport::finished);
        bar->show();
        QTest::mouseClick(bar->saveButton(), Qt::LeftButton);
        QVERIFY(!ball.isVisible());
        QVERIFY(!bar->isVisible());
        QTRY_COMPARE(finished.count(), 1);
        QVERIFY(ballHiddenAtGrab);
        QVERIFY(ball.isVisible());
    }
};

QTEST_MAIN(tst_DrawSuspendBall)
#include "tst_DrawSuspendBall.moc"
