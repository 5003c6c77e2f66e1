// The screen feed's pacing: a pass (packet wait included) shorter than
// 10 ms sleeps up to 10 ms; an instant one or a long one does not.
#include "preview/decoderThread.h"

#include <QtTest>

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
