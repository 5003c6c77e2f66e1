// Playback devices on a private sound server whose only output is "speakers":
// the virtual cast device comes and goes, the default output switches to it
// with what is playing, and both come back.
#include "platform/AudioDevices.h"
#include "platform/AudioVolumeWatch.h"
#include "platform/SpeakerCapture.h"
#include "tests/support/AacTestDecoder.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <mutex>

using namespace platform;

// Runs the audio functions against a live sound server and cross-checks them with the pactl
// helpers, which query the server separately. initTestCase() skips everything when no server
// answers and requires "speakers" as the default output, which the later tests take for granted.
// Tests that load the cast device, switch the default or change the volume therefore put the
// earlier state back at their end. Streams and volume reports arrive asynchronously, so those
// checks poll with a timeout, while the results of direct calls are compared at once.
class tst_AudioDevices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void castSinkComesAndGoes();
    void switchMovesPlayingStreamsAndBack();
    void captureHearsWhatPlays();
    void volumeWatchReportsChanges();
    void volumeWatchOfMissingDevice();
};

void tst_AudioDevices::initTestCase()
{
    if (!audio::serverAvailable())
        QSKIP("no sound server (run under the test runner's --pulse)");
    // Another default output fails the run here, before any test has loaded a device or changed a
    // volume.
    QCOMPARE(audio::defaultSink().name, QStringLiteral("speakers"));
}

void tst_AudioDevices::castSinkComesAndGoes()
{
    const quint32 module = audio::loadCastSink();
    QVERIFY(module != audio::kNoModule);
    const AudioSink sink = audio::sinkByName(QString::fromLatin1(audio::kCastSinkName));
    QVERIFY(!sink.isNull());
    QCOMPARE(sink.description, QStringLiteral("Cast Audio"));
    // Ties the device to this particular load: the module number is also the handle that removes
    // it again.
    QCOMPARE(sink.ownerModule, module);
    QVERIFY(!sink.monitorSource.isEmpty());
    QVERIFY(pactl::sinkNames().contains(QString::fromLatin1(audio::kCastSinkName)));
    // Loading it changes nothing the user hears.
    QCOMPARE(audio::defaultSink().name, QStringLiteral("speakers"));

    QVERIFY(audio::unloadModule(module));
    QVERIFY(audio::sinkByName(QString::fromLatin1(audio::kCastSinkName)).isNull());
    // The "no module" value must be refused, so a caller whose load failed gets false here.
    QVERIFY(!audio::unloadModule(audio::kNoModule));
}

void tst_AudioDevices::switchMovesPlayingStreamsAndBack()
{
    TonePlayer player(440, 0.2);
    QVERIFY(player.start(QStringLiteral("music")));
    // The stream appears on the server some time after start(), and it has to be on "speakers"
    // first or the later move would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(pactl::sinkOfStream(QStringLiteral("music")), QStringLiteral("speakers"), 10000);

    const quint32 module = audio::loadCastSink();
    QVERIFY(module != audio::kNoModule);
    const QString cast = QString::fromLatin1(audio::kCastSinkName);

    QVERIFY(audio::setDefaultSink(cast));
    QCOMPARE(pactl::defaultSink(), cast);
    QCOMPARE(audio::defaultSink().name, cast);
    QTRY_COMPARE_WITH_TIMEOUT(pactl::sinkOfStream(QStringLiteral("music")), cast, 10000);

    QVERIFY(audio::setDefaultSink(QStringLiteral("speakers")));
    QCOMPARE(pactl::defaultSink(), QStringLiteral("speakers"));
    QTRY_COMPARE_WITH_TIMEOUT(pactl::sinkOfStream(QStringLiteral("music")), QStringLiteral("speakers"), 10000);

    // An unknown name must fail and leave the current default as it was.
    QVERIFY(!audio::setDefaultSink(QStringLiteral("no_such_sink")));
    QCOMPARE(pactl::defaultSink(), QStringLiteral("speakers"));
    QVERIFY(audio::unloadModule(module));
}

