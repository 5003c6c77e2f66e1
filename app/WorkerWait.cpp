#include "app/WorkerWait.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

#include <climits>

WorkerWait::WorkerWait(std::function<bool()> stillWanted)
    : m_stillWanted(std::move(stillWanted))
{
}

void WorkerWait::begin()
{
    QMutexLocker lock(&m_mutex);
    m_wakePending = false;
    m_dispatcher = QAbstractEventDispatcher::instance();
}

void WorkerWait::end()
{
    QMutexLocker lock(&m_mutex);
    m_dispatcher = nullptr;
}

void WorkerWait::wake()
{
    QMutexLocker lock(&m_mutex);
    m_wakePending = true;
    m_condition.wakeAll();
    if (m_dispatcher)
        m_dispatcher->wakeUp();
}

bool WorkerWait::takeWake()
{
    const bool pending = m_wakePending;
    m_wakePending = false;
    return pending;
}

bool WorkerWait::pauseUntil(QDeadlineTimer deadline)
{
    QMutexLocker lock(&m_mutex);
    // stillWanted() is read under the mutex and wake() takes it after a
    // change, so a change between the test and the wait is not missed.
    while (m_stillWanted() && !m_wakePending) {
        if (!m_condition.wait(&m_mutex, deadline))
            break;
    }
    takeWake();
    return m_stillWanted();
}

bool WorkerWait::runEventsUntil(QDeadlineTimer deadline, const std::function<bool()> &done)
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
        if (!m_stillWanted() || (done && done()) || deadline.hasExpired())
            break;
        {
            QMutexLocker lock(&m_mutex);
            if (takeWake())
                break;
        }
        // Blocks until an event comes; wake() interrupts it from any thread.
        dispatcher->processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
    return m_stillWanted();
}
