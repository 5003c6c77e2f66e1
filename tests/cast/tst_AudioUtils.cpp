// Default-output switching on a private sound server: the virtual cast
// device, the setting that allows it, and the way back to a real speaker.
#include "app/SettingsFiles.h"
#include "cast/AudioUtils.h"
#include "tests/support/AacTestDecoder.h"

#include <QSettings>
#include <QtTest>

namespace {

const QString kCast = QString::fromLatin1(platform::audio::kCastSinkName);
const QString kSpeakers = QStringLiteral("speakers");

void setVirtualAudio(const QVariant &value)
{
    settingsfiles::ensureDataFolder();
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    if (value.isValid())
        settings.setValue(QStringLiteral("virtual_audio_enable"), value);
    else
        settings.remove(QStringLiteral("virtual_audio_enable"));
}

// A null sink with a shown name, loaded with pactl; its module index.
QString loadSink(const QString &name, const QString &shown)
{
    return pactl::run({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                       QStringLiteral("sink_name=") + name,
                       QStringLiteral("sink_properties='device.description=\"%1\"'").arg(shown)})
        .trimmed();
}

} // namespace

class tst_AudioUtils : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void nameMatches_data();
    void nameMatches();
    void switchFollowsTheSetting();
    void castDeviceIsRemovedByWhoLoadedIt();
    void awayFromVirtualDevice();
    void restoreRunStartsOnce();
};

void tst_AudioUtils::initTestCase()
{
    if (!platform::audio::serverAvailable())
        QSKIP("no sound server (run under the test runner's --pulse)");
}

void tst_AudioUtils::init()
{
    setVirtualAudio(QVariant());
}

void tst_AudioUtils::cleanup()
{
    // Leave the server as the next case expects it.
    pactl::resetSinks();
}

void tst_AudioUtils::nameMatches_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("virtualDevice");
    QTest::addColumn<bool>("notSpeaker");
    QTest::newRow("ours") << QStringLiteral("Cast Audio") << true << true;
    QTest::newRow("capitals") << QStringLiteral("MY CAST AUDIO DEVICE") << true << true;
    QTest::newRow("older name") << QStringLiteral("Zelmor Audio") << true << true;
    QTest::newRow("cable") << QStringLiteral("Virtual Audio Cable") << false << true;
    QTest::newRow("screen share") << QStringLiteral("ScreenShare output") << false << true;
    QTest::newRow("speaker") << QStringLiteral("Built-in Audio Analog Stereo") << false << false;
    QTest::newRow("words apart") << QStringLiteral("Cast  Audio") << false << false;
}

void tst_AudioUtils::nameMatches()
{
    QFETCH(QString, shown);
    QFETCH(bool, virtualDevice);
    QFETCH(bool, notSpeaker);
    QCOMPARE(deviceNameMatches(shown, virtualCastDeviceWords()), virtualDevice);
    QCOMPARE(deviceNameMatches(shown, notSpeakerWords()), notSpeaker);
}

void tst_AudioUtils::switchFollowsTheSetting()
{
    QVERIFY(!isVirtualAudioDevicePresent());
    QVERIFY(!switchToVirtualAudio()); // nothing to switch to
    QCOMPARE(pactl::defaultSink(), kSpeakers);

    CastAudioDevice device;
    QVERIFY(device.ensure());
    QVERIFY(isVirtualAudioDevicePresent());
    QVERIFY(isVirtualCastAudioPresent());

    setVirtualAudio(0);
    QVERIFY(!isVirtualAudioEnabled());
    QVERIFY(!switchToVirtualAudio());
    QCOMPARE(pactl::defaultSink(), kSpeakers);

    setVirtualAudio(1);
    const platform::AudioSink saved = getDefaultRenderDevice();
    QCOMPARE(saved.name, kSpeakers);
    QVERIFY(switchToVirtualAudio());
    QCOMPARE(pactl::defaultSink(), kCast);
    QVERIFY(restoreDefaultDevice(saved));
    QCOMPARE(pactl::defaultSink(), kSpeakers);
    QVERIFY(!restoreDefaultDevice(platform::AudioSink()));
}

void tst_AudioUtils::castDeviceIsRemovedByWhoLoadedIt()
{
    {
        CastAudioDevice device;
        QVERIFY(device.ensure());
        QVERIFY(device.loadedHere());
        QVERIFY(pactl::sinkNames().contains(kCast));
    }
    QVERIFY(!pactl::sinkNames().contains(kCast));

    // A device that was there already stays.
    const QString module = loadSink(kCast, QStringLiteral("Cast Audio"));
    QVERIFY(!module.isEmpty());
    {
        CastAudioDevice device;
        QVERIFY(device.ensure());
        QVERIFY(!device.loadedHere());
    }
    QVERIFY(pactl::sinkNames().contains(kCast));
    pactl::run({QStringLiteral("unload-module"), module});

    // Not allowed by the setting: nothing is loaded.
    setVirtualAudio(0);
    CastAudioDevice device;
    QVERIFY(!device.ensure());
    QVERIFY(!pactl::sinkNames().contains(kCast));
}

void tst_AudioUtils::awayFromVirtualDevice()
{
    QVERIFY(!loadSink(QStringLiteral("alpha"), QStringLiteral("Speaker A")).isEmpty());
    QVERIFY(!loadSink(QStringLiteral("beta"), QStringLiteral("Speaker B")).isEmpty());
    CastAudioDevice device;
    QVERIFY(device.ensure());

    // A real speaker as default: nothing changes.
    pactl::run({QStringLiteral("set-default-sink"), QStringLiteral("alpha")});
    AudioUtils::instance()->switchToNoZelmorAudio();
    QCOMPARE(pactl::defaultSink(), QStringLiteral("alpha"));

    // The virtual device as default: every real speaker in turn, the last wins.
    pactl::run({QStringLiteral("set-default-sink"), kCast});
    AudioUtils::instance()->switchToNoZelmorAudio();
    QCOMPARE(pactl::defaultSink(), QStringLiteral("beta"));
}

void tst_AudioUtils::restoreRunStartsOnce()
{
    AudioUtils *utils = AudioUtils::instance();
    QVERIFY(!utils->isBusy());
    QVERIFY(!loadSink(QStringLiteral("alpha"), QStringLiteral("Speaker A")).isEmpty());
    pactl::run({QStringLiteral("set-default-sink"), QStringLiteral("alpha")});

    // The device is there at the first look; the run gives the default back
    // to the device that had it when the run began.
    QVERIFY(utils->installVirtualAudio());
    utils->startDeaultAudio(); // busy: no second run
    QTRY_VERIFY_WITH_TIMEOUT(!utils->isBusy(), 20000);
    QCOMPARE(pactl::defaultSink(), QStringLiteral("alpha"));
    QVERIFY(pactl::sinkNames().contains(kCast));
    utils->removeVirtualAudio();
    QVERIFY(!pactl::sinkNames().contains(kCast));
}

QTEST_GUILESS_MAIN(tst_AudioUtils)
#include "tst_AudioUtils.moc"
