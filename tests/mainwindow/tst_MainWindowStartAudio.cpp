// The window's start-up step for the sound: a run that ended mid-cast (a
// crash) left the cast device loaded and the default output on it; the next
// start gives the default back to a real speaker and removes the device.
#include "mainwindow/ZelmorClientMain.h"
#include "platform/AudioDevices.h"
#include "tests/mainwindow/FakeSleepNotifier.h"
#include "tests/support/AacTestDecoder.h"

#include <QtTest>

class tst_MainWindowStartAudio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!platform::audio::serverAvailable())
            QSKIP("no sound server (run under the test runner's --pulse)");
    }

    void castDeviceOfAnEarlierRunIsRemoved()
    {
        const QString cast = QString::fromLatin1(platform::audio::kCastSinkName);
        // What the earlier run left: its cast device, the default output.
        const QString module = pactl::run({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                           QStringLiteral("sink_name=") + cast,
                                           QStringLiteral("sink_properties='device.description=\"%1\"'")
                                               .arg(QLatin1String(platform::audio::kCastSinkDescription))})
                                   .trimmed();
        QVERIFY(!module.isEmpty());
        pactl::run({QStringLiteral("set-default-sink"), cast});
        QCOMPARE(pactl::defaultSink(), cast);

        ZelmorClientMain::Options options;
        options.sleepNotifier = std::make_unique<FakeSleepNotifier>();
        options.startDiscovery = false;
        ZelmorClientMain window(std::move(options));
        QTRY_VERIFY_WITH_TIMEOUT(platform::audio::sinkByName(cast).isNull(), 20000);
        QCOMPARE(platform::audio::defaultSink().name, QStringLiteral("speakers"));
    }

    // A cast device the user loaded under another name is not ours to remove;
    // the default output still moves away from it.
    void otherVirtualDeviceStays()
    {
        const QString other = QStringLiteral("users_cast");
        const QString module = pactl::run({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                           QStringLiteral("sink_name=") + other,
                                           QStringLiteral("sink_properties='device.description=\"My Cast Audio\"'")})
                                   .trimmed();
        QVERIFY(!module.isEmpty());
        pactl::run({QStringLiteral("set-default-sink"), other});

        ZelmorClientMain::Options options;
        options.sleepNotifier = std::make_unique<FakeSleepNotifier>();
        options.startDiscovery = false;
        ZelmorClientMain window(std::move(options));
        QTRY_COMPARE_WITH_TIMEOUT(platform::audio::defaultSink().name, QStringLiteral("speakers"), 20000);
        QVERIFY(!platform::audio::sinkByName(other).isNull());
        pactl::run({QStringLiteral("unload-module"), module});
    }
};

QTEST_MAIN(tst_MainWindowStartAudio)
#include "tst_MainWindowStartAudio.moc"
