#include "cast/FramePacer.h"

#include <chrono>
#include <thread>

FramePacer::Clock FramePacer::Clock::system()
{
    Clock clock;
    clock.nowUs = [] {
        return qint64(std::chrono::duration_cast<std::chrono::microseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    clock.sleepUs = [](qint64 us) { std::this_thread::sleep_for(std::chrono::microseconds(us)); };
    return clock;
}

FramePacer::FramePacer(Clock clock)
    : m_clock(std::move(clock))
{
}

FramePacer::Pass FramePacer::next(int fps)
{
    constexpr qint64 kSecondUs = 1000000;
    fps = qBound(1, fps, 1000);
    Pass pass;
    pass.periodUs = kSecondUs / fps;
    qint64 now = m_clock.nowUs();
    pass.busyUs = m_started ? now - m_lastStartUs : 0;
    if (!m_started || fps != m_fps) {
        // The first pass, or a new rate: the grid starts here.
        pass.sinceLastStartUs = m_started ? now - m_lastStartUs : 0;
        m_started = true;
        m_fps = fps;
        m_remainderUs = 0;
        m_deadlineUs = now;
        m_lastStartUs = now;
        return pass;
    }
    // The period's fraction of a microsecond is carried, so that fps
    // deadlines span exactly one second.
    qint64 due = m_deadlineUs + pass.periodUs;
    m_remainderUs += kSecondUs % fps;
    if (m_remainderUs >= fps) {
        m_remainderUs -= fps;
        ++due;
    }
    while (now < due) {
        m_clock.sleepUs(due - now);
        now = m_clock.nowUs();
    }
    // Late by more than a period: the deadlines it missed are skipped.
    pass.skippedDeadlines = int((now - due) / pass.periodUs);
    m_deadlineUs = due + qint64(pass.skippedDeadlines) * pass.periodUs;
    pass.lateUs = now - due;
    pass.sinceLastStartUs = now - m_lastStartUs;
    m_lastStartUs = now;
    return pass;
}
