// The one way a worker thread starts: it gets its name, the crash handler's
// alternate signal stack (so a crash on it, a stack overflow included, is
// reported), and its starter waits, bounded, until the work has begun.
//
// Threads: start() is called on the controlling thread, never on the GUI
// thread with a wait; body runs on the new thread.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QThread>

#include <functional>

namespace workerthread {

constexpr int kStartTimeoutMs = 5000;
constexpr int kPollMs = 20;

// What every worker thread needs before its work, for threads that run their
// own run() or a lambda: the crash handler's alternate stack.
void prepareThisThread();

// Names the thread and starts it; when it starts, body runs on it after
// prepareThisThread() (an empty body: only the preparation, for a QThread
// whose run() is the work). With hasStarted, waits until it holds, looking
// every kPollMs. False, with an ERROR line, when the thread could not be
// created or hasStarted did not hold within timeoutMs.
bool start(QThread *thread, const QString &name, std::function<void()> body,
           const std::function<bool()> &hasStarted,
           QThread::Priority priority = QThread::InheritPriority, int timeoutMs = kStartTimeoutMs);

// True when start() failed because the thread could not be created at all
// (it is not running and never ran).
bool notCreated(const QThread *thread);

// One-shot work, each piece on a thread of its own that ends when the work
// does. Owned by the object that starts the work; its destructor joins what
// is still running, so a worker never outlives the state it reports to.
// Call everything on the owner's thread.
class OneShotThreads
{
public:
    OneShotThreads() = default;
    OneShotThreads(const OneShotThreads &) = delete;
    OneShotThreads &operator=(const OneShotThreads &) = delete;
    ~OneShotThreads();

    // Runs work on a new named thread (prepared like every worker); the
    // thread deletes itself once finished.
    void start(const QString &name, std::function<void()> work);
    // Threads started here that have not finished yet.
    int live() const;

private:
    QList<QPointer<QThread>> m_threads;
};

} // namespace workerthread
