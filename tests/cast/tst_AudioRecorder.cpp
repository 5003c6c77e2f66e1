// The speaker recorder: what it hands on from devices of one, two and six
// channels, the sound switch, and a stop that comes before the capture.
#include "app/SettingsFiles.h"
#include "cast/AudioRecorder.h"
#include "tests/support/AacTestDecoder.h"

#include <QSettings>
#include <QtTest>

#include <cmath>
#include <thread>

namespace {

void setKey(const QString &path, const QString &key, const QVariant &value)
{
    settingsfiles::ensureDataFolder();
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(key, value);
}

// Target of the recorder's callback. It keeps the first channel only and ends the capture once
// limitSamples of it have arrived.
struct Capture
{
    AudioRecorder *recorder = nullptr;
    QVector<float> left;
    int channels = 0;
    int rate = 0;
    int calls = 0;
    int limitSamples = 0;
    bool blockMatches = true;

    static int onData(void *user, const char *data, int bytes, int rate, int channels)
    {
        auto *self = static_cast<Capture *>(user);
        ++self->calls;
        self->channels = channels;
        self->rate = rate;
        // blockBytes() has to agree with the size handed over on every call, so a single mismatch
        // is remembered for the test to check.
        if (self->recorder->blockBytes() != bytes)
            self->blockMatches = false;
        const auto *samples = reinterpret_cast<const float *>(data);
        // Interleaved 32-bit floats are assumed, four bytes each: 960 bytes of stereo give 120
        // samples of the first channel.
        for (int i = 0; i < bytes / (4 * channels); ++i)
            self->left.append(samples[i * channels]);
        // Tested after the whole block is stored, so left can end up longer than the limit.
        // Returning -1 ends record().
        return self->left.size() >= self->limitSamples ? -1 : 0;
    }
};

} // namespace

class tst_AudioRecorder : public QObject
{
    Q_OBJECT
private slots:
    void firstTwoChannels_data();
    void firstTwoChannels();
    void initTestCase();
    void init();
    void cleanup();
    void channelsHandedOn_data();
    void channelsHandedOn();
    void soundSwitchAndEarlyStop();
};

void tst_AudioRecorder::firstTwoChannels_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bytesPerSample");
    QTest::newRow("6 float") << 6 << 4;
    QTest::newRow("8 float") << 8 << 4;
    QTest::newRow("3 16-bit") << 3 << 2;
}

void tst_AudioRecorder::firstTwoChannels()
{
    QFETCH(int, channels);
    QFETCH(int, bytesPerSample);
    const int frames = 5;
    QByteArray in(frames * channels * bytesPerSample, Qt::Uninitialized);
    // The largest input is 5 * 8 * 4 = 160 bytes, so no byte value occurs twice and a copy from a
    // wrong offset shows.
    for (int i = 0; i < in.size(); ++i)
        in[i] = char(i);
    QByteArray out(frames * 2 * bytesPerSample, '\0');
    QCOMPARE(AudioRecorder::firstTwoChannels(in.constData(), frames, channels, bytesPerSample, out.data()),
             out.size());
    // With six floats a frame is 24 bytes in and 8 out, so frame 1 must carry input bytes 24 to 31
    // at output bytes 8 to 15.
    for (int f = 0; f < frames; ++f)
        QCOMPARE(out.mid(f * 2 * bytesPerSample, 2 * bytesPerSample),
                 in.mid(f * channels * bytesPerSample, 2 * bytesPerSample));
}

void tst_AudioRecorder::initTestCase()
{
    // Skipping here skips every case, since Qt Test runs initTestCase() first wherever it is
    // declared.
    if (!platform::audio::serverAvailable())
        QSKIP("no sound server (run under the test runner's --pulse)");
}

// Written before each case because soundSwitchAndEarlyStop() changes the sound switch and the file
// would keep that value.
void tst_AudioRecorder::init()
{
    // The default output itself is captured.
    setKey(settingsfiles::settingsIniPath(), QStringLiteral("virtual_audio_enable"), 0);
    setKey(settingsfiles::vexocastIniPath(), QStringLiteral("sound_enable"), 1);
}

