/*
 * Checks a worker that polls a receiver with CHECKPASSWORD requests and reports the link's state
 * as codes. Code 0 comes at the start, 1 at the first answer, 2 when answers stay out and 3 when
 * no connection is made. After a loss or a failed connect no further code follows, and a stop adds
 * none. The tests vary how the fake receiver answers and compare the full list of codes, so a
 * repeated or missing report fails as well.
 */
#include "app/SettingsFiles.h"
#include "connect/desktop_connect_manager_old.h"
#include "tests/support/FakePasswordCheck.h"
#include "tests/support/StalledListener.h"
#include "tests/support/TestHelpers.h"

#include <QSettings>
#include <QtTest>

namespace {

class StatusRecorder : public QObject
{
    Q_OBJECT
public:
    explicit StatusRecorder(desktop_connect_manager_old *keeper)
    {
        connect(keeper, &desktop_connect_manager_old::report_status_signal, this, [this](int code) {
            codes.append(code);
            times.append(clock.elapsed());
        });
        // Started before the test starts the worker, so that every code recorded gets a valid
        // time.
        clock.start();
    }
    QList<int> codes;
    QList<qint64> times;
    QElapsedTimer clock;
};

// QSettings writes the file at the latest when it is destroyed, so the name is on disk when this
// returns. The folder has to exist before that.
void setClientName(const QString &name)
{
    settingsfiles::ensureDataFolder();
    QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("client_name"), name);
}

desktop_connect_manager_old::Timing fastTiming()
{
    desktop_connect_manager_old::Timing timing;
    // Only the poll interval is shortened; the other times keep their defaults.
    timing.pollIntervalMs = 60;
    return timing;
}

} // namespace

class tst_desktop_connect_manager_old : public QObject
{
    Q_OBJECT
private slots:
    void init() { setClientName(QStringLiteral("Lab 4")); }