void tst_AudioDevices::captureHearsWhatPlays()
{
    TonePlayer player(1000, 0.5);
    QVERIFY(player.start(QStringLiteral("tone")));

    SpeakerCapture capture;
    QVERIFY(capture.open(QStringLiteral("speakers")));
    QCOMPARE(capture.sampleFormat(), SpeakerCapture::SampleFormat::Float32);
    const int rate = capture.sampleRate();
    const int channels = capture.channels();
    QVERIFY(rate > 0 && channels > 0);

    QVector<float> left;
    const int wanted = rate; // one second
    // The callback's return value says whether to go on. run() returns false when the callback
    // ended it, as here, and true when stop() did, as in the second capture below.
    const bool byRequest = capture.run([&](const char *data, int bytes) {
        const auto *samples = reinterpret_cast<const float *>(data);
        // A frame is one 4-byte float per channel: 800 bytes in stereo are 100 frames, and index i
        // * 2 picks the first channel.
        const int frames = bytes / (4 * channels);
        for (int i = 0; i < frames; ++i)
            left.append(samples[i * channels]);
        return left.size() < wanted;
    });
    QVERIFY(!byRequest);
    // Past the stream's start, the tone at its level.
    const int from = rate / 4;
    const double hz = tone::medianFrequency(left, rate, from);
    QVERIFY2(std::fabs(hz - 1000) < 5, qPrintable(QString::number(hz)));
    // A sine's RMS is its amplitude divided by the square root of 2: 0.5 gives about 0.354, so
    // roughly 0.324 to 0.384 passes.
    const double level = tone::medianRms(left, rate, from);
    QVERIFY2(std::fabs(level - 0.5 / std::sqrt(2.0)) < 0.03, qPrintable(QString::number(level)));

    // stop() from another thread ends a running capture promptly.
    SpeakerCapture second;
    QVERIFY(second.open(QStringLiteral("speakers")));
    std::atomic<int> packets{0};
    QElapsedTimer elapsed;
    elapsed.start();
    std::thread stopper([&] {
        QThread::msleep(200);
        second.stop();
    });
    // This callback never asks to end, so only stop() can finish the run. The time limit covers
    // the 200 ms wait as well.
    QVERIFY(second.run([&](const char *, int) {
        ++packets;
        return true;
    }));
    stopper.join();
    QVERIFY(elapsed.elapsed() < 5000);
    QVERIFY(packets.load() > 0);
}

void tst_AudioDevices::volumeWatchReportsChanges()
{
    // Guards the list, since reports may come in on another thread while the test reads it.
    std::mutex mutex;
    QList<QPair<float, bool>> seen;
    AudioVolumeWatch watch;
    QVERIFY(watch.start(AudioVolumeWatch::Flow::Playback, QStringLiteral("speakers"), [&](float v, bool m) {
        std::lock_guard<std::mutex> lock(mutex);
        seen.append({v, m});
    }));
    auto last = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        // The -9 stands for "nothing reported yet"; it is far from any real volume, so the polling
        // below cannot succeed too early.
        return seen.isEmpty() ? QPair<float, bool>(-9, false) : seen.last();
    };
    pactl::run({QStringLiteral("set-sink-volume"), QStringLiteral("speakers"), QStringLiteral("30%")});
    QTRY_VERIFY_WITH_TIMEOUT(std::fabs(last().first - 0.3f) < 0.01f && !last().second, 10000);
    float volume = 0;
    bool muted = true;
    QVERIFY(watch.current(&volume, &muted));
    QVERIFY(std::fabs(volume - 0.3f) < 0.01f && !muted);

    pactl::run({QStringLiteral("set-sink-mute"), QStringLiteral("speakers"), QStringLiteral("1")});
    QTRY_VERIFY_WITH_TIMEOUT(last().second, 10000);

    watch.stop();
    // Counted after stop() has returned. The two changes that follow would each cause a report if
    // the watch were still active, and they also restore the device.
    const int count = [&] { std::lock_guard<std::mutex> lock(mutex); return seen.size(); }();
    pactl::run({QStringLiteral("set-sink-mute"), QStringLiteral("speakers"), QStringLiteral("0")});
    pactl::run({QStringLiteral("set-sink-volume"), QStringLiteral("speakers"), QStringLiteral("100%")});
    QTest::qWait(300);
    // Held to the end of the test, so the list cannot grow during the comparison.
    std::lock_guard<std::mutex> lock(mutex);
    QCOMPARE(seen.size(), count); // nothing after stop()
}

void tst_AudioDevices::volumeWatchOfMissingDevice()
{
    AudioVolumeWatch watch;
    QVERIFY(!watch.start(AudioVolumeWatch::Flow::Playback, QStringLiteral("no_such_sink"), nullptr));
    QVERIFY(!watch.isWatching());
    QVERIFY(!watch.current(nullptr, nullptr));
    // A recording device: the monitor of "speakers" is a source as well.
    QVERIFY(watch.start(AudioVolumeWatch::Flow::Recording, QStringLiteral("speakers.monitor"), nullptr));
    // Null output pointers are allowed; the return value alone tells whether there is a value to
    // read. The same object starts normally after its failed first start.
    QVERIFY(watch.current(nullptr, nullptr));
}

QTEST_GUILESS_MAIN(tst_AudioDevices)
#include "tst_AudioDevices.moc"
