// Where the board's windows end up on a real X server with a window manager:
// the board covers the screen, its bars sit at their places, and the
// pen-style bar and the ball (windows of their own) stand where they asked
// to. Run at several Xvfb screen sizes, at scale 2 (logically 1920 x 1080),
// and on two monitors side by side with the primary one on the right, where
// every window belongs on the primary monitor.
#include "board/DrawBoardToolBar.h"
#include "board/DrawEraserToolBar.h"
#include "board/DrawPenStyleToolBar.h"
#include "board/DrawSuspendBall.h"
#include "board/RemoteDrawWindow.h"
#include "board/BoardScale.h"
#include "tests/board/BoardTestRecord.h"
#include "tests/support/TwoMonitors.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

class tst_BoardPlacement : public QObject
{
    Q_OBJECT

private slots:
    void placement()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server");
        struct Expected
        {
            QSize screen;
            QRect boardBar;
            QRect eraserBar;
            QRect penBar;
            QRect ball;
        };
        const Expected table[] = {
            {{1920, 1080}, {1448, 919, 440, 70}, {1492, 849, 150, 60}, {1448, 654, 256, 250}, {1860, 930, 60, 60}},
            {{1366, 768}, {1031, 653, 313, 49}, {1062, 603, 106, 42}, {1031, 465, 182, 177}, {1324, 661, 42, 42}},
            {{1080, 1920}, {815, 1759, 247, 39}, {840, 1689, 84, 33}, {815, 1494, 144, 140}, {1047, 1770, 33, 33}},
        };
        // The two-monitor run: everything on the primary monitor, on the right.
        const QRect primary = TwoMonitors::inPlace()
            ? TwoMonitors::primary()
            : QRect(QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size());
        QCOMPARE(boardScreenGeometry(), primary);
        const QSize screen = primary.size();
        const QPoint corner = primary.topLeft();
        const Expected *expected = nullptr;
        for (const Expected &row : table)
            if (row.screen == screen)
                expected = &row;
        QVERIFY2(expected, qPrintable(QStringLiteral("no row for a %1 x %2 screen").arg(screen.width()).arg(screen.height())));

        const QSharedPointer<GlobalVar> record = boardTestRecord(1);
        DrawSuspendBall ball(record);
        RemoteDrawWindow::Options options;
        options.settings = record;
        options.ball = &ball;
        RemoteDrawWindow board(options);
        board.LocalShowDrawBoard(true);
        QVERIFY(QTest::qWaitForWindowExposed(&board));
        QTRY_COMPARE(board.geometry(), primary);
        // The bars are children of the board; the pen-style bar and the
        // ball are windows of their own, placed on the desktop.
        QCOMPARE(board.boardBar()->geometry(), expected->boardBar);
        board.boardBar()->eraserButton()->click();
        QCOMPARE(board.eraserBar()->geometry(), expected->eraserBar);
        board.boardBar()->penButton()->click();
        QVERIFY(QTest::qWaitForWindowExposed(board.penStyleBar()));
        QTRY_COMPARE(board.penStyleBar()->geometry(), expected->penBar.translated(corner));

        board.boardBar()->closeButton()->click();
        QVERIFY(QTest::qWaitForWindowExposed(&ball));
        QTRY_COMPARE(ball.geometry(), expected->ball.translated(corner));
        // A drag keeps it on the primary monitor's right edge.
        QCOMPARE(ball.dragBounds().left(), expected->ball.left() + corner.x());
        QCOMPARE(ball.dragBounds().top(), corner.y());
        QVERIFY(!board.isVisible());
    }
};

QTEST_MAIN(tst_BoardPlacement)
#include "tst_BoardPlacement.moc"
