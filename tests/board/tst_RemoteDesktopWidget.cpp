/*
 * Checks the panel at the right screen edge, the tab that opens it, the strip that slides in, and
 * the numeric hints by which strip and panel talk. A hint is a number sent when a strip button is
 * clicked; the panel answers it by sliding the strip out, hiding itself or passing a drawing
 * signal on. The panel also obeys the global annotatorPen value, which outlives a test, so init
 * sets it to 1 before each one. Most checks start from openStrip, which shows the panel, clicks
 * the tab and waits for the slide to end.
 */
#include "app/GlobalVarStorage.h"
#include "board/RemoteDesktopToolBar.h"
#include "board/RemoteDesktopWidget.h"
#include "board/RemoteDrawToolBar.h"
#include "widgets/ScreenScale.h"

#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Kept outside any function because a Qt message handler is a plain function and cannot carry data
// of its own.
QStringList g_messages;

// Takes in messages of every type and category and passes none on, so nothing is printed while it
// is installed.
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

// Writes to the program-wide storage that the panel consults when it is shown, so call it before
// showWindow.
void setAnnotatorPen(int value)
{
    GlobalVarStorage::instance()->getGlobalVar()->values->annotatorPen = value;
}

// A panel shown with its strip slid in.
void openStrip(RemoteDesktopWidget &panel)
{
    // Must come before the click on the tab, which starts the slide; the short duration keeps the
    // wait below brief.
    panel.setSlideDuration(20);
    panel.showWindow(true);
    // A failed check in a helper leaves just the helper. The calling test goes on, though it is
    // already marked as failed.
    QVERIFY(panel.isVisible());
    panel.arrowTab()->click();
    QVERIFY(panel.arrowTab()->isHidden());
    QVERIFY(panel.toolBar()->isVisible());
    QTRY_COMPARE(panel.toolBar()->pos(), panel.shownPos());
}

// Both strips offer the same buttons, signal and hint method without the test needing a common
// base class, so one template holds them to the same behaviour.
template <typename Strip>
void checkStripHints()
{
    Strip strip;
    strip.show();
    QSignalSpy hints(&strip, &Strip::onMenuClicked);
    // The draw button is a toggle: the first click reports drawing on and the second drawing off,
    // so four clicks give four different hints.
    strip.drawButton()->click();
    strip.drawButton()->click();
    strip.clearButton()->click();
    strip.closeButton()->click();
    QCOMPARE(hints.count(), 4);
    const QList<int> expected = {kMenuDrawOn, kMenuDrawOff, kMenuClearDrawing, kMenuCloseStrip};
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(hints.at(i).first().toInt(), expected.at(i));

    // Every showing starts unchecked.
    strip.drawButton()->click();
    QVERIFY(strip.drawButton()->isChecked());
    strip.hide();
    strip.show();
    QVERIFY(!strip.drawButton()->isChecked());

    // Hints mirrored on the draw button, without a signal.
    strip.setMenuHint(kMenuDrawOn);
    QVERIFY(strip.drawButton()->isChecked());
    strip.setMenuHint(kMenuClearDrawing);
    // A hint that does not concern drawing leaves the button as it was.
    QVERIFY(strip.drawButton()->isChecked());
    strip.setMenuHint(kMenuDrawOff);
    QVERIFY(!strip.drawButton()->isChecked());
    // The fifth hint came from the single click before the strip was hidden. Neither the reset on
    // showing nor the three mirrored hints added one; an echo here could send hints back and forth
    // between two sides.
    QCOMPARE(hints.count(), 5);

    QCOMPARE(strip.minimumSize(), QSize(75, 268));
    QCOMPARE(strip.windowTitle(), QStringLiteral("Form"));
}

} // namespace

class tst_RemoteDesktopWidget : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row as well, so a row that sets 0 or 2 does not affect the next.
    void init() { setAnnotatorPen(1); }
    void cleanup() { ScreenScale::setScreensForTest({}); }

    void geometry_data();
    void geometry();
    void tabFollowsAnnotatorPen_data();
    void tabFollowsAnnotatorPen();
    void menuHints_data();
    void menuHints();
    void stripsTurnClicksIntoHints();
};

