#include "widgets/OfferClock.h"

SteadyOfferClock::SteadyOfferClock()
{
    m_elapsed.start();
    m_timer.setSingleShot(true);
    // A deadline the peer was told about must not fire early.
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        // Taken out first: the callback may arm the next deadline.
        const std::function<void()> callback = std::move(m_onDeadline);
        m_onDeadline = nullptr;
        if (callback)
            callback();
    });
}

qint64 SteadyOfferClock::nowMs() const
{
    return m_elapsed.elapsed();
}

void SteadyOfferClock::arm(int ms, std::function<void()> onDeadline)
{
    m_onDeadline = std::move(onDeadline);
    m_timer.start(ms);
}

void SteadyOfferClock::disarm()
{
    m_timer.stop();
    m_onDeadline = nullptr;
}

bool SteadyOfferClock::isArmed() const
{
    return m_timer.isActive();
}
