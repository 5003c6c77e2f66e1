// Paces the video sender's passes to its frame rate by deadline: each pass
// is due one period (kept in microseconds) after the deadline of the one
// before, so the time a pass takes and the sleep's own lateness do not add
// up. A pass never starts before its deadline; one that could not start in
// time starts at once, and deadlines missed by more than a whole period are
// skipped instead of caught up in a burst.
//
// Threads: one pacer belongs to one thread (the video thread).
#pragma once

#include <QtGlobal>

#include <functional>

class FramePacer
{
public:
    // The monotonic clock and the sleep the pacer waits with; tests hand in
    // a clock of their own whose sleep advances it.
    struct Clock
    {
        std::function<qint64()> nowUs;
        std::function<void(qint64 us)> sleepUs;
        static Clock system();
    };

    struct Pass
    {
        qint64 periodUs = 0;
        qint64 sinceLastStartUs = 0; // 0 for the first pass
        qint64 busyUs = 0;           // the last pass's own time: from its start to the wait
        qint64 lateUs = 0;           // how long after its deadline this pass starts
        int skippedDeadlines = 0;    // whole periods missed before it
    };

    explicit FramePacer(Clock clock = Clock::system());

    // Waits until the next pass is due at fps frames a second (bounded to
    // 1..1000) and reports it. The first pass, and the first at a new rate,
    // start at once.
    Pass next(int fps);

private:
    Clock m_clock;
    bool m_started = false;
    int m_fps = 0;
    qint64 m_deadlineUs = 0;  // of the last pass
    qint64 m_remainderUs = 0; // in 1/fps microseconds
    qint64 m_lastStartUs = 0;
};
