/*
 * Drives the board window through the signals, buttons and calls that reach it in use, then checks
 * its geometry, pen, visibility, ink and the number of close signals. The tests replace the real
 * screen with one of their own before they build the window, because the window takes its geometry
 * from that screen; cleanup takes the replacement away. The window supplies its own canvas and
 * control strip, so the tests reach both through it and watch how an action on one shows in the
 * others.
 */
#include "board/DrawControlSimpleDialog.h"
#include "board/DrawControlSimpleDialogTool.h"
#include "board/DrawWindow.h"
#include "board/ScribbleArea.h"
#include "widgets/ScreenScale.h"

#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Compares pixel by pixel with the canvas background and stops at the first that differs, so a
// single stray pixel counts as ink. An empty image has none.
bool hasInk(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != ScribbleArea::kBackground)
                return true;
    return false;
}

// A click: press and release at one point.
void dot(ScribbleArea *area, QPoint at)
{
    QTest::mousePress(area, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(area, Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace

class tst_DrawWindow : public QObject
{
    Q_OBJECT

private slots:
    // Registers the resource collection before a window loads pictures from it; Qt does not do
    // this by itself when the collection is linked in from a static library.
    void initTestCase() { Q_INIT_RESOURCE(res); }
    // Runs after each data row too, even a failed one, so a pretended screen cannot leak into the
    // next.
    void cleanup() { ScreenScale::setScreensForTest({}); }

    void geometryAndOpening_data();
    void geometryAndOpening();
    void stripSteersTheCanvas_data();
    void stripSteersTheCanvas();
    void closePaths();
    void keysAndCloseRequestsAreRefused();
};

void tst_DrawWindow::geometryAndOpening_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("stripPos");   // (50, 0.9 x the screen's free height)
    QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080) << QPoint(50, 972);
    // 0.9 x 768 is 691.2, and the strip lands on the whole pixel 691. The other two heights give
    // whole numbers, 972 and 1728.
    QTest::newRow("1366 x 768") << QRect(0, 0, 1366, 768) << QPoint(50, 691);
    QTest::newRow("portrait 1080 x 1920") << QRect(0, 0, 1080, 1920) << QPoint(50, 1728);
}

void tst_DrawWindow::geometryAndOpening()
{
    QFETCH(QRect, screen);
    QFETCH(QPoint, stripPos);
    ScreenScale::setScreensForTest({screen});
    DrawWindow window;
    QCOMPARE(window.geometry(), screen);
    const Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // Masking lets the window carry further flags. The result is compared with the whole set
    // because Qt::Tool consists of several bits, and a non-zero result could come from just one of
    // them.
    QCOMPARE(window.windowFlags() & flags, flags);
    QVERIFY(window.testAttribute(Qt::WA_TranslucentBackground));
    QCOMPARE(window.centralWidget(), window.canvas());
    // The hot spot is the pixel of the cursor picture that marks the pointed position: here the
    // leftmost column, 17 rows down.
    QCOMPARE(window.cursor().hotSpot(), QPoint(0, 17));
    QVERIFY(!window.cursor().pixmap().isNull());
    QVERIFY(window.isHidden());
    QVERIFY(window.controlDialog()->isHidden());

    window.open_click();
    QVERIFY(window.isVisible());
    QVERIFY(window.controlDialog()->isVisible());
    QCOMPARE(window.controlDialog()->pos(), stripPos);
    QCOMPARE(window.canvas()->size(), screen.size());

    // Opening again leaves a strip the user has moved where it is.
    window.controlDialog()->move(400, 300);
    window.open_click();
    QCOMPARE(window.controlDialog()->pos(), QPoint(400, 300));
}

void tst_DrawWindow::stripSteersTheCanvas_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<int>("width");
    QTest::addColumn<QColor>("expectedColor");
    QTest::addColumn<int>("expectedWidth");
    QTest::newRow("palette blue, width 13") << QColor(Qt::blue) << 13 << QColor(Qt::blue) << 13;
    // An invalid colour must end as red, and the widths 0 and -1 as 3. The window is new for each
    // row, so this holds whether the board keeps its starting values or falls back to fixed ones.
    QTest::newRow("invalid colour, width 0") << QColor() << 0 << QColor(Qt::red) << 3;
    QTest::newRow("green, width -1") << QColor(0, 128, 0) << -1 << QColor(0, 128, 0) << 3;
}

void tst_DrawWindow::stripSteersTheCanvas()
{
    QFETCH(QColor, color);
    QFETCH(int, width);
    QFETCH(QColor, expectedColor);
    QFETCH(int, expectedWidth);
    ScreenScale::setScreensForTest({QRect(0, 0, 400, 300)});
    DrawWindow window;
    DrawControlSimpleDialog *strip = window.controlDialog();
    // Emitting the strip's signals directly tests the connection to the canvas without the picker,
    // and the board need not be shown for it.
    emit strip->SignalColor(color);
    emit strip->SignalValue(width);
    QCOMPARE(window.canvas()->penColor(), expectedColor);
    QCOMPARE(window.canvas()->penWidth(), expectedWidth);
}

void tst_DrawWindow::closePaths()
{
    ScreenScale::setScreensForTest({QRect(0, 0, 400, 300)});
    DrawWindow window;
    // The spy is not reset between the steps, so the counts below add up: 1 after the hide button,
    // 2 after Close_All, and still 2 after the quiet close.
    QSignalSpy closed(&window, &DrawWindow::signalClose);
    DrawControlSimpleDialog *strip = window.controlDialog();

    // The strip's clear button clears the ink while the board is shown.
    window.open_click();
    dot(window.canvas(), QPoint(20, 20));
    QVERIFY(hasInk(window.canvas()->image()));
    strip->clearButton()->click();
    QVERIFY(!hasInk(window.canvas()->image()));

    // The strip's hide button: strip, picker and board hidden, ink gone.
    dot(window.canvas(), QPoint(20, 20));
    // Opens the picker first, so that the hide button has a third window to take down.
    strip->penButton()->click();
    strip->hideButton()->click();
    QVERIFY(window.isHidden());
    QVERIFY(strip->isHidden());
    QVERIFY(strip->picker()->isHidden());
    // The canvas image can be read while the board is hidden, so this proves that the ink was
    // erased and not merely put out of sight.
    QVERIFY(!hasInk(window.canvas()->image()));
    QCOMPARE(closed.count(), 1);

    // Close_All hides a shown strip too.
    window.open_click();
    dot(window.canvas(), QPoint(30, 30));
    window.Close_All();
    QVERIFY(window.isHidden());
    QVERIFY(strip->isHidden());
    QVERIFY(!hasInk(window.canvas()->image()));
    QCOMPARE(closed.count(), 2);

    // The quiet close says nothing.
    window.open_click();
    window.closeQuietly();
    QVERIFY(window.isHidden());
    QVERIFY(strip->isHidden());
    QCOMPARE(closed.count(), 2);
}

void tst_DrawWindow::keysAndCloseRequestsAreRefused()
{
    ScreenScale::setScreensForTest({QRect(0, 0, 400, 300)});
    DrawWindow window;
    QSignalSpy closed(&window, &DrawWindow::signalClose);
    window.open_click();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(&window, Qt::Key_Escape);
    // The key goes straight to the widget and no window manager sees it, so this covers the
    // board's own handling of Alt+F4. The close() below stands for a close request: it returns
    // false when the window refuses the close event.
    QTest::keyClick(&window, Qt::Key_F4, Qt::AltModifier);
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QCOMPARE(closed.count(), 0);
}

QTEST_MAIN(tst_DrawWindow)
#include "tst_DrawWindow.moc"
