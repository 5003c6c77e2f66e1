// The audio sender end to end: a 1 kHz tone played on the private sound
// server is captured from the virtual cast device, encoded and sent as RTP
// to a fake receiver on loopback, which decodes it with FFmpeg's AAC decoder.
#include "app/SettingsFiles.h"
#include "cast/AudioRecorder.h"
#include "cast/AudioUtils.h"
#include "cast/desktop_audio.h"
#include "encoder/AacEncoder.h"
#include "tests/support/AacTestDecoder.h"
#include "tests/support/RtpAudioPort.h"
#include "tests/support/TestHelpers.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QtEndian>
#include <QtTest>

#include <cmath>

namespace {

const QString kCast = QString::fromLatin1(platform::audio::kCastSinkName);
const QString kSpeakers = QStringLiteral("speakers");

void setKey(const QString &path, const QString &key, const QVariant &value)
{
    settingsfiles::ensureDataFolder();
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(key, value);
}

void setVolume(int volume)
{
    setKey(settingsfiles::settingsIniPath(), QStringLiteral("/other/volume"), QString::number(volume));
}

using AudioPort = RtpAudioPort;
using Received = RtpAudioPort::Received;

QByteArray payload(const QByteArray &datagram)
{
    return datagram.mid(12);
}

} // namespace

class tst_desktop_audio : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void toneReachesTheReceiver();
    void silenceAndPause();
    void stopBeforeCaptureAndUnusableAddress();
    void deviceRemovedDuringCast();
    void leftOverCastDeviceAsDefault();
    void strangersDatagramsAreDropped();
};

void tst_desktop_audio::initTestCase()
{
    if (!platform::audio::serverAvailable())
        QSKIP("no sound server (run under the test runner's --pulse)");
}

void tst_desktop_audio::init()
{
    setVolume(100);
    setKey(settingsfiles::vexocastIniPath(), QStringLiteral("sound_enable"), 1);
}

void tst_desktop_audio::cleanup()
{
    pactl::run({QStringLiteral("set-default-sink"), kSpeakers});
}

