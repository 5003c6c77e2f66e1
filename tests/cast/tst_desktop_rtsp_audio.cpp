// A cast session with its real audio sender against the fake receiver: the
// sound goes as AAC-ELD over RTP to the data port named in the audio SETUP
// reply, starts after that SETUP, stops with the session, and the PC's
// default output is the user's again afterwards.
#include "app/SettingsFiles.h"
#include "app/socketPortTool.h"
#include "cast/desktop_rtsp.h"
#include "platform/AudioDevices.h"
#include "tests/support/AacTestDecoder.h"
#include "tests/support/FakeCastReceiver.h"
#include "tests/support/RtpAudioPort.h"

#include <QSettings>
#include <QtEndian>
#include <QtTest>

#include <cmath>

namespace {
constexpr int kWaitMs = 30000;
const QString kCast = QString::fromLatin1(platform::audio::kCastSinkName);
const QString kSpeakers = QStringLiteral("speakers");

// The fake receiver, with the session's ports pointed at it and an audio
// SETUP reply naming dataPort.
bool startReceiver(FakeCastReceiver &fake, int dataPort)
{
    if (!fake.start())
        return false;
    socketPortTool::getInstance()->setRtspPort(fake.control()->port());
    socketPortTool::getInstance()->setVideoDataPort(fake.video()->port());
    fake.setVideoSetupReply({{"casting_win_width", "640"}, {"casting_win_height", "360"}, {"Framerate", "15"}});
    fake.setAudioSetupReply(dataPort, 0, -1);
    return true;
}
} // namespace

class tst_desktop_rtsp_audio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void soundFollowsTheSession();
    void startUpIsQuick();
    void unusableDataPort();
};

void tst_desktop_rtsp_audio::initTestCase()
{
    if (!platform::audio::serverAvailable())
        QSKIP("no sound server (run under the test runner's --pulse)");
    settingsfiles::ensureDataFolder();
    QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("client_name"), QStringLiteral("Sound Test"));
}

void tst_desktop_rtsp_audio::soundFollowsTheSession()
{
    TonePlayer player(1000, 0.5);
    QVERIFY(player.start(QStringLiteral("presentation")));
    RtpAudioPort audioPort;

    FakeCastReceiver fake;
    QVERIFY(startReceiver(fake, audioPort.port()));

    QList<int> statuses;
    auto session = std::make_unique<desktop_rtsp>("127.0.0.1", 0, false);
    connect(session.get(), &desktop_rtsp::notifyStatus, this, [&](int s) { statuses.append(s); });
    session->setOption(0);
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(statuses.contains(0), kWaitMs);
    // A stream that was playing before the cast is heard on the cast device
    // once what the speaker had rendered ahead has passed; then a good
    // second and a half of it.
    ToneWatch heard;
    QTRY_VERIFY_WITH_TIMEOUT(heard.firstAudibleAtMs(audioPort.got(), 0) >= 0, kWaitMs);
    const int heardAt = audioPort.count();
    QTRY_VERIFY_WITH_TIMEOUT(audioPort.count() > heardAt + 150, kWaitMs);

    // The first datagram came after the audio SETUP was answered.
    const QList<FakeCastReceiver::Request> requests = fake.requests();
    QVERIFY(requests.size() >= 2);
    QCOMPARE(requests.at(1).method, QByteArray("SETUP"));
    QCOMPARE(pactl::defaultSink(), kCast);

    session->stopRTSP();
    QVERIFY(!session->isRunning());
    session.reset();
    QCOMPARE(pactl::defaultSink(), kSpeakers);
    QTRY_COMPARE_WITH_TIMEOUT(pactl::sinkOfStream(QStringLiteral("presentation")), kSpeakers, 10000);
    QVERIFY(!pactl::sinkNames().contains(kCast));

    // Nothing more arrives once the session has stopped.
    const int afterStop = audioPort.count();
    RtpAudioPort::listen(500);
    QCOMPARE(audioPort.count(), afterStop);

    const QList<RtpAudioPort::Received> got = audioPort.got();
    AacTestDecoder decoder;
    QVERIFY(decoder.open(QByteArray::fromHex("f8e85000")));
    for (int i = 0; i < got.size(); ++i) {
        const QByteArray &d = got.at(i).datagram;
        QCOMPARE(d.left(2).toHex(), QByteArray("8060"));
        QCOMPARE(qFromBigEndian<quint16>(d.constData() + 2), quint16(i));
        QVERIFY(decoder.decode(d.mid(12)));
    }
    const int from = 44100 / 2;
    const double hz = tone::medianFrequency(decoder.left(), 44100, from);
    QVERIFY2(std::fabs(hz - 1000) < 5, qPrintable(QString::number(hz)));
    QVERIFY(tone::medianRms(decoder.left(), 44100, from) > 0.3);
}

