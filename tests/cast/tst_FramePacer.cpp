#include "cast/FramePacer.h"

#include <QtTest>

#include <vector>

// The video sender's pacing against a clock of the test's own: a pass takes
// the time the row gives it, and each sleep ends late by the row's
// oversleep, as a real one does.
class tst_FramePacer : public QObject
{
    Q_OBJECT
private slots:
    void deliveredRate_data();
    void deliveredRate();
};

void tst_FramePacer::deliveredRate_data()
{
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("workUs");      // each pass
    QTest::addColumn<int>("oversleepUs"); // each sleep
    QTest::addColumn<int>("slowEvery");   // every n-th pass takes 2.5 periods (0: none)
    QTest::addColumn<int>("frames");      // passes started in 10 s

    QTest::newRow("25, light") << 25 << 3000 << 80 << 0 << 250;
    QTest::newRow("25, 4 ms left") << 25 << 36000 << 80 << 0 << 250;
    QTest::newRow("30, light") << 30 << 12000 << 80 << 0 << 300;
    QTest::newRow("30, 3 ms left") << 30 << 30000 << 60 << 0 << 300;
    QTest::newRow("60, light") << 60 << 4000 << 80 << 0 << 600;
    QTest::newRow("60, 3 ms left") << 60 << 13600 << 60 << 0 << 600;
    QTest::newRow("60, exact sleep") << 60 << 0 << 0 << 0 << 600;
    // A slow pass costs the deadline it overran and no more: 11 periods
    // for each 10 passes.
    QTest::newRow("30, slow pass in ten") << 30 << 12000 << 80 << 10 << 273;
}

void tst_FramePacer::deliveredRate()
{
    QFETCH(int, fps);
    QFETCH(int, workUs);
    QFETCH(int, oversleepUs);
    QFETCH(int, slowEvery);
    QFETCH(int, frames);

    qint64 now = 1000000;
    FramePacer::Clock clock;
    clock.nowUs = [&] { return now; };
    clock.sleepUs = [&](qint64 us) {
        QVERIFY(us > 0);
        now += us + oversleepUs;
    };
    FramePacer pacer(clock);

    const qint64 periodUs = 1000000 / fps;
    const qint64 startUs = now;
    const qint64 endUs = startUs + 10 * 1000000;
    std::vector<qint64> starts;
    while (now < endUs) {
        pacer.next(fps);
        if (now < endUs)
            starts.push_back(now);
        const bool slow = slowEvery > 0 && starts.size() % slowEvery == 0;
        now += slow ? periodUs * 5 / 2 : workUs;
    }
    QVERIFY2(qAbs(int(starts.size()) - frames) <= (slowEvery ? 1 : 0),
             qPrintable(QStringLiteral("%1 passes in 10 s").arg(starts.size())));

    // Never early: a pass that follows k periods of the grid after the
    // first starts no sooner than k periods after it.
    qint64 periods = 0;
    for (size_t i = 1; i < starts.size(); ++i) {
        const qint64 gap = starts[i] - starts[i - 1];
        periods += qMax<qint64>(1, gap / periodUs);
        const qint64 dueUs = startUs + periods * 1000000 / fps;
        QVERIFY2(starts[i] >= dueUs, qPrintable(QStringLiteral("pass %1 starts %2 us early").arg(i).arg(dueUs - starts[i])));
    }
}

QTEST_GUILESS_MAIN(tst_FramePacer)
#include "tst_FramePacer.moc"
