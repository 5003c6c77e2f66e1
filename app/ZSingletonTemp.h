// Process-wide services created on first use. The first call creates the
// instance under a mutex; later calls read it without locking. The instance
// lives until the process ends. T's default constructor may be private if T
// befriends ZSingletonTemp<T>.
#pragma once

#include <QAtomicPointer>
#include <QMutex>

template <typename T>
class ZSingletonTemp
{
public:
    static T *instance()
    {
        T *existing = s_instance.loadAcquire();
        if (existing)
            return existing;
        QMutexLocker lock(&s_mutex);
        existing = s_instance.loadAcquire();
        if (!existing) {
            existing = new T;
            s_instance.storeRelease(existing);
        }
        return existing;
    }

private:
    inline static QAtomicPointer<T> s_instance;
    inline static QMutex s_mutex;
};
