// The screen feed's pacing: a pass (packet wait included) shorter than
// 10 ms sleeps up to 10 ms; an instant one or a long one does not. Both
// feeds hold the stream receiver's data thread once their queue is full.
#include "preview/CameraH264Thread.h"
#include "preview/PayloadType.h"
#include "preview/decoderThread.h"

#include <QtTest>

#include <QAtomicInt>

#include <functional>
#include <memory>

namespace {

// Pushes one packet more than the feed holds on a thread of its own (the
// data thread): the last push must wait until the started feed has taken
// the queued ones.
template <typename Feed>
void checkProducerHeldWhenFull(Feed &feed, int capacity, int frameType, const std::function<void()> &startFeed)
{
    const QByteArray junk(64, '\x41');
    QAtomicInt pushed{0};
    std::unique_ptr<QThread> producer(QThread::create([&] {
        for (int i = 0; i <= capacity; ++i) {
            feed.pushPacket(reinterpret_cast<const uint8_t *>(junk.constData()), junk.size(), frameType);
            pushed.fetchAndAddOrdered(1);
        }
    }));
    producer->start();
    QTRY_COMPARE(pushed.loadAcquire(), capacity);
    QThread::msleep(50);   // time for a wrongly released push
    QCOMPARE(pushed.loadAcquire(), capacity);
    startFeed();
    QVERIFY(producer->wait(5000));
    QCOMPARE(pushed.loadAcquire(), capacity + 1);
}

} // namespace

class tst_decoderThread : public QObject
{
    Q_OBJECT
private slots:
    void pacing_data()
    {
        QTest::addColumn<qint64>("elapsedMs");
        QTest::addColumn<int>("sleepMs");
        QTest::newRow("0") << qint64(0) << 0;
        QTest::newRow("1") << qint64(1) << 9;
        QTest::newRow("4") << qint64(4) << 6;
        QTest::newRow("9") << qint64(9) << 1;
        QTest::newRow("10") << qint64(10) << 0;
        QTest::newRow("12") << qint64(12) << 0;
        QTest::newRow("clock went back") << qint64(-3) << 0;
    }
    void pacing()
    {
        QFETCH(qint64, elapsedMs);
        QFETCH(int, sleepMs);
        QCOMPARE(decoderThread::pacingSleepMs(elapsedMs), sleepMs);
    }

    void fullQueueHoldsProducer_data()
    {
        QTest::addColumn<bool>("camera");
        QTest::newRow("screen feed, 5") << false;
        QTest::newRow("camera feed, 10") << true;
    }
    void fullQueueHoldsProducer()
    {
        QFETCH(bool, camera);
        if (camera) {
            CameraH264Thread feed;
            feed.setFrameSink([](const unsigned char *, int, int, int, bool) { return 0; });
            checkProducerHeldWhenFull(feed, 10, payloadtype::kCameraFrame, [&feed] { feed.startFeed(); });
        } else {
            decoderThread feed;
            checkProducerHeldWhenFull(feed, 5, payloadtype::kScreenFrame, [&feed] { feed.start(); });
        }
    }

    // A stop must end a loop that waits for a packet that never comes.
    void stopWakesIdleThread()
    {
        decoderThread feed;
        feed.start();
        QTRY_VERIFY(feed.isRunning());
        feed.stop();
        QVERIFY(feed.isFinished());
    }
};

QTEST_GUILESS_MAIN(tst_decoderThread)
#include "tst_decoderThread.moc"