void tst_RemoteDesktopWidget::geometry_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<QPoint>("panelPos");
    QTest::addColumn<QSize>("strip");
    QTest::addColumn<QPoint>("hidden");
    QTest::addColumn<QPoint>("shown");
    QTest::addColumn<QRect>("tab");
    QTest::addColumn<bool>("scaleLogged");
    // Against the right edge, centred vertically; scaled only beyond 1920.
    QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080) << QSize(80, 250) << QPoint(1840, 415)
                                 << QSize(75, 200) << QPoint(80, 25) << QPoint(5, 25) << QRect(35, 76, 45, 99)
                                 << false;
    QTest::newRow("1366 x 768") << QRect(0, 0, 1366, 768) << QSize(80, 250) << QPoint(1286, 259)
                                << QSize(75, 200) << QPoint(80, 25) << QPoint(5, 25) << QRect(35, 76, 45, 99)
                                << false;
    QTest::newRow("portrait 1080 x 1920") << QRect(0, 0, 1080, 1920) << QSize(80, 250) << QPoint(1000, 835)
                                          << QSize(75, 200) << QPoint(80, 25) << QPoint(5, 25)
                                          << QRect(35, 76, 45, 99) << false;
    // The factor is 2560 / 1920 = 4/3, with fractions dropped: 80 x 250 becomes 106 x 333. The
    // panel stands at x = 2560 - 106 = 2454 and y = 720 - 166 = 554, using the whole half of 333.
    // The hidden strip starts at the panel's width, 106, and the shown one at 106 - 100 = 6, flush
    // with the right edge. The tab is centred by whole halves too: 166 - 66 = 100.
    QTest::newRow("2560 x 1440") << QRect(0, 0, 2560, 1440) << QSize(106, 333) << QPoint(2454, 554)
                                 << QSize(100, 266) << QPoint(106, 33) << QPoint(6, 33) << QRect(46, 100, 60, 132)
                                 << true;
}

