// The feeds' bounded queue: a producer facing a full queue is held until the
// consumer has emptied it, and clear() and abort() wake it.
#include "preview/BlockingQueue.h"

#include <QtTest>

#include <QAtomicInt>
#include <QThread>

#include <memory>

namespace {

// Puts the given values on a thread of its own and counts what got in.
class Producer : public QThread
{
public:
    Producer(BlockingQueue<int> &queue, int first, int count)
        : m_queue(queue), m_first(first), m_count(count) {}
    QAtomicInt done{0};
    QAtomicInt refused{0};

protected:
    void run() override
    {
        for (int i = 0; i < m_count; ++i) {
            if (m_queue.put(m_first + i))
                done.fetchAndAddOrdered(1);
            else
                refused.fetchAndAddOrdered(1);
        }
    }

private:
    BlockingQueue<int> &m_queue;
    int m_first;
    int m_count;
};

// Gives a blocked producer the time to (wrongly) get through.
void settle()
{
    QThread::msleep(50);
}

} // namespace

class tst_BlockingQueue : public QObject
{
    Q_OBJECT
private slots:
    void fullQueueHoldsProducerUntilEmptied()
    {
        BlockingQueue<int> queue(5);
        for (int i = 0; i < 5; ++i)
            QVERIFY(queue.put(i));
        Producer producer(queue, 5, 1);
        producer.start();
        QTRY_COMPARE(queue.producersWaiting(), 1);
        int item = -1;
        // Taking 4 of 5 must not release the producer.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(queue.take(&item));
            QCOMPARE(item, i);
            settle();
            QCOMPARE(producer.done.loadAcquire(), 0);
        }
        QVERIFY(queue.take(&item));
        QCOMPARE(item, 4);
        QVERIFY(producer.wait(5000));
        QCOMPARE(producer.done.loadAcquire(), 1);
        QVERIFY(queue.take(&item));
        QCOMPARE(item, 5);
    }

    void wakeFullProducer_data()
    {
        QTest::addColumn<bool>("abort");
        QTest::newRow("clear") << false;
        QTest::newRow("abort") << true;
    }
    void wakeFullProducer()
    {
        QFETCH(bool, abort);
        BlockingQueue<int> queue(2);
        queue.put(1);
        queue.put(2);
        Producer producer(queue, 3, 1);
        producer.start();
        QTRY_COMPARE(queue.producersWaiting(), 1);
        if (abort)
            queue.abort();
        else
            queue.clear();
        QVERIFY(producer.wait(5000));
        QCOMPARE(producer.done.loadAcquire(), abort ? 0 : 1);
        QCOMPARE(producer.refused.loadAcquire(), abort ? 1 : 0);
        QCOMPARE(queue.size(), abort ? 0 : 1);
    }

    void abortWakesWaitingConsumer()
    {
        BlockingQueue<int> queue(3);
        QAtomicInt result{-1};
        std::unique_ptr<QThread> consumer(QThread::create([&] {
            int item = 0;
            result.storeRelease(queue.take(&item) ? 1 : 0);
        }));
        consumer->start();
        settle();
        QCOMPARE(result.loadAcquire(), -1);
        queue.abort();
        QVERIFY(consumer->wait(5000));
        QCOMPARE(result.loadAcquire(), 0);
        QVERIFY(!queue.put(1));
    }
};

QTEST_GUILESS_MAIN(tst_BlockingQueue)
#include "tst_BlockingQueue.moc"
