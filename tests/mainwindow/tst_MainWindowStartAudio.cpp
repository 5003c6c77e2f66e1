// The window's start-up step for the sound: a run that ended mid-cast (a
// crash) left the cast device loaded and the default output on it; the next
// start gives the default back to a real speaker and removes the device.
// Also the settings menu's virtual sound switch, which makes the device.
#include "cast/AudioUtils.h"
#include "mainwindow/MainWindowSettings.h"
#include "mainwindow/ZelmorClientMain.h"
#include "platform/AudioDevices.h"
#include "tests/mainwindow/FakeSleepNotifier.h"
#include "tests/support/AacTestDecoder.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/ProgramSkip.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

namespace {

std::unique_ptr<ZelmorClientMain> newWindow()
{
    ZelmorClientMain::Options options;
    options.sleepNotifier = std::make_unique<FakeSleepNotifier>();
    options.startDiscovery = false;
    return std::make_unique<ZelmorClientMain>(std::move(options));
}

QAction *virtualSoundEntry(ZelmorClientMain *window)
{
    for (QMenu *menu : window->findChildren<QMenu *>())
        for (QAction *action : menu->actions())
            if (action->text() == QLatin1String("str_virtual_sound"))
                return action;
    return nullptr;
}

} // namespace

class tst_MainWindowStartAudio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (!platform::audio::serverAvailable())
            testhelpers::skipProgram("no sound server (run under the test runner's --pulse)");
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

    // The settings menu's virtual sound switch shows the stored choice and
    // flips it. The cast device is made only while the switch is on:
    // switching it on makes a missing device at once (it stays for the rest
    // of the run, the start-up clean-up leaves it), switching it off makes
    // none. Last: this run then holds the device.
    void virtualSoundSwitch_data()
    {
        QTest::addColumn<bool>("storedOn");
        QTest::addColumn<bool>("deviceMade");
        QTest::newRow("switched off: no device") << true << false;
        QTest::newRow("switched on: the device") << false << true;
    }
    void virtualSoundSwitch()
    {
        QFETCH(bool, storedOn);
        QFETCH(bool, deviceMade);
        const QString cast = QString::fromLatin1(platform::audio::kCastSinkName);
        QVERIFY(platform::audio::sinkByName(cast).isNull());
        saveVirtualAudioEnable(storedOn);
        CapturedLog log;
        auto window = newWindow();
        QAction *entry = virtualSoundEntry(window.get());
        QVERIFY(entry);
        QVERIFY(entry->isCheckable());
        QCOMPARE(entry->isChecked(), storedOn);

        entry->trigger();
        QCOMPARE(entry->isChecked(), !storedOn);
        QCOMPARE(isVirtualAudioEnabled(), !storedOn);
        QVERIFY(virtualSoundEntry(newWindow().get())->isChecked() == !storedOn);
        // Past the window's start-up clean-up (the second window's went with it).
        QTRY_COMPARE_WITH_TIMEOUT(log.count(QStringLiteral("the start-up clean-up has run")), 1, 10000);
        QCOMPARE(!platform::audio::sinkByName(cast).isNull(), deviceMade);
    }
};

QTEST_MAIN(tst_MainWindowStartAudio)
#include "tst_MainWindowStartAudio.moc"
