// Bounded queue between the stream receiver's data thread (producer) and a
// feed's own thread (consumer).
//
// Threshold 0: a put that finds the queue full waits until the consumer has
// emptied it (or clear() ran), not merely until one slot is free. The
// producer is therefore held for a whole batch, which bounds the latency to
// the capacity. abort() wakes both sides for good, so a feed can be stopped
// while blocked in take().
#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <deque>
#include <utility>

template <typename T>
class BlockingQueue
{
public:
    explicit BlockingQueue(int capacity) : m_capacity(capacity) {}

    BlockingQueue(const BlockingQueue &) = delete;
    BlockingQueue &operator=(const BlockingQueue &) = delete;

    // Appends the item; false when the queue was aborted (the item is dropped).
    bool put(T item)
    {
        QMutexLocker lock(&m_mutex);
        if (static_cast<int>(m_items.size()) >= m_capacity) {
            const quint64 drained = m_drainCount;
            ++m_producersWaiting;
            while (!m_aborted && drained == m_drainCount)
                m_notFull.wait(&m_mutex);
            --m_producersWaiting;
        }
        if (m_aborted)
            return false;
        m_items.push_back(std::move(item));
        m_notEmpty.wakeOne();
        return true;
    }

    // Removes the oldest item into *item; false when the queue was aborted.
    bool take(T *item)
    {
        QMutexLocker lock(&m_mutex);
        while (!m_aborted && m_items.empty())
            m_notEmpty.wait(&m_mutex);
        if (m_aborted)
            return false;
        *item = std::move(m_items.front());
        m_items.pop_front();
        if (m_items.empty())
            wakeProducer();
        return true;
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_items.clear();
        wakeProducer();
    }

    // Wakes every waiter; later put and take calls return false at once.
    void abort()
    {
        QMutexLocker lock(&m_mutex);
        m_aborted = true;
        m_items.clear();
        m_notFull.wakeAll();
        m_notEmpty.wakeAll();
    }

    int size() const
    {
        QMutexLocker lock(&m_mutex);
        return static_cast<int>(m_items.size());
    }

    int capacity() const { return m_capacity; }

    // Producers held by a full queue right now.
    int producersWaiting() const
    {
        QMutexLocker lock(&m_mutex);
        return m_producersWaiting;
    }

private:
    // Caller holds m_mutex.
    void wakeProducer()
    {
        ++m_drainCount;
        m_notFull.wakeAll();
    }

    const int m_capacity;
    mutable QMutex m_mutex;
    QWaitCondition m_notFull;
    QWaitCondition m_notEmpty;
    std::deque<T> m_items;
    quint64 m_drainCount = 0;   // times the queue was emptied or cleared
    int m_producersWaiting = 0;
    bool m_aborted = false;
};