void tst_RemoteDesktopWidget::geometry()
{
    QFETCH(QRect, screen);
    QFETCH(QSize, panel);
    QFETCH(QPoint, panelPos);
    QFETCH(QSize, strip);
    QFETCH(QPoint, hidden);
    QFETCH(QPoint, shown);
    QFETCH(QRect, tab);
    QFETCH(bool, scaleLogged);
    ScreenScale::setScreensForTest({screen});
    // Debug output of this category has to be on before the panel is built, or the scale message
    // would be dropped before it reaches the handler.
    QLoggingCategory::setFilterRules(QStringLiteral("client.board.debug=true"));
    g_messages.clear();
    // The handler is in place just while the constructor runs, so the collected messages stem from
    // there, and the former handler is back before the checks print anything.
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    RemoteDesktopWidget widget;
    qInstallMessageHandler(previous);
    QCOMPARE(!g_messages.filter(QStringLiteral("draw scale:")).isEmpty(), scaleLogged);

    const Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    QCOMPARE(widget.windowFlags() & flags, flags);
    QVERIFY(widget.testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(widget.isHidden());
    widget.showWindow(true);
    QCOMPARE(widget.size(), panel);
    QCOMPARE(widget.pos(), panelPos);
    QCOMPARE(widget.toolBar()->size(), strip);
    QCOMPARE(widget.hiddenPos(), hidden);
    QCOMPARE(widget.shownPos(), shown);
    QCOMPARE(widget.arrowTab()->geometry(), tab);
    // After showing, the panel offers the tab alone; the strip stays hidden until the tab is
    // clicked.
    QVERIFY(widget.toolBar()->isHidden());
    QVERIFY(widget.arrowTab()->isVisible());

    // The strip fits the panel's 200 (scaled) pixels, all three buttons in it.
    openStrip(widget);
    QCOMPARE(widget.toolBar()->geometry(), QRect(shown, strip));
    // bottom() is the last row inside the button, so a value below the height means that the
    // button ends within the strip.
    QVERIFY(widget.toolBar()->closeButton()->geometry().bottom() < strip.height());
    // Allows one pixel for rounding: a third of 200 is 66, so 65 is still enough. A button
    // squeezed by lack of room would fail.
    QVERIFY(widget.toolBar()->closeButton()->height() >= strip.height() / 3 - 1);
}

void tst_RemoteDesktopWidget::tabFollowsAnnotatorPen_data()
{
    QTest::addColumn<int>("annotatorPen");
    QTest::addColumn<bool>("tabBefore");
    QTest::addColumn<bool>("tabAfter");
    QTest::newRow("0 hides the tab") << 0 << true << false;
    QTest::newRow("1 shows the tab") << 1 << false << true;
    // The value 2 leaves the tab as it was, which takes two rows to show, one from each starting
    // state.
    QTest::newRow("2 leaves it hidden") << 2 << false << false;
    QTest::newRow("2 leaves it shown") << 2 << true << true;
}

void tst_RemoteDesktopWidget::tabFollowsAnnotatorPen()
{
    QFETCH(int, annotatorPen);
    QFETCH(bool, tabBefore);
    QFETCH(bool, tabAfter);
    setAnnotatorPen(annotatorPen);
    RemoteDesktopWidget widget;
    QSignalSpy shows(&widget, &RemoteDesktopWidget::showSignal);
    // Puts the tab into the state opposite to the expected one for 0 and 1, so that the change
    // must come from showWindow.
    tabBefore ? widget.showRightMenu() : widget.hideRightMenu();
    widget.showWindow(true);
    QVERIFY(widget.isVisible());
    QCOMPARE(widget.arrowTab()->isVisible(), tabAfter);
    widget.showWindow(false);
    QVERIFY(widget.isHidden());
    // Showing and hiding each send the signal once. The spy was already listening when the tab was
    // set up, so that step must send none.
    QCOMPARE(shows.count(), 2);
}

void tst_RemoteDesktopWidget::menuHints_data()
{
    QTest::addColumn<int>("hint");
    QTest::addColumn<bool>("panelVisible");
    QTest::addColumn<bool>("slidesOut");
    QTest::addColumn<QVariantList>("drawShow");
    QTest::addColumn<int>("clears");
    QTest::addColumn<bool>("tabVisible");
    // The hints are written as numbers here, so a change to the constants' values shows up as a
    // failure.
    QTest::newRow("4 close the strip") << 4 << true << true << QVariantList() << 0 << true;
    // Drawing on is the one hint that hides the whole panel; the strip slides out all the same,
    // ready for the next showing.
    QTest::newRow("8 drawing on") << 8 << false << true << QVariantList{true} << 0 << true;
    // The panel's show request brings the tab back ("annotatorPen" is 1).
    QTest::newRow("16 drawing off") << 16 << true << false << QVariantList{false} << 0 << true;
    // The strip stays in, and so the tab, hidden since openStrip clicked it, stays hidden.
    QTest::newRow("32 clear") << 32 << true << false << QVariantList() << 1 << false;
    QTest::newRow("64 unknown") << 64 << true << false << QVariantList() << 0 << false;
}

void tst_RemoteDesktopWidget::menuHints()
{
    QFETCH(int, hint);
    QFETCH(bool, panelVisible);
    QFETCH(bool, slidesOut);
    QFETCH(QVariantList, drawShow);
    QFETCH(int, clears);
    QFETCH(bool, tabVisible);
    RemoteDesktopWidget widget;
    openStrip(widget);
    QSignalSpy draw(&widget, &RemoteDesktopWidget::Signal_draw_show);
    QSignalSpy clear(&widget, &RemoteDesktopWidget::Signal_draw_clear);

    widget.onMenuClicked(hint);
    QCOMPARE(widget.isVisible(), panelVisible);
    // An empty list in the row means that no draw signal may be sent.
    QCOMPARE(draw.count(), drawShow.size());
    if (!drawShow.isEmpty())
        QCOMPARE(draw.first().first(), drawShow.first());
    QCOMPARE(clear.count(), clears);
    if (slidesOut) {
        // Slid out past the right edge; the tab comes back when it ends.
        QTRY_COMPARE(widget.toolBar()->pos(), widget.hiddenPos());
    } else {
        // Handles the events already waiting, so that a slide started by mistake has a chance to
        // move the strip before its position is checked.
        QCoreApplication::processEvents();
        QCOMPARE(widget.toolBar()->pos(), widget.shownPos());
    }
    // Asks for isHidden, not isVisible, because a child of a hidden panel is not visible even when
    // it was never hidden itself. In the row for hint 8 the panel is hidden, yet the tab must be
    // ready for its return.
    QTRY_COMPARE(!widget.arrowTab()->isHidden(), tabVisible);
}

void tst_RemoteDesktopWidget::stripsTurnClicksIntoHints()
{
    checkStripHints<RemoteDesktopToolBar>();
    checkStripHints<RemoteDrawToolBar>();
}

QTEST_MAIN(tst_RemoteDesktopWidget)
#include "tst_RemoteDesktopWidget.moc"
