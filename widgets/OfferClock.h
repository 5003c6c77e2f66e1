// Time source of a dialog that waits a bounded time for the user: the time
// now and one deadline at a time. The real clock is monotonic and uses a
// precise timer; tests hand the dialog one they can advance by hand.
// GUI thread only.
#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <functional>

class OfferClock
{
public:
    virtual ~OfferClock() = default;

    // Milliseconds since some fixed moment; never goes backwards.
    virtual qint64 nowMs() const = 0;
    // Calls onDeadline once, ms from now, unless disarmed or armed again.
    virtual void arm(int ms, std::function<void()> onDeadline) = 0;
    virtual void disarm() = 0;
    virtual bool isArmed() const = 0;
};

class SteadyOfferClock : public OfferClock
{
public:
    SteadyOfferClock();

    qint64 nowMs() const override;
    void arm(int ms, std::function<void()> onDeadline) override;
    void disarm() override;
    bool isArmed() const override;

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    std::function<void()> m_onDeadline;
};
