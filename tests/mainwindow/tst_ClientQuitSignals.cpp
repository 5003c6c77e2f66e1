#include "platform/AudioDevices.h"
#include "platform/MonitorControl.h"
#include "protocol/ReceiverPorts.h"
#include "tests/mainwindow/CastingReceiverRig.h"
#include "tests/support/AacTestDecoder.h"
#include "tests/support/ProgramSkip.h"
#include "tests/support/TestHelpers.h"

#include <QProcess>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

// The real program ended from outside while it casts the extended screen, in
// the test's own network namespace under a private X server whose screen may
// grow from 1920 x 1080 to 3840 x 1080 and a private PulseAudio: SIGTERM,
// SIGINT and SIGHUP each end it through its own exit (exit code 0), and the
// PC is as before the cast: the cast's sound device gone and the speakers the
// default output again, the virtual monitor gone and the screen its former
// size. A monitor of the client's name and the screen grown for it, left by a
// run that was killed, are removed at the next start.
class tst_ClientQuitSignals : public QObject
{
    Q_OBJECT
private:
    static constexpr quint16 kCommandPort = ReceiverPorts::kCommand;
    static constexpr quint16 kCursorPort = ReceiverPorts::kCursor;
    static constexpr const char *kMonitorName = "Zelmor Virtual Monitor Assistant V4";
    static constexpr QSize kScreen{1920, 1080};

    CastingReceiverRig m_rig;
    QProcess m_client;

    static bool xrandr(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral("xrandr"), arguments);
        return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    }

    // Asked afresh of the X server each time.
    static bool monitorPresent()
    {
        auto control = platform::MonitorControl::create();
        if (!control)
            return false;
        for (const platform::MonitorInfo &m : control->monitors()) {
            if (m.name == QLatin1String(kMonitorName))
                return true;
        }
        return false;
    }
    static QSize screenSize()
    {
        auto control = platform::MonitorControl::create();
        return control ? control->desktopSize() : QSize();
    }
    static QString castSink() { return QString::fromLatin1(platform::audio::kCastSinkName); }

private slots:
    void initTestCase()
    {
        PREPARE_CLIENT_TEST(true);
        // Room for the extended screen: the output shows the left half only.
        if (!xrandr({"--newmode", "1920x1080", "0", "1920", "1920", "1920", "1920", "1080", "1080", "1080",
                     "1080"})
            || !xrandr({"--addmode", "screen", "1920x1080"})
            || !xrandr({"--output", "screen", "--mode", "1920x1080", "--fb", "1920x1080"}))
            testhelpers::skipProgram("xrandr cannot narrow the output");
        QTRY_COMPARE(screenSize(), kScreen);
        QVERIFY(m_rig.start(kCommandPort, kCursorPort));
    }

    void signalEndsTheCastCleanly_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }

    void signalEndsTheCastCleanly()
    {
        QFETCH(int, signalNumber);
        const int frames = m_rig.videoFrames();
        const int teardowns = m_rig.teardownCount();
        const int asked = testhelpers::clientLog().count("asks the client to end");
        QVERIFY(testhelpers::startClient(m_client, {QStringLiteral("127.0.0.1"), QStringLiteral("shareextendscreen")}));
        const auto stop = qScopeGuard([this] { testhelpers::stopClient(m_client); });

        // Casting the extended screen (nothing changes there: a frame or
        // two), with the sound on the cast's device.
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.videoFrames() > frames, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(monitorPresent(), 10000);
        QCOMPARE(screenSize(), QSize(3840, 1080));
        QTRY_COMPARE_WITH_TIMEOUT(pactl::defaultSink(), castSink(), 10000);

        QCOMPARE(::kill(pid_t(m_client.processId()), signalNumber), 0);
        QVERIFY(m_client.waitForFinished(20000));
        QCOMPARE(m_client.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_client.exitCode(), 0);
        QVERIFY(testhelpers::clientLog().count("asks the client to end") > asked);
        // The cast ended as a stop does, and nothing of it stays.
        QTRY_VERIFY_WITH_TIMEOUT(m_rig.teardownCount() > teardowns, 5000);
        QVERIFY(!pactl::sinkNames().contains(castSink()));
        QCOMPARE(pactl::defaultSink(), QStringLiteral("speakers"));
        QVERIFY(!monitorPresent());
        QCOMPARE(screenSize(), kScreen);
    }

    // What a killed run leaves is removed at the next start.
    void leftoverMonitorRemovedAtStart()
    {
        QVERIFY(xrandr({"--fb", "3840x1080"}));
        if (monitorPresent())
            QVERIFY(xrandr({"--delmonitor", QLatin1String(kMonitorName)}));
        QVERIFY(xrandr({"--setmonitor", QLatin1String(kMonitorName), "1920/508x1080/286+1920+0", "none"}));
        QTRY_VERIFY(monitorPresent());
        QCOMPARE(screenSize(), QSize(3840, 1080));

        QVERIFY(testhelpers::startClient(m_client, QStringList()));
        const auto stop = qScopeGuard([this] { testhelpers::stopClient(m_client); });
        QTRY_VERIFY_WITH_TIMEOUT(!monitorPresent(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(screenSize(), kScreen, 5000);
        QVERIFY(testhelpers::clientLog().contains("removing the one an earlier run left"));
    }

    void cleanupTestCase()
    {
        testhelpers::stopClient(m_client);
    }
};

QTEST_MAIN(tst_ClientQuitSignals)
#include "tst_ClientQuitSignals.moc"