void tst_AudioRecorder::cleanup()
{
    // Leave the server as the next case expects it.
    pactl::resetSinks();
}

void tst_AudioRecorder::channelsHandedOn_data()
{
    QTest::addColumn<int>("deviceChannels");
    QTest::addColumn<int>("handedOn");
    QTest::newRow("mono stays mono") << 1 << 1;
    QTest::newRow("stereo") << 2 << 2;
    QTest::newRow("5.1 gives its first two") << 6 << 2;
}

void tst_AudioRecorder::channelsHandedOn()
{
    QFETCH(int, deviceChannels);
    QFETCH(int, handedOn);
    pactl::run({QStringLiteral("load-module"), QStringLiteral("module-null-sink"), QStringLiteral("sink_name=room"),
                QStringLiteral("channels=%1").arg(deviceChannels)});
    // The recorder is given no device name and captures the default output, so the sink under test
    // is made the default.
    pactl::run({QStringLiteral("set-default-sink"), QStringLiteral("room")});
    TonePlayer player(1000, 0.5);
    QVERIFY(player.start(QStringLiteral("tone")));

    AudioRecorder recorder;
    Capture capture;
    capture.recorder = &recorder;
    capture.limitSamples = 48000;
    recorder.setDataCallback(&capture, &Capture::onData);
    recorder.record(); // ends when the callback returns -1
    QCOMPARE(capture.channels, handedOn);
    QCOMPARE(recorder.channels(), handedOn);
    QVERIFY(capture.blockMatches);
    QCOMPARE(recorder.sampleFormat(), AudioRecorder::SampleFormat::Float32);
    // A quarter of a second in samples, 12000 at 48000 Hz, used by both measurements.
    const int from = capture.rate / 4;
    // This also checks the channel count: a stereo stream read as mono would repeat each sample
    // and show about 500 Hz.
    const double hz = tone::medianFrequency(capture.left, capture.rate, from);
    QVERIFY2(std::fabs(hz - 1000) < 5, qPrintable(QString::number(hz)));
    // A stereo tone upmixed to 5.1 or downmixed to mono still reaches the
    // first channel audibly.
    QVERIFY(tone::medianRms(capture.left, capture.rate, from) > 0.1);
    QCOMPARE(pactl::defaultSink(), QStringLiteral("room"));
}

void tst_AudioRecorder::soundSwitchAndEarlyStop()
{
    setKey(settingsfiles::vexocastIniPath(), QStringLiteral("sound_enable"), 0);
    AudioRecorder recorder;
    Capture capture;
    capture.recorder = &recorder;
    // One sample is enough to end the capture, so a block delivered despite the switch ends the
    // run early and is caught by the count of calls.
    capture.limitSamples = 1;
    recorder.setDataCallback(&capture, &Capture::onData);
    // record() blocks this thread, so the stop has to come from another one.
    std::thread stopper([&] {
        QThread::msleep(500);
        recorder.stop();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    recorder.record();
    // Joined before the checks, since a failing check returns from the function and destroying a
    // joinable std::thread terminates the program.
    stopper.join();
    QCOMPARE(capture.calls, 0); // switched off: nothing handed on
    QCOMPARE(recorder.blockBytes(), 0);
    QVERIFY(elapsed.elapsed() < 10000);

    // A stop that comes first ends the next capture at once.
    setKey(settingsfiles::vexocastIniPath(), QStringLiteral("sound_enable"), 1);
    AudioRecorder early;
    early.stop();
    elapsed.restart();
    early.record();
    QVERIFY(elapsed.elapsed() < 2000);
    // Neither run has moved the default output away from the speakers.
    QCOMPARE(pactl::defaultSink(), QStringLiteral("speakers"));
}

QTEST_GUILESS_MAIN(tst_AudioRecorder)
#include "tst_AudioRecorder.moc"
