/*
 * Shows one page of a stack at a time and changes pages by a bouncing slide, a repeating timer or
 * a mouse swipe. A slide starts in next(), which hides the current page and runs the animation;
 * each new value triggers a repaint, and paintEvent draws strips of both pages from it. The slide
 * itself sets the current index only at its end, so until then the index still names the old page.
 * Timer and swipe switch pages at once, without the slide.
 */
#include "widgets/QAnimationStackedWidget.h"

#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPropertyAnimation>

QPoint QAnimationStackedWidget::s_pressPos;
QPoint QAnimationStackedWidget::s_releasePos;

namespace {

constexpr int kDefaultPageIntervalMs = 10000;
// A release this many pixels or fewer from the press is no swipe.
constexpr int kSwipeThresholdPx = 5;
// A rightward swipe goes back only from the first pages.
constexpr int kLastPageForBackSwipe = 2;

} // namespace

QAnimationStackedWidget::QAnimationStackedWidget(QWidget *parent) : QStackedWidget(parent)
{
    // The animation only produces values (the width still taken by the old
    // page); it sets no property of the widget.
    m_animation = new QPropertyAnimation(this, QByteArray(), this);
    m_animation->setEasingCurve(QEasingCurve::OutBounce);
    // The widget filters its own events to see presses and releases; the filter returns false, so
    // normal handling still follows.
    installEventFilter(this);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            &QAnimationStackedWidget::valueChanged_slot);
    connect(m_animation, &QAbstractAnimation::finished, this,
            &QAnimationStackedWidget::animationFinished);
}

QAnimationStackedWidget::~QAnimationStackedWidget() = default;

void QAnimationStackedWidget::valueChanged_slot(QVariant value)
{
    m_currentValue = value;
    update();
}

void QAnimationStackedWidget::animationFinished()
{
    // Cleared before the switch below, so a currentChanged handler may already start the next
    // slide.
    m_animating = false;
    // next() hid this page. With a single page the next index equals the current one,
    // setCurrentIndex() changes nothing, and only this call makes the page visible again.
    if (QWidget *page = widget(currentIndex()))
        page->show();
    // Pages may have been removed during the slide.
    if (m_nextIndex >= 0 && m_nextIndex < count())
        setCurrentIndex(m_nextIndex);
    update();
}

void QAnimationStackedWidget::next()
{
    // A call during a slide is dropped, not queued.
    if (m_animating)
        return;
    const int pages = count();
    if (pages <= 0)
        return;
    m_animating = true;
    m_widgetCount = pages;
    const int current = currentIndex();
    // With 3 pages, index 2 gives (2 + 1) % 3 = 0, the first page.
    m_nextIndex = (current + 1) % m_widgetCount;
    // A visible page would cover the stack's own surface, on which paintEvent draws the slide.
    if (QWidget *page = widget(current))
        page->hide();
    m_animation->setStartValue(width());
    m_animation->setEndValue(0);
    m_animation->setDuration(m_duration);
    m_animation->start();
}

void QAnimationStackedWidget::forward()
{
}

void QAnimationStackedWidget::ChangeCurrentIndex(int index)
{
    setCurrentIndex(index);
    next();
}

void QAnimationStackedWidget::setIntervalChange(int time)
{
    m_pageTimer.setInterval(time);
    // Connected once only: a second connection would turn two pages per timeout.
    if (!m_pageTimerConnected) {
        connect(&m_pageTimer, &QTimer::timeout, this, &QAnimationStackedWidget::advancePage);
        m_pageTimerConnected = true;
    }
    m_pageTimer.start();
}

void QAnimationStackedWidget::setIntervalChange()
{
    setIntervalChange(kDefaultPageIntervalMs);
}

void QAnimationStackedWidget::advancePage()
{
    const int pages = count();
    if (pages <= 0)
        return;
    const int following = currentIndex() + 1;
    setCurrentIndex(following >= pages ? 0 : following);
}

void QAnimationStackedWidget::restartPageTimer()
{
    // Only a timer that turns pages is restarted; one never set up stays idle.
    if (!m_pageTimerConnected)
        return;
    m_pageTimer.stop();
    m_pageTimer.start();
}

bool QAnimationStackedWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this) {
        if (event->type() == QEvent::MouseButtonPress) {
            const QPointF p = static_cast<QMouseEvent *>(event)->screenPos();
            s_pressPos = QPoint(qRound(p.x()), qRound(p.y()));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            const QPointF p = static_cast<QMouseEvent *>(event)->screenPos();
            s_releasePos = QPoint(qRound(p.x()), qRound(p.y()));
            const int current = currentIndex();
            // A press at x = 100 and a release at 106 give 6 > 5, a swipe to the right; a release
            // at 105 does nothing. The timer restarts even when there is no page to turn to, so
            // the page shown keeps its full interval.
            if (s_releasePos.x() - s_pressPos.x() > kSwipeThresholdPx
                && current <= kLastPageForBackSwipe) {
                if (current - 1 >= 0)
                    setCurrentIndex(current - 1);
                restartPageTimer();
            } else if (s_pressPos.x() - s_releasePos.x() > kSwipeThresholdPx && current >= 0) {
                if (current + 1 < count())
                    setCurrentIndex(current + 1);
                restartPageTimer();
            }
        }
    }
    return false;
}

void QAnimationStackedWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    if (!m_animating)
        return;
    // With pages and stack 800 wide and a value of 300, the old page's columns 500 to 800 are
    // drawn at 0 to 300, and the new page's columns 0 to 500 at 300 to 800.
    const double value = m_currentValue.toDouble();
    QPainter painter(this);

    if (QWidget *oldPage = widget(currentIndex())) {
        // The old page's right-hand part, drawn at the left edge, shrinking.
        const QSize size = oldPage->size();
        if (!size.isEmpty()) {
            QPixmap pixmap(size);
            pixmap.fill(Qt::transparent);
            oldPage->render(&pixmap);
            const double w = size.width();
            const double h = size.height();
            painter.drawPixmap(QRectF(0, 0, value, h), pixmap, QRectF(w - value, 0, value, h));
        }
    }
    // The coming page may not have been laid out at the stack's present size, so it is resized
    // before it is rendered.
    if (QWidget *newPage = widget(m_nextIndex)) {
        // The new page's left-hand part, entering from the right edge.
        newPage->resize(size());
        if (!size().isEmpty()) {
            QPixmap pixmap(size());
            pixmap.fill(Qt::transparent);
            newPage->render(&pixmap);
            const double w = width();
            const double h = height();
            painter.drawPixmap(QRectF(value, 0, w - value, h), pixmap, QRectF(0, 0, w - value, h));
        }
    }
}
