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
    return !thread->isRunning() && !thread->isFinished();
}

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
            QLOG_ERROR() << "workerthread:" << name << "did not begin its work within" << timeoutMs << "ms";
            return false;
        }
        QThread::msleep(kPollMs);
    }
    return true;
}

} // namespace workerthread
