// The one thread-start helper: name, crash stack, bounded wait for the start.
#include "app/WorkerThread.h"

#include <QAtomicInt>
#include <QAtomicPointer>
#include <QElapsedTimer>
#include <QtTest>

#include <signal.h>

class tst_WorkerThread : public QObject
{
    Q_OBJECT
private slots:
    // The body runs on the new thread, which carries the name and has an
    // alternate signal stack before the body's first line.
    void bodyRunsPreparedOnTheNamedThread()
    {
        QThread thread;
        QAtomicInt altStack{0};
        QAtomicPointer<QThread> ranOn;
        QString name;
        QVERIFY(workerthread::start(
            &thread, QStringLiteral("CastVideo"),
            [&] {
                stack_t current;
                if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
                    altStack.storeRelease(1);
                name = QThread::currentThread()->objectName();
                ranOn.storeRelease(QThread::currentThread());
            },
            [&] { return ranOn.loadAcquire() != nullptr; }));
        QCOMPARE(ranOn.loadAcquire(), &thread);
        QCOMPARE(name, QStringLiteral("CastVideo"));
        QCOMPARE(altStack.loadAcquire(), 1);
        thread.quit();
        QVERIFY(thread.wait(5000));
    }

    // A worker whose start never shows is given up after the time-out, not
    // waited for without end.
    void startThatNeverShowsTimesOut()
    {
        QThread thread;
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(!workerthread::start(&thread, QStringLiteral("late"), {}, [] { return false; },
                                     QThread::InheritPriority, 300));
        QVERIFY(elapsed.elapsed() >= 300);
        QVERIFY(elapsed.elapsed() < 3000);
        thread.quit();
        QVERIFY(thread.wait(5000));
    }
};

QTEST_GUILESS_MAIN(tst_WorkerThread)
#include "tst_WorkerThread.moc"
