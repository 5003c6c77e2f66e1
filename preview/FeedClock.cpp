/*
 * Milliseconds since the first call, from one timer shared by all threads.
 */
#include "preview/FeedClock.h"

#include <QElapsedTimer>

qint64 feedclock::monotonicMs()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}
