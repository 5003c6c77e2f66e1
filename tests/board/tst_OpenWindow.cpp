/*
 * Checks a small square window whose button serves both as a click target and as a drag handle.
 * Its side follows the screen width, the time between press and release decides whether a click is
 * reported, and a move with the left button held carries the window along. The click test feeds
 * the window its own clock, so the limit is checked to the tick without waiting.
 */
#include "board/OpenWindow.h"
#include "widgets/ScreenScale.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Takes the changed button, the held buttons and both positions separately, so a test can describe
// states such as two buttons held during a move. For a move the changed button is Qt::NoButton.
void mouse(QWidget *w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons buttons, QPoint pos,
           QPoint global)
{
    QMouseEvent event(type, pos, global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &event);
}

} // namespace

class tst_OpenWindow : public QObject
{
    Q_OBJECT

private slots:
    // Gives the next row or test the real screen back.
    void cleanup() { ScreenScale::setScreensForTest({}); }

    void sizeAndFlags_data();
    void sizeAndFlags();
    void clickThreshold_data();
    void clickThreshold();
    void dragMovesTheWindow();
};

void tst_OpenWindow::sizeAndFlags_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<int>("side");
    // A quarter of the width, at least 400, times 0.11.
    QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 52;
    // A quarter of 1366 is 341, below the minimum, so 400 x 0.11 = 44 applies, as for the portrait
    // screen. The wider ones use their own quarter and drop the fraction: 480 x 0.11 = 52.8 gives
    // 52, and 640 x 0.11 = 70.4 gives 70.
    QTest::newRow("1366 x 768") << QSize(1366, 768) << 44;
    QTest::newRow("portrait 1080 x 1920") << QSize(1080, 1920) << 44;
    QTest::newRow("2560 x 1440") << QSize(2560, 1440) << 70;
}

void tst_OpenWindow::sizeAndFlags()
{
    QFETCH(QSize, screen);
    QFETCH(int, side);
    ScreenScale::setScreensForTest({QRect(QPoint(0, 0), screen)});
    OpenWindow window;
    QCOMPARE(window.size(), QSize(side, side));
    // Equal minimum and maximum sizes mean that the window cannot be resized.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    const Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    QCOMPARE(window.windowFlags() & flags, flags);
    QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(window.pushButton()->styleSheet().contains("image: url(:/res/open.png);"));
    QVERIFY(window.isHidden());
}

void tst_OpenWindow::clickThreshold_data()
{
    QTest::addColumn<quint32>("pressTick");
    QTest::addColumn<quint32>("releaseTick");
    QTest::addColumn<bool>("clicked");
    QTest::newRow("quick click") << 5000u << 5050u << true;
    QTest::newRow("200 ms") << 5000u << 5200u << true;
    // The limit itself still counts as a click; one tick more does not.
    QTest::newRow("201 ms: a drag") << 5000u << 5201u << false;
    QTest::newRow("held long") << 5000u << 9000u << false;
    // The 32-bit tick counter may pass zero during a press. Unsigned subtraction still gives the
    // time held: 0x50 - 0xFFFFFFF0 is 0x60, or 96, a click; in the next row 0x10 - 0xFFFFFF00 is
    // 0x110, or 272, too long.
    QTest::newRow("across the wrap, quick") << 0xFFFFFFF0u << 0x00000050u << true;
    QTest::newRow("across the wrap, held") << 0xFFFFFF00u << 0x00000010u << false;
}

void tst_OpenWindow::clickThreshold()
{
    QFETCH(quint32, pressTick);
    QFETCH(quint32, releaseTick);
    QFETCH(bool, clicked);
    OpenWindow window;
    quint32 now = pressTick;
    // The clock reads the local variable by reference, so changing it between press and release
    // sets the time held.
    window.setTickSource([&now] { return now; });
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(&window, &OpenWindow::SignalClick);

    QTest::mousePress(window.pushButton(), Qt::LeftButton);
    now = releaseTick;
    QTest::mouseRelease(window.pushButton(), Qt::LeftButton);
    QCOMPARE(clicks.count(), clicked ? 1 : 0);
    // A click also hides the window, while a long hold leaves it on the screen.
    QCOMPARE(window.isHidden(), clicked);
}

void tst_OpenWindow::dragMovesTheWindow()
{
    OpenWindow window;
    window.move(300, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPushButton *button = window.pushButton();
    const QPoint local(10, 10);
    const QPoint global = window.pos() + local;
    mouse(button, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, local, global);
    // The local position stays the same because the window follows the pointer; the movement is in
    // the global one. From (300, 200), a step of (120, -40) leads to (420, 160).
    mouse(button, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, local, global + QPoint(120, -40));
    QCOMPARE(window.pos(), QPoint(420, 160));
    // Another button held as well: not a drag.
    mouse(button, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton | Qt::RightButton, local,
          global + QPoint(500, 500));
    QCOMPARE(window.pos(), QPoint(420, 160));
}

QTEST_MAIN(tst_OpenWindow)
#include "tst_OpenWindow.moc"
