#include "app/desktop_thread.h"

#include "app/QsLog.h"
#include "app/WorkerThread.h"

#include <QElapsedTimer>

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
    m_wait.begin();
    m_running.storeRelease(1);
    QElapsedTimer elapsed;
    elapsed.start();
    run();
    m_wait.end();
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
    m_wait.wake();
}
