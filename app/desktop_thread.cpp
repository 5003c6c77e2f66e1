#include "app/desktop_thread.h"

#include "app/QsLog.h"
#include "app/WorkerThread.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QTimer>

#include <climits>

desktop_thread::desktop_thread(QObject *)
    : QThread(nullptr)
{
}

desktop_thread::~desktop_thread()
{
    if (m_running.loadAcquire()) {
        QLOG_WARN() << "desktop_thread destroyed while running; stopping it first";
        stopThread();
    }
    QMutexLocker lock(&m_mutex);
    releaseWorker();
}

void desktop_thread::releaseWorker()
{
    // The worker thread ends by itself once run() has returned (see doWork);
    // wait for that and free it, so restarts do not pile up idle threads.
    if (!m_worker)
        return;
    m_worker->quit();
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
}

bool desktop_thread::startThread()
{
    QMutexLocker lock(&m_mutex);
    releaseWorker();
    m_worker = new QThread();
    // After a previous run the object has no thread; take it to this thread
    // first, since an object can only be pushed from the thread it lives in.
    if (!thread())
        moveToThread(QThread::currentThread());
    moveToThread(m_worker);
    m_startClaim.storeRelease(StartPending);
    if (workerthread::start(m_worker, QString::fromLatin1(metaObject()->className()), [this] { doWork(); },
                            [this] { return m_running.loadAcquire() != 0; }, QThread::InheritPriority,
                            kStartTimeoutMs))
        return true;
    if (!m_startClaim.testAndSetOrdered(StartPending, StartAbandoned)) {
        // doWork() took the start just as the wait ended: running is set
        // right after, and stays set for at least kMinRunMs.
        while (!m_running.loadAcquire())
            QThread::msleep(kPollMs);
        return true;
    }
    QLOG_ERROR() << "desktop_thread::startThread" << metaObject()->className() << "not started";
    if (workerthread::notCreated(m_worker)) {
        // Take the object back, so a later start can move it again.
        releaseWorker();
        moveToThread(QThread::currentThread());
    }
    return false;
}

void desktop_thread::doWork()
{
    // The worker thread's crash stack is prepared by its start.
    if (!m_startClaim.testAndSetOrdered(StartPending, StartTaken)) {
        // The starter gave up on this start: leave without running.
        QThread *worker = QThread::currentThread();
        moveToThread(nullptr);
        worker->quit();
        return;
    }
    QLOG_DEBUG() << QThread::currentThread();
    m_stopRequest.storeRelease(0);
    {
        QMutexLocker lock(&m_wakeMutex);
        m_wakePending = false;
        m_dispatcher = QAbstractEventDispatcher::instance();
    }
    m_running.storeRelease(1);
    QElapsedTimer elapsed;
    elapsed.start();
    run();
    {
        QMutexLocker lock(&m_wakeMutex);
        m_dispatcher = nullptr;
    }
    if (elapsed.elapsed() < kMinRunMs)
        QThread::msleep(kMinRunMs);

    // Leave the worker thread before it ends, so the next start can take the
    // object over, and end the worker's event loop.
    QThread *worker = QThread::currentThread();
    moveToThread(nullptr);
    worker->quit();

    m_stopRequest.storeRelease(0);
    m_running.storeRelease(0);
    QLOG_DEBUG() << m_running.loadAcquire();
}

bool desktop_thread::keepRunning() const
{
    return m_running.loadAcquire() != 0 && m_stopRequest.loadAcquire() == 0;
}

void desktop_thread::stopThread()
{
    QLOG_DEBUG() << "desktop_thread stop begin\n";
    {
        QMutexLocker lock(&m_mutex);
        if (m_running.loadAcquire()) {
            m_stopRequest.storeRelease(1);
            wake();
            // Also stop waiting when run() ended by itself meanwhile: it may
            // have cleared the request just before this one was set.
            while (m_stopRequest.loadAcquire() && m_running.loadAcquire())
                QThread::msleep(kPollMs);
            m_stopRequest.storeRelease(0);
            // run() has returned; the worker is about to end.
            if (m_worker)
                m_worker->wait();
        }
    }
    QLOG_DEBUG() << "desktop_thread stop over\n";
}

void desktop_thread::wake()
{
    QMutexLocker lock(&m_wakeMutex);
    m_wakePending = true;
    m_wakeCondition.wakeAll();
    if (m_dispatcher)
        m_dispatcher->wakeUp();
}

bool desktop_thread::takeWake()
{
    const bool pending = m_wakePending;
    m_wakePending = false;
    return pending;
}

bool desktop_thread::pauseUntil(QDeadlineTimer deadline)
{
    QMutexLocker lock(&m_wakeMutex);
    // keepRunning() is read under the mutex and stopThread() wakes under it
    // after asking, so a stop between the test and the wait is not missed.
    while (keepRunning() && !m_wakePending) {
        if (!m_wakeCondition.wait(&m_wakeMutex, deadline))
            break;
    }
    takeWake();
    return keepRunning();
}

bool desktop_thread::runEventsUntil(QDeadlineTimer deadline, const std::function<bool()> &done)
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher)
        return pauseUntil(deadline);
    // Its expiry is an event, so the blocking processEvents() returns then.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    if (!deadline.isForever())
        timer.start(int(qBound<qint64>(0, deadline.remainingTime(), INT_MAX)));
    for (;;) {
        if (!keepRunning() || (done && done()) || deadline.hasExpired())
            break;
        {
            QMutexLocker lock(&m_wakeMutex);
            if (takeWake())
                break;
        }
        // Blocks until an event comes; wake() interrupts it from any thread.
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
    return keepRunning();
}
