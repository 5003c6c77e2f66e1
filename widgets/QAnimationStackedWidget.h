// A stacked widget that slides to the next page with a bounce, turns pages
// on a timer, and turns pages when the user swipes with the mouse.
#pragma once

#include <QPoint>
#include <QStackedWidget>
#include <QTimer>
#include <QVariant>

class QPropertyAnimation;

class QAnimationStackedWidget : public QStackedWidget
{
    Q_OBJECT
public:
    explicit QAnimationStackedWidget(QWidget *parent = nullptr);
    ~QAnimationStackedWidget() override;

    bool isAnimating() const { return m_animating; }
    int duration() const { return m_duration; }
    QTimer *pageTimer() { return &m_pageTimer; }
    QPropertyAnimation *animation() const { return m_animation; }

public slots:
    void valueChanged_slot(QVariant value);
    void animationFinished();
    // Slides from the current page to the following one (the first after the last).
    void next();
    void forward();
    // Makes page index current at once, then slides to the page after it.
    void ChangeCurrentIndex(int index);
    // Turns one page every `time` milliseconds, without a slide.
    void setIntervalChange(int time);
    void setIntervalChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void advancePage();
    void restartPageTimer();

    QPropertyAnimation *m_animation = nullptr;
    int m_duration = 400;
    bool m_animating = false;
    QVariant m_currentValue;
    int m_widgetCount = 0;
    int m_nextIndex = 0;
    QTimer m_pageTimer;
    bool m_pageTimerConnected = false;

    // The last press and release, in whole screen pixels, shared by all instances.
    static QPoint s_pressPos;
    static QPoint s_releasePos;
};
