// QAnimationStackedWidget: the slide to the next page, timed page turning
// and mouse swipes.
#include "widgets/QAnimationStackedWidget.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Each page gets its own opaque colour so that a grabbed frame shows which page was painted where:
// page 0 is red, page 1 green. The colours repeat after five, so page 5 would be red again. The
// stack takes ownership of the labels, and the first one added becomes the current page.
void addPages(QStackedWidget &stack, int count)
{
    static const char *const colours[] = {"#D32F2F", "#388E3C", "#1976D2", "#FBC02D", "#7B1FA2"};
    for (int i = 0; i < count; ++i) {
        QLabel *page = new QLabel(QString::number(i));
        page->setAutoFillBackground(true);
        page->setStyleSheet(QStringLiteral("background:%1;").arg(QLatin1String(colours[i % 5])));
        stack.addWidget(page);
    }
}

// Delivers the two events synchronously and straight to `w`, so the stack need not be shown and
// the result can be checked on return. No move event is sent in between: the swipe is known only
// by the distance from press to release, `toX - fromX`, at a constant height.
void swipe(QWidget *w, int fromX, int toX)
{
    const QPoint from(fromX, 20);
    const QPoint to(toX, 20);
    QMouseEvent press(QEvent::MouseButtonPress, from, w->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // The buttons argument is the state after the event, hence NoButton on a release.
    QMouseEvent release(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

} // namespace

class tst_QAnimationStackedWidget : public QObject
{
    Q_OBJECT
private slots:
    void slidesToFollowingPage_data();
    void slidesToFollowingPage();
    void nextDuringSlideIsIgnored();
    void paintsBothPagesDuringSlide();
    void changeCurrentIndex();
    void nextWithoutPages();
    void timedTurning();
    void intervalChangeKeepsOneConnection();
    void swipes_data();
    void swipes();
    void swipeRestartsTimer();
};

void tst_QAnimationStackedWidget::slidesToFollowingPage_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("expected");
    QTest::newRow("0 of 3") << 3 << 0 << 1;
    // The page after the last is the first: 2 + 1 reaches the count of 3 and becomes 0. A single
    // page follows itself, and the slide must still run and finish.
    QTest::newRow("last of 3 wraps") << 3 << 2 << 0;
    QTest::newRow("single page") << 1 << 0 << 0;
}

void tst_QAnimationStackedWidget::slidesToFollowingPage()
{
    QFETCH(int, pages);
    QFETCH(int, current);
    QFETCH(int, expected);
    QAnimationStackedWidget stack;
    addPages(stack, pages);
    stack.resize(200, 100);
    stack.setCurrentIndex(current);
    stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stack));
    // The spy has to exist before next() starts the slide, or a finish could go uncounted.
    QSignalSpy finished(stack.animation(), &QAbstractAnimation::finished);
    stack.next();
    QVERIFY(stack.isAnimating());
    // The outgoing page is hidden as soon as the slide starts. With a single page this is also the
    // incoming one, so the visibility check at the end proves that it is shown again.
    QVERIFY(!stack.widget(current)->isVisible());
    // The animated value runs from the stack's width down to 0, so 200 here depends on the resize
    // above.
    QCOMPARE(stack.animation()->startValue().toInt(), 200);
    QCOMPARE(stack.animation()->endValue().toInt(), 0);
    QCOMPARE(stack.animation()->duration(), 400);
    QCOMPARE(stack.animation()->easingCurve().type(), QEasingCurve::OutBounce);
    QVERIFY(finished.wait(5000));
    QVERIFY(!stack.isAnimating());
    QCOMPARE(stack.currentIndex(), expected);
    QVERIFY(stack.currentWidget()->isVisible());
}

// The three calls follow each other without the event loop running, so the second and third meet a
// slide still in progress. Were they queued, three steps over three pages would end on page 0
// instead of 1, with more than one finish.
void tst_QAnimationStackedWidget::nextDuringSlideIsIgnored()
{
    QAnimationStackedWidget stack;
    addPages(stack, 3);
    stack.show();
    QSignalSpy finished(stack.animation(), &QAbstractAnimation::finished);
    stack.next();
    stack.next();
    stack.next();
    QVERIFY(finished.wait(5000));
    QCOMPARE(stack.currentIndex(), 1);
    QCOMPARE(finished.count(), 1);
}

void tst_QAnimationStackedWidget::paintsBothPagesDuringSlide()
{
    QAnimationStackedWidget stack;
    addPages(stack, 2);
    stack.resize(200, 100);
    stack.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stack));
    stack.next();
    // Pausing keeps the animation's own clock from replacing the value set by hand below.
    stack.animation()->pause();
    // Half way: the old page (red) on the left, the new one (green) on the right.
    stack.valueChanged_slot(QVariant(100));
    // At 100 of 200 the seam lies in the middle, and the sampled columns 20 and 180 are well to
    // either side of it.
    const QImage frame = stack.grab().toImage();
    QCOMPARE(frame.pixelColor(20, 50), QColor("#D32F2F"));
    QCOMPARE(frame.pixelColor(180, 50), QColor("#388E3C"));
    // Stopping half way does not emit finished, so the step that makes the new page current is
    // called directly.
    stack.animation()->stop();
    stack.animationFinished();
    QCOMPARE(stack.currentIndex(), 1);
}

