// Base of the long-running workers. A subclass supplies the loop body run();
// startThread() runs it on a fresh thread and returns once it is running,
// stopThread() asks it to end and returns once it has ended.
//
// The object is a QThread but is never started as one: it moves itself onto
// a separate worker thread for each start.
//
// Contract for run(): it runs on the worker thread; loops test keepRunning()
// and keep their blocking waits short, because stopThread() holds its caller
// until run() returns. Between exchanges run() waits in pauseUntil() or
// runEventsUntil(): both end at once on a stop or a wake(), so a worker
// neither polls nor holds up a stop. While run() runs, queued calls to the object wait.
// startThread() and stopThread() are called from one controlling thread,
// never from run(). A subclass that run() uses members of must call
// stopThread() in its own destructor: the base destructor stops a still
// running worker only as a last resort. Objects that run() creates (sockets,
// timers) are best created and deleted inside run(), on the worker thread.
#pragma once

#include "app/WorkerWait.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QMutex>
#include <QThread>

#include <functional>

class desktop_thread : public QThread
{
    Q_OBJECT
public:
    // The parent is ignored: a worker never has one, so it can change threads.
    explicit desktop_thread(QObject *parent = nullptr);
    ~desktop_thread() override;

    // False (and an ERROR line) when the worker thread could not be made or
    // run() did not begin within kStartTimeoutMs; run() then never runs for
    // this start, and the object may be started again.
    bool startThread();
    void stopThread();
    bool keepRunning() const;
    // Ends the current pauseUntil() or runEventsUntil() of run(), or the
    // next one when run() is not waiting (a wake is never lost). Any thread.
    void wake();

    // Polling period of the start and stop waits.
    static constexpr int kPollMs = 20;
    // A run() shorter than this keeps the running state this much longer, so
    // the starter's poll always sees it.
    static constexpr int kMinRunMs = 100;
    static constexpr int kStartTimeoutMs = 5000;

public slots:
    void doWork();

protected:
    void run() override = 0;

    // Worker thread: sleeps until the deadline passes, wake() is called or
    // a stop is asked for, without running events. Returns keepRunning().
    bool pauseUntil(QDeadlineTimer deadline) { return m_wait.pauseUntil(deadline); }
    // Worker thread: runs the worker thread's events (socket notifications,
    // queued calls) until done() holds, the deadline passes, wake() is
    // called or a stop is asked for. Returns keepRunning().
    bool runEventsUntil(QDeadlineTimer deadline, const std::function<bool()> &done = {})
    {
        return m_wait.runEventsUntil(deadline, done);
    }

private:
    void releaseWorker();

    QThread *m_worker = nullptr;
    QMutex m_mutex;
    QAtomicInt m_running{0};
    QAtomicInt m_stopRequest{0};
    // Who owns a pending start: the worker when doWork() takes it in time,
    // the starter when it gives up waiting. Whoever swaps it first decides.
    enum StartClaim { StartIdle, StartPending, StartTaken, StartAbandoned };
    QAtomicInt m_startClaim{StartIdle};

    WorkerWait m_wait{[this] { return keepRunning(); }};
};