    void requestBytes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("plain") << QStringLiteral("Lab 4") << QByteArray("CHECKPASSWORD\r\nLab 4\r\n");
        // The wire text is Latin-1: the omega has no place in it and becomes a question mark,
        // while the accented letter is the single byte \xe9, not two as in UTF-8.
        QTest::newRow("outside Latin-1") << QStringLiteral("\u03a9mega \u00e9") << QByteArray("CHECKPASSWORD\r\n?mega \xe9\r\n");
        // A line break left in the name would end its line early and turn the rest into a line of
        // its own, here a second command.
        QTest::newRow("line breaks taken out") << QStringLiteral("pc\r\nGETPASSWORDCONFIG")
                                               << QByteArray("CHECKPASSWORD\r\npcGETPASSWORDCONFIG\r\n");
        // The name line is sent even when empty, so a request has two lines in either case.
        QTest::newRow("empty") << QString() << QByteArray("CHECKPASSWORD\r\n\r\n");
    }
    void requestBytes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, wire);
        QCOMPARE(desktop_connect_manager_old::checkPasswordRequest(name), wire);
    }

    void answeringReceiverIsConnectedUntilStopped()
    {
        FakeTcpService service;
        QVERIFY(service.listen());
        FakePasswordCheck receiver(&service);
        desktop_connect_manager_old keeper(QStringLiteral("127.0.0.1"), service.port(), fastTiming());
        StatusRecorder recorder(&keeper);
        keeper.startThread();
        QTRY_VERIFY(receiver.requestCount() >= 5);
        keeper.stopThread();
        // At least five requests were made, yet 1 appears once: it marks the change to connected,
        // not each answer.
        QTRY_COMPARE(recorder.codes, (QList<int>{0, 1}));
        // Gives a late queued code time to arrive before the list is compared again.
        QTest::qWait(200);
        QCOMPARE(recorder.codes, (QList<int>{0, 1}));
        for (const QByteArray &request : receiver.requests())
            QCOMPARE(request, QByteArray("CHECKPASSWORD\r\nLab 4\r\n"));
        // About one request per interval.
        const auto times = receiver.requestTimesMs();
        // The interval is 60 ms; 40 leaves room for uneven timing but still catches requests sent
        // without a pause.
        for (int i = 1; i < times.size(); ++i)
            QVERIFY2(times.at(i) - times.at(i - 1) >= 40, qPrintable(QString::number(times.at(i) - times.at(i - 1))));
    }

    void silentReceiverIsLost_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<int>("requests");
        // One answered request and then five without an answer make 6. With no answer at all, as
        // in the next row, the loss comes at 5 and code 1 is left out.
        QTest::newRow("answers the first request only")
            << int(FakePasswordCheck::Answer::FirstOnly) << QList<int>{0, 1, 2} << 6;
        QTest::newRow("never answers") << int(FakePasswordCheck::Answer::Never) << QList<int>{0, 2} << 5;
        // With -1 the count is not compared, since it depends on when the worker notices the
        // close.
        QTest::newRow("closes after its first answer")
            << int(FakePasswordCheck::Answer::CloseAfterFirst) << QList<int>{0, 1, 2} << -1;
    }
    void silentReceiverIsLost()
    {
        QFETCH(int, answer);
        QFETCH(QList<int>, codes);
        QFETCH(int, requests);

        FakeTcpService service;
        QVERIFY(service.listen());
        FakePasswordCheck receiver(&service);
        receiver.setAnswer(FakePasswordCheck::Answer(answer));
        desktop_connect_manager_old keeper(QStringLiteral("127.0.0.1"), service.port(), fastTiming());
        StatusRecorder recorder(&keeper);
        keeper.startThread();
        QTRY_COMPARE(recorder.codes, codes);
        // Compared before the stop, so the worker has ended its polling by itself once it reported
        // the loss.
        if (requests >= 0)
            QCOMPARE(receiver.requestCount(), requests);
        keeper.stopThread();
    }

    void noReceiverTimesOut()
    {
        desktop_connect_manager_old keeper(QStringLiteral("127.0.0.1"), testhelpers::refusedPort(), fastTiming());
        StatusRecorder recorder(&keeper);
        keeper.startThread();
        QTRY_COMPARE(recorder.codes, (QList<int>{0, 3}));
        keeper.stopThread();
    }

    void unansweredConnectTimesOut()
    {
        StalledListener stalled;
        QVERIFY(stalled.isValid());
        desktop_connect_manager_old::Timing timing = fastTiming();
        timing.connectTimeoutMs = 400;
        desktop_connect_manager_old keeper(QStringLiteral("127.0.0.1"), stalled.port(), timing);
        StatusRecorder recorder(&keeper);
        keeper.startThread();
        QTRY_COMPARE(recorder.codes, (QList<int>{0, 3}));
        // 50 ms below the time-out set above. A connect that failed at once would also give code
        // 3, but much too early.
        QVERIFY2(recorder.times.at(1) - recorder.times.at(0) >= 350, qPrintable(QString::number(recorder.times.at(1))));
        keeper.stopThread();
    }

    void firstAnswerOnlyWithRealTimes()
    {
        FakeTcpService service;
        QVERIFY(service.listen());
        FakePasswordCheck receiver(&service);
        receiver.setAnswer(FakePasswordCheck::Answer::FirstOnly);
        desktop_connect_manager_old keeper(QStringLiteral("127.0.0.1"), service.port());
        StatusRecorder recorder(&keeper);
        keeper.startThread();
        // The loss takes about six seconds, longer than the 5 seconds QTRY_COMPARE waits by
        // default.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.codes, (QList<int>{0, 1, 2}), 15000);
        // One empty wait, then five requests with theirs: about six seconds.
        const qint64 lost = recorder.times.at(2) - recorder.times.at(1);
        QVERIFY2(lost >= 5500 && lost <= 9000, qPrintable(QString::number(lost)));
        keeper.stopThread();
    }

    void stopEndsWithoutACode()
    {
        FakeTcpService service;
        QVERIFY(service.listen());
        FakePasswordCheck receiver(&service);
        receiver.setAnswer(FakePasswordCheck::Answer::Never);
        desktop_connect_manager_old keeper(QStringLiteral("127.0.0.1"), service.port());
        StatusRecorder recorder(&keeper);
        keeper.startThread();
        // Once the request has arrived the worker is waiting for an answer that never comes, which
        // is the wait the stop must cut short.
        QTRY_COMPARE(receiver.requestCount(), 1);
        QElapsedTimer elapsed;
        elapsed.start();
        keeper.stopThread();
        QVERIFY2(elapsed.elapsed() < 1000, qPrintable(QString::number(elapsed.elapsed())));
        QTest::qWait(100);
        QCOMPARE(recorder.codes, QList<int>{0});
    }
};

QTEST_GUILESS_MAIN(tst_desktop_connect_manager_old)
#include "tst_desktop_connect_manager_old.moc"
