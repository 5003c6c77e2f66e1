#include "app/desktop_thread.h"

#include <QElapsedTimer>
#include <QSet>
#include <QtTest>

#include <sys/resource.h>

namespace {

// Loops until stopped, or returns after runMs when runMs >= 0.
class Worker : public desktop_thread
{
public:
    int runMs = -1;
    QAtomicInt runs{0};
    QAtomicPointer<QThread> lastThread;
    QAtomicInt reusedThread{0};
    QAtomicInt *alive = nullptr;

    ~Worker() override { stopThread(); }

protected:
    void run() override
    {
        ++runs;
        lastThread.storeRelease(QThread::currentThread());
        // Marks the thread, so a thread object reused for a later run shows
        // (a new one may get the same address).
        if (QThread::currentThread()->property("tst_seen").toBool())
            reusedThread.storeRelease(1);
        QThread::currentThread()->setProperty("tst_seen", true);
        QElapsedTimer t;
        t.start();
        while (keepRunning()) {
            if (runMs >= 0 && t.elapsed() >= runMs)
                return;
            QThread::msleep(2);
        }
    }
};

// Pauses (or runs its thread's events) until the given deadline each pass,
// counting the passes; a wake() or a stop ends a pause early.
class Sleeper : public desktop_thread
{
public:
    bool events = false;
    int pauseMs = 60000;
    QAtomicInt passes{0};

    ~Sleeper() override { stopThread(); }

protected:
    void run() override
    {
        while (keepRunning()) {
            const QDeadlineTimer deadline(pauseMs);
            if (events)
                runEventsUntil(deadline);
            else
                pauseUntil(deadline);
            ++passes;
        }
    }
};

} // namespace

class tst_desktop_thread : public QObject
{
    Q_OBJECT
private slots:
    // A worker thread that cannot be made (here: no address space left for
    // its stack) ends the start with a failure instead of a wait without
    // end, and the object starts normally once threads can be made again.
    // First in the file, while no ended thread has left a stack to reuse.
    void startFailureIsReported()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        QVERIFY(status.open(QIODevice::ReadOnly));
        const QByteArray text = status.readAll();
        const int at = text.indexOf("VmSize:");
        QVERIFY(at >= 0);
        const qulonglong usedBytes =
            text.mid(at + 7, text.indexOf('\n', at) - at - 7).trimmed().split(' ').value(0).toULongLong() * 1024;
        QVERIFY(usedBytes > 0);
        rlimit saved;
        QVERIFY(getrlimit(RLIMIT_AS, &saved) == 0);

        Worker w;
        rlimit tight = saved;
        tight.rlim_cur = usedBytes + 2 * 1024 * 1024; // less than one thread stack
        QVERIFY(setrlimit(RLIMIT_AS, &tight) == 0);
        QElapsedTimer elapsed;
        elapsed.start();
        const bool started = w.startThread();
        setrlimit(RLIMIT_AS, &saved);
        QVERIFY(!started);
        QVERIFY(elapsed.elapsed() < desktop_thread::kStartTimeoutMs);
        QCOMPARE(w.runs.loadAcquire(), 0);
        QVERIFY(!w.keepRunning());

        QVERIFY(w.startThread());
        QVERIFY(w.keepRunning());
        w.stopThread();
        QCOMPARE(w.runs.loadAcquire(), 1);
    }

    // Each wake() ends one pause (none is lost when it comes between two),
    // a pause that nobody wakes lasts to its deadline, and a stop ends it.
    void wakeEndsAPause_data()
    {
        QTest::addColumn<bool>("events");
        QTest::newRow("wait condition") << false;
        QTest::newRow("event loop") << true;
    }
    void wakeEndsAPause()
    {
        QFETCH(bool, events);
        Sleeper sleeper;
        sleeper.events = events;
        QVERIFY(sleeper.startThread());
        QTest::qWait(50);
        QCOMPARE(sleeper.passes.loadAcquire(), 0);
        sleeper.wake();
        QTRY_COMPARE(sleeper.passes.loadAcquire(), 1);
        sleeper.wake();
        sleeper.wake(); // while the worker may still be between pauses
        QTRY_VERIFY(sleeper.passes.loadAcquire() >= 2);
        QTest::qWait(50);
        QVERIFY(sleeper.passes.loadAcquire() <= 3);
        QElapsedTimer stop;
        stop.start();
        sleeper.stopThread();
        QVERIFY2(stop.elapsed() < 5000, qPrintable(QString::number(stop.elapsed())));

        Sleeper timed;
        timed.events = events;
        timed.pauseMs = 30;
        QVERIFY(timed.startThread());
        QTRY_VERIFY(timed.passes.loadAcquire() >= 3);
    }

    void startRunsAndStopEnds()
    {
        Worker w;
        QVERIFY(!w.keepRunning());
        w.startThread();
        QVERIFY(w.keepRunning());
        QCOMPARE(w.runs.loadAcquire(), 1);
        QVERIFY(w.lastThread.loadAcquire() != QThread::currentThread());
        w.stopThread();
        QVERIFY(!w.keepRunning());
    }

    void stopWithoutStartReturnsAtOnce()
    {
        Worker w;
        QElapsedTimer t;
        t.start();
        w.stopThread();
        QVERIFY(t.elapsed() < 1000);
    }

    // A run() that returns at once still shows as running for 100 ms, and a
    // stop in that window returns once the 100 ms are over.
    void shortRunHoldsRunningState()
    {
        Worker w;
        w.runMs = 10;
        QElapsedTimer t;
        t.start();
        w.startThread();
        w.stopThread();
        QVERIFY(t.elapsed() >= desktop_thread::kMinRunMs);
        QVERIFY(!w.keepRunning());
        // A stop after run() returned by itself returns at once.
        QElapsedTimer t2;
        t2.start();
        w.stopThread();
        QVERIFY(t2.elapsed() < 1000);
    }

    // Start, stop, start again: run() runs again on a new worker thread,
    // and the old worker thread has ended.
    void restartUsesNewThread()
    {
        Worker w;
        w.startThread();
        w.stopThread();
        w.startThread();
        QCOMPARE(w.runs.loadAcquire(), 2);
        QCOMPARE(w.reusedThread.loadAcquire(), 0);
        QVERIFY(w.keepRunning());
        w.stopThread();
        for (int i = 0; i < 5; ++i) {
            w.startThread();
            w.stopThread();
        }
        QCOMPARE(w.runs.loadAcquire(), 7);
        QCOMPARE(w.reusedThread.loadAcquire(), 0);
    }

    // A worker deleted while running is stopped first.
    void destroyWhileRunning()
    {
        auto *w = new Worker;
        w->startThread();
        QVERIFY(w->keepRunning());
        delete w;
    }

    // A run() that ends on its own just as a stop arrives does not hang the stop.
    void stopRacingSelfEnd()
    {
        for (int i = 0; i < 20; ++i) {
            Worker w;
            w.runMs = 100 + (i % 3);
            w.startThread();
            QThread::msleep(95 + i % 10);
            QElapsedTimer t;
            t.start();
            w.stopThread();
            QVERIFY(t.elapsed() < 2000);
        }
    }
};

QTEST_GUILESS_MAIN(tst_desktop_thread)
#include "tst_desktop_thread.moc"
