/*
 * Starts threads in two ways, both running the crash-stack preparation on the new thread before
 * the work. One starts a caller's thread and can poll until its work has begun; the other creates
 * a thread per job and tracks it until the owner joins it.
 */
#include "app/WorkerThread.h"

#include "app/QsLog.h"
#include "platform/CrashCapture.h"

#include <QElapsedTimer>

namespace workerthread {

void prepareThisThread()
{
    if (!platform::prepareCrashStackForThisThread()) {
        QLOG_WARN() << "workerthread: no crash stack for" << QThread::currentThread()->objectName();
    }
}

bool notCreated(const QThread *thread)
{
    // QThread sets running inside start() and finished when it ends, so both are false after a
    // failed creation, but also before start(): ask only afterwards.
    return !thread->isRunning() && !thread->isFinished();
}

// Pass a fresh thread each time: every call adds a connection to started(), so a reused one would
// run the earlier body too.
bool start(QThread *thread, const QString &name, std::function<void()> body,
           const std::function<bool()> &hasStarted, QThread::Priority priority, int timeoutMs)
{
    thread->setObjectName(name);
    // Direct: started() is emitted on the new thread, before anything else
    // runs there.
    QObject::connect(thread, &QThread::started, thread,
                     [body = std::move(body)] {
                         prepareThisThread();
                         if (body)
                             body();
                     },
                     Qt::DirectConnection);
    thread->start(priority);
    if (notCreated(thread)) {
        QLOG_ERROR() << "workerthread: the thread" << name << "could not be created";
        return false;
    }
    if (!hasStarted)
        return true;
    QElapsedTimer waited;
    waited.start();
    while (!hasStarted()) {
        if (waited.elapsed() >= timeoutMs) {
            // The thread is not stopped here and may still run body later; desktop_thread settles
            // that race with its start claim.
            QLOG_ERROR() << "workerthread:" << name << "did not begin its work within" << timeoutMs << "ms";
            return false;
        }
        QThread::msleep(kPollMs);
    }
    return true;
}

OneShotThreads::~OneShotThreads()
{
    for (const QPointer<QThread> &thread : qAsConst(m_threads)) {
        // Work that itself waits for the owner's thread would block here forever.
        if (thread)
            thread->wait();
    }
}

void OneShotThreads::start(const QString &name, std::function<void()> work)
{
    QThread *thread = QThread::create([work = std::move(work)] {
        prepareThisThread();
        work();
    });
    thread->setObjectName(name);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Backwards, so a removal does not shift entries still to be checked.
    for (int i = m_threads.size() - 1; i >= 0; --i) {
        if (!m_threads.at(i))
            m_threads.removeAt(i);
    }
    m_threads.append(thread);
    thread->start(QThread::InheritPriority);
}

int OneShotThreads::live() const
{
    int count = 0;
    for (const QPointer<QThread> &thread : m_threads) {
        // A finished thread stays non-null until its deferred deletion runs, hence the second
        // test.
        if (thread && !thread->isFinished())
            ++count;
    }
    return count;
}

} // namespace workerthread