void tst_QAnimationStackedWidget::changeCurrentIndex()
{
    QAnimationStackedWidget stack;
    addPages(stack, 4);
    stack.show();
    QSignalSpy finished(stack.animation(), &QAbstractAnimation::finished);
    // The call jumps to the given page at once and then slides on to the one after it: 1
    // immediately, 2 when the slide ends.
    stack.ChangeCurrentIndex(1);
    QCOMPARE(stack.currentIndex(), 1);
    QVERIFY(finished.wait(5000));
    QCOMPARE(stack.currentIndex(), 2);
}

// An empty QStackedWidget has the current index -1. Any step computed from the page count must
// cope with a count of 0, whether it comes from next(), the timer or forward().
void tst_QAnimationStackedWidget::nextWithoutPages()
{
    QAnimationStackedWidget stack;
    stack.next();
    QVERIFY(!stack.isAnimating());
    stack.setIntervalChange(10);
    QTest::qWait(50); // the timer fires on no pages; nothing may break
    QCOMPARE(stack.currentIndex(), -1);
    stack.forward();
}

void tst_QAnimationStackedWidget::timedTurning()
{
    QAnimationStackedWidget stack;
    addPages(stack, 3);
    stack.setIntervalChange();
    QCOMPARE(stack.pageTimer()->interval(), 10000);
    QVERIFY(stack.pageTimer()->isActive());
    stack.setIntervalChange(20);
    // No events are processed between starting the timer and creating the spy, so the first turn
    // is not missed.
    QSignalSpy changed(&stack, &QStackedWidget::currentChanged);
    // More than three turns may happen before the condition is polled again, so the count is a
    // lower bound and only the first three are compared.
    QTRY_VERIFY_WITH_TIMEOUT(changed.count() >= 3, 10000);
    stack.pageTimer()->stop();
    // One page per timeout, without a slide, round to the first after the last.
    QCOMPARE(changed.at(0).at(0).toInt(), 1);
    QCOMPARE(changed.at(1).at(0).toInt(), 2);
    QCOMPARE(changed.at(2).at(0).toInt(), 0);
    QVERIFY(!stack.isAnimating());
}

void tst_QAnimationStackedWidget::intervalChangeKeepsOneConnection()
{
    QAnimationStackedWidget stack;
    addPages(stack, 5);
    // A minute is long enough that the real timer does not fire during the test; the only timeout
    // is the one invoked by hand. With one connection per call, three turns would lead to page 3.
    stack.setIntervalChange(60000);
    stack.setIntervalChange(60000);
    stack.setIntervalChange(60000);
    QSignalSpy changed(&stack, &QStackedWidget::currentChanged);
    // One timeout turns exactly one page, however often the interval was set.
    QMetaObject::invokeMethod(stack.pageTimer(), "timeout", Qt::DirectConnection);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(stack.currentIndex(), 1);
}

// The threshold lies between 5 and 6 pixels: 5 turns nothing in either direction, 6 does.
// Rightward goes back and leftward goes on. Unlike next(), a swipe does not wrap: page 0 and the
// last page stay put.
void tst_QAnimationStackedWidget::swipes_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("dx");
    QTest::addColumn<int>("expected");
    QTest::newRow("right 6 on page 1") << 3 << 1 << 6 << 0;
    QTest::newRow("right 5 on page 1") << 3 << 1 << 5 << 1;
    QTest::newRow("left 6 on page 1") << 3 << 1 << -6 << 2;
    QTest::newRow("left 5 on page 1") << 3 << 1 << -5 << 1;
    QTest::newRow("right on page 3") << 5 << 3 << 30 << 3;
    QTest::newRow("right on page 2") << 5 << 2 << 30 << 1;
    QTest::newRow("right on page 0") << 3 << 0 << 30 << 0;
    QTest::newRow("left on the last page") << 3 << 2 << -30 << 2;
}

void tst_QAnimationStackedWidget::swipes()
{
    QFETCH(int, pages);
    QFETCH(int, current);
    QFETCH(int, dx);
    QFETCH(int, expected);
    QAnimationStackedWidget stack;
    addPages(stack, pages);
    stack.resize(200, 100);
    stack.setCurrentIndex(current);
    // The index is compared right after the swipe, without waiting, so a swipe has to turn the
    // page directly and not by a slide.
    swipe(&stack, 100, 100 + dx);
    QCOMPARE(stack.currentIndex(), expected);
}

void tst_QAnimationStackedWidget::swipeRestartsTimer()
{
    QAnimationStackedWidget stack;
    addPages(stack, 3);
    stack.resize(200, 100);
    stack.setIntervalChange(60000);
    // Stopped by hand so that an active timer afterwards can only have been started by the swipe.
    stack.pageTimer()->stop();
    // On page 0 a rightward swipe turns nothing but restarts the countdown.
    swipe(&stack, 100, 150);
    QCOMPARE(stack.currentIndex(), 0);
    QVERIFY(stack.pageTimer()->isActive());

    // A stack whose timer was never set up keeps it idle.
    QAnimationStackedWidget idle;
    addPages(idle, 3);
    swipe(&idle, 100, 50);
    QCOMPARE(idle.currentIndex(), 1);
    QVERIFY(!idle.pageTimer()->isActive());
}

QTEST_MAIN(tst_QAnimationStackedWidget)
#include "tst_QAnimationStackedWidget.moc"