void tst_desktop_audio::toneReachesTheReceiver()
{
    TonePlayer player(1000, 0.5);
    QVERIFY(player.start(QStringLiteral("presentation")));
    QTRY_COMPARE_WITH_TIMEOUT(pactl::sinkOfStream(QStringLiteral("presentation")), kSpeakers, 10000);

    AudioPort receiver;
    auto *sender = new desktop_audio(QStringLiteral("127.0.0.1"), receiver.port());
    sender->startRecorder();
    QVERIFY(sender->isRunning());

    // While the cast runs, the PC plays into the cast device, the tone too.
    QTRY_COMPARE_WITH_TIMEOUT(pactl::defaultSink(), kCast, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(pactl::sinkOfStream(QStringLiteral("presentation")), kCast, 10000);

    // Three stretches at volume 100, 50 and 0; the setting is read per frame.
    // The tone that moved over from the speaker is heard once what the
    // speaker had rendered ahead has passed.
    ToneWatch heard;
    QTRY_VERIFY_WITH_TIMEOUT(heard.firstAudibleAtMs(receiver.got(), 0) >= 0, 10000);
    const qint64 start = receiver.now();
    receiver.listen(1500);
    const qint64 half = receiver.now();
    setVolume(50);
    receiver.listen(1500);
    const qint64 mute = receiver.now();
    setVolume(0);
    receiver.listen(1200);
    const qint64 end = receiver.now();

    sender->stopRecorder();
    QVERIFY(!sender->isRunning());
    const quint64 failures = sender->sendFailureCount();
    const quint64 sent = sender->sentCount();
    delete sender;
    QCOMPARE(failures, quint64(0));
    // Every datagram sent arrives (loopback loses none).
    QTRY_COMPARE_WITH_TIMEOUT(quint64(receiver.count()), sent, 10000);

    // The user's output and streams are back; the cast device is gone.
    QCOMPARE(pactl::defaultSink(), kSpeakers);
    QTRY_COMPARE_WITH_TIMEOUT(pactl::sinkOfStream(QStringLiteral("presentation")), kSpeakers, 10000);
    QVERIFY(!pactl::sinkNames().contains(kCast));

    // Header fields and cadence.
    const QList<Received> got = receiver.got();
    QVERIFY(got.size() > 300);
    int payloadBytes = 0;
    for (int i = 0; i < got.size(); ++i) {
        const QByteArray &d = got[i].datagram;
        QVERIFY(d.size() > 12);
        QCOMPARE(quint8(d[0]), quint8(0x80));
        QCOMPARE(quint8(d[1]), quint8(0x60));
        QCOMPARE(qFromBigEndian<quint16>(d.constData() + 2), quint16(i)); // from 0, +1 each
        QCOMPARE(d.mid(8, 4).toHex(), QByteArray("01000000"));
        if (i > 0)
            QVERIFY(qFromBigEndian<quint32>(d.constData() + 4) - qFromBigEndian<quint32>(got[i - 1].datagram.constData() + 4)
                    < 1000u);
        payloadBytes += d.size() - 12;
    }
    const quint32 firstTs = qFromBigEndian<quint32>(got.first().datagram.constData() + 4);
    const quint32 lastTs = qFromBigEndian<quint32>(got.last().datagram.constData() + 4);
    const double msPerPacket = double(lastTs - firstTs) / (got.size() - 1);
    // One 480-sample frame per datagram: 10.9 ms apart on average.
    QVERIFY2(msPerPacket > 9.0 && msPerPacket < 13.0, qPrintable(QString::number(msPerPacket)));
    const double bitRate = payloadBytes * 8.0 / (got.size() * 480.0 / 44100.0);
    QVERIFY2(bitRate > 0.9 * kAacBitRate && bitRate < 1.1 * kAacBitRate, qPrintable(QString::number(bitRate)));

    // Each payload is exactly one access unit: each decodes to 480 samples.
    AacTestDecoder decoder;
    QVERIFY(decoder.open(QByteArray::fromHex("f8e85000")));
    QVector<int> sampleAt; // decoded sample index where each datagram starts
    for (const Received &r : got) {
        sampleAt.append(decoder.left().size());
        const int before = decoder.left().size();
        QVERIFY(decoder.decode(payload(r.datagram)));
        QCOMPARE(decoder.left().size() - before, 480);
    }
    auto firstAfter = [&](qint64 ms) {
        for (int i = 0; i < got.size(); ++i)
            if (got[i].atMs >= ms)
                return sampleAt[i];
        return decoder.left().size();
    };
    // Leave 400 ms after each change for what was already buffered.
    const int settle = 44100 * 4 / 10;
    struct Stretch { qint64 from, to; double factor; };
    const Stretch stretches[] = {{start, half, 1.0}, {half, mute, std::pow(10.0, -0.75)}, {mute, end, 0.0}};
    for (const Stretch &s : stretches) {
        const int from = firstAfter(s.from) + settle;
        const int to = firstAfter(s.to);
        QVERIFY2(to - from > 44100 / 4, "stretch too short");
        const double level = tone::medianRms(decoder.left(), 44100, from, to);
        const double expected = 0.5 / std::sqrt(2.0) * s.factor;
        if (s.factor == 0.0) {
            QVERIFY2(level < 1e-3, qPrintable(QString::number(level)));
            continue;
        }
        QVERIFY2(std::fabs(level - expected) < 0.15 * expected,
                 qPrintable(QStringLiteral("level %1, expected %2").arg(level).arg(expected)));
        const double hz = tone::medianFrequency(decoder.left(), 44100, from, to);
        QVERIFY2(std::fabs(hz - 1000) < 5, qPrintable(QString::number(hz)));
    }
}

void tst_desktop_audio::silenceAndPause()
{
    TonePlayer player(1000, 0.5);
    QVERIFY(player.start(QStringLiteral("presentation")));
    AudioPort receiver;
    desktop_audio sender(QStringLiteral("127.0.0.1"), receiver.port());
    sender.startRecorder();
    QTRY_VERIFY_WITH_TIMEOUT(receiver.count() > 10, 10000);

    // Once the sender has sent all it took in before falling quiet, nothing
    // more may be sent or arrive.
    auto expectQuiet = [&](const char *what) {
        QTRY_VERIFY2_WITH_TIMEOUT(sender.isDrained(), what, 10000);
        const quint64 sent = sender.sentCount();
        QTRY_VERIFY2_WITH_TIMEOUT(quint64(receiver.count()) >= sent, what, 10000);
        const int last = receiver.count();
        receiver.listen(800);
        QVERIFY2(sender.sentCount() == sent, what);
        QVERIFY2(receiver.count() == last, what);
    };
    auto expectFlowing = [&](const char *what) {
        const int before = receiver.count();
        QTRY_VERIFY2_WITH_TIMEOUT(receiver.count() > before + 20, what, 10000);
    };

    sender.pauseAudio();
    expectQuiet("paused");
    sender.resumeAudio();
    expectFlowing("resumed");

    // The cast device muted or at 0 in the user's mixer: nothing is sent.
    pactl::run({QStringLiteral("set-sink-mute"), kCast, QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(sender.isSilent(), 10000);
    expectQuiet("muted");
    pactl::run({QStringLiteral("set-sink-mute"), kCast, QStringLiteral("0")});
    QTRY_VERIFY_WITH_TIMEOUT(!sender.isSilent(), 10000);
    expectFlowing("unmuted");
    pactl::run({QStringLiteral("set-sink-volume"), kCast, QStringLiteral("0%")});
    QTRY_VERIFY_WITH_TIMEOUT(sender.isSilent(), 10000);
    expectQuiet("volume 0");
    pactl::run({QStringLiteral("set-sink-volume"), kCast, QStringLiteral("60%")});
    expectFlowing("volume 60 %");

    // The sound switch of the settings file, read per packet.
    // The capture's ask of every packet sees it within the cache's interval.
    setKey(settingsfiles::vexocastIniPath(), QStringLiteral("sound_enable"), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!isSoundEnabled(settingsfiles::Freshness::Recent), 10000);
    expectQuiet("sound_enable 0");
    setKey(settingsfiles::vexocastIniPath(), QStringLiteral("sound_enable"), 1);
    expectFlowing("sound_enable 1");

    sender.stopRecorder();
    QCOMPARE(pactl::defaultSink(), kSpeakers);
    sender.stopRecorder(); // a second stop returns at once
}

void tst_desktop_audio::stopBeforeCaptureAndUnusableAddress()
{
    // Without the virtual device the default output itself is captured.
    setKey(settingsfiles::settingsIniPath(), QStringLiteral("virtual_audio_enable"), 0);
    TonePlayer player(1000, 0.5);
    QVERIFY(player.start(QStringLiteral("presentation")));
    AudioPort receiver;
    {
        desktop_audio sender(QStringLiteral("127.0.0.1"), receiver.port());
        QVERIFY(!pactl::sinkNames().contains(kCast));
        sender.startRecorder();
        QTRY_VERIFY_WITH_TIMEOUT(receiver.count() > 10, 10000);
        QCOMPARE(pactl::defaultSink(), kSpeakers);
        // Destroyed while running: the destructor stops it.
    }
    setKey(settingsfiles::settingsIniPath(), QStringLiteral("virtual_audio_enable"), 1);

    // A host that is no address: nothing is sent, nothing crashes.
    desktop_audio bad(QStringLiteral("receiver.invalid"), receiver.port());
    bad.startRecorder();
    bad.pauseAudio();
    bad.resumeAudio();
    bad.stopRecorder();
    QVERIFY(!bad.isRunning());
}

void tst_desktop_audio::deviceRemovedDuringCast()
{
    TonePlayer player(1000, 0.5);
    QVERIFY(player.start(QStringLiteral("presentation")));
    AudioPort receiver;
    desktop_audio sender(QStringLiteral("127.0.0.1"), receiver.port());
    sender.startRecorder();
    QTRY_VERIFY_WITH_TIMEOUT(receiver.count() > 10, 10000);

    // Someone removes the cast device: the capture ends by itself, the cast
    // goes on without sound, and the user's output is the default again.
    QString module;
    for (const QString &line : pactl::run({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.contains(QStringLiteral("sink_name=") + kCast))
            module = line.section(QLatin1Char('\t'), 0, 0);
    }
    QVERIFY(!module.isEmpty());
    pactl::run({QStringLiteral("unload-module"), module});
    QTRY_VERIFY_WITH_TIMEOUT(!sender.isRunning(), 10000);
    QCOMPARE(pactl::defaultSink(), kSpeakers);
    QTRY_COMPARE_WITH_TIMEOUT(pactl::sinkOfStream(QStringLiteral("presentation")), kSpeakers, 10000);

    QElapsedTimer elapsed;
    elapsed.start();
    sender.stopRecorder(); // the capture ended already: returns at once
    QVERIFY(elapsed.elapsed() < 1000);
}

void tst_desktop_audio::leftOverCastDeviceAsDefault()
{
    // A cast device left as the default by an earlier run that ended
    // abruptly: the cast uses it, and afterwards the real speaker is the
    // default, not the left-over device.
    const QString module = pactl::run({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                       QStringLiteral("sink_name=") + kCast,
                                       QStringLiteral("sink_properties='device.description=\"Cast Audio\"'")})
                               .trimmed();
    QVERIFY(!module.isEmpty());
    pactl::run({QStringLiteral("set-default-sink"), kCast});
    TonePlayer player(1000, 0.5);
    QVERIFY(player.start(QStringLiteral("presentation")));
    AudioPort receiver;
    {
        desktop_audio sender(QStringLiteral("127.0.0.1"), receiver.port());
        sender.startRecorder();
        QTRY_VERIFY_WITH_TIMEOUT(receiver.count() > 10, 10000);
        sender.stopRecorder();
    }
    QCOMPARE(pactl::defaultSink(), kSpeakers);
    QTRY_COMPARE_WITH_TIMEOUT(pactl::sinkOfStream(QStringLiteral("presentation")), kSpeakers, 10000);
    // Not loaded by this sender, so not removed by it either.
    QVERIFY(pactl::sinkNames().contains(kCast));
    pactl::run({QStringLiteral("unload-module"), module});
}

// The sender's socket is connected to the receiver's audio port: a datagram
// from anyone else is dropped by the system instead of queueing unread.
void tst_desktop_audio::strangersDatagramsAreDropped()
{
    TonePlayer player(1000, 0.5);
    QVERIFY(player.start(QStringLiteral("presentation")));
    AudioPort receiver;
    desktop_audio sender(QStringLiteral("127.0.0.1"), receiver.port());
    sender.startRecorder();
    QTRY_VERIFY_WITH_TIMEOUT(receiver.count() > 0, 10000);
    const quint16 senderPort = receiver.got().first().senderPort;
    QVERIFY(senderPort != 0);
    QCOMPARE(testhelpers::queueAfterStrangerDatagram(senderPort), qint64(0));
    sender.stopRecorder();
}

QTEST_GUILESS_MAIN(tst_desktop_audio)
#include "tst_desktop_audio.moc"