void tst_desktop_rtsp_audio::startUpIsQuick()
{
    // The sound set-up must not hold up the session: the first heartbeat
    // follows the audio SETUP at once. A tone that starts once the cast
    // runs reaches the receiver within a few hundred milliseconds. The
    // bounds are generous for a loaded machine, yet well below the seconds
    // that a blocking volume watch or a cast device rendering far ahead
    // cost.
    RtpAudioPort audioPort;
    FakeCastReceiver fake;
    QVERIFY(startReceiver(fake, audioPort.port()));

    auto session = std::make_unique<desktop_rtsp>("127.0.0.1", 0, false);
    session->setOption(0);
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(fake.methods().contains("OPTIONS"), kWaitMs);
    qint64 audioSetupMs = -1;
    qint64 firstOptionsMs = -1;
    for (const FakeCastReceiver::Request &r : fake.requests()) {
        if (r.method == "SETUP" && r.streamType() == 96)
            audioSetupMs = r.atMs;
        if (r.method == "OPTIONS" && firstOptionsMs < 0)
            firstOptionsMs = r.atMs;
    }
    QVERIFY(audioSetupMs >= 0);
    const qint64 heartbeatAfter = firstOptionsMs - audioSetupMs;
    QVERIFY2(heartbeatAfter < 1500, qPrintable(QString::number(heartbeatAfter)));

    // The sound sender is up once the cast device is the default output.
    QTRY_COMPARE_WITH_TIMEOUT(pactl::defaultSink(), kCast, kWaitMs);
    RtpAudioPort::listen(300);
    TonePlayer player(1000, 0.5);
    const qint64 playedAtMs = audioPort.now();
    QVERIFY(player.start(QStringLiteral("presentation")));
    ToneWatch heard;
    QTRY_VERIFY_WITH_TIMEOUT(heard.firstAudibleAtMs(audioPort.got(), playedAtMs) >= 0, kWaitMs);
    const qint64 firstSoundMs = heard.firstAudibleAtMs(audioPort.got(), playedAtMs);
    session->stopRTSP();
    const qint64 soundAfter = firstSoundMs - playedAtMs;
    qInfo() << "first heartbeat" << heartbeatAfter << "ms after the audio SETUP, first sound" << soundAfter
            << "ms after the tone began";
    QVERIFY2(soundAfter < 700, qPrintable(QString::number(soundAfter)));
}

void tst_desktop_rtsp_audio::unusableDataPort()
{
    // A data port beyond the UDP range in the reply: the session goes on
    // without sound and nothing is switched.
    FakeCastReceiver fake;
    QVERIFY(startReceiver(fake, 70000));
    QList<int> statuses;
    auto session = std::make_unique<desktop_rtsp>("127.0.0.1", 0, false);
    connect(session.get(), &desktop_rtsp::notifyStatus, this, [&](int s) { statuses.append(s); });
    session->setOption(0);
    session->startRTSP();
    QTRY_VERIFY_WITH_TIMEOUT(statuses.contains(0), kWaitMs);
    QCOMPARE(pactl::defaultSink(), kSpeakers);
    QVERIFY(!pactl::sinkNames().contains(kCast));
    session->stopRTSP();
}

QTEST_MAIN(tst_desktop_rtsp_audio)
#include "tst_desktop_rtsp_audio.moc"
