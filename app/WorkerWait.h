// The waits of a worker thread's loop between two pieces of work: a sleep,
// or a run of the thread's events (socket notices, queued calls), each ended
// at once by wake() from any thread or when the loop must stop, and by
// nothing else: a worker neither polls nor holds up a stop.
//
// stillWanted() tells whether the loop goes on (it is read under the wait's
// lock). Whoever makes it false, or changes anything else the loop decides
// on (a pause), calls wake() afterwards; a wake that comes while the loop is
// not waiting ends its next wait, so none is lost.
//
// Threads: begin(), end(), pauseUntil() and runEventsUntil() on the worker
// thread; wake() from any thread.
#pragma once

#include <QDeadlineTimer>
#include <QMutex>
#include <QWaitCondition>

#include <functional>

class QAbstractEventDispatcher;

class WorkerWait
{
public:
    explicit WorkerWait(std::function<bool()> stillWanted);

    // Worker thread, before and after its loop: a wake() reaches its event
    // dispatcher in between. begin() drops a wake left from an earlier run.
    void begin();
    void end();

    void wake();

    // Sleeps until the deadline passes, wake() is called or stillWanted()
    // is false, without running events. Returns stillWanted().
    bool pauseUntil(QDeadlineTimer deadline);
    // Runs the thread's events until done() holds, the deadline passes,
    // wake() is called or stillWanted() is false. Returns stillWanted().
    bool runEventsUntil(QDeadlineTimer deadline, const std::function<bool()> &done = {});

private:
    bool takeWake(); // m_mutex held

    std::function<bool()> m_stillWanted;
    QMutex m_mutex;
    QWaitCondition m_condition;
    bool m_wakePending = false;                        // guarded by m_mutex
    QAbstractEventDispatcher *m_dispatcher = nullptr;  // between begin() and end(); guarded by m_mutex
};
