// The AAC-ELD glue judged by FFmpeg's own AAC decoder: tone frequency and
// level, the volume setting as gain, frame cadence and bit rate.
#include "app/SettingsFiles.h"
#include "encoder/AacEncoder.h"
#include "tests/support/AacTestDecoder.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// An invalid QVariant removes the key, which tests the unset case rather than a stored value. The
// settings object is destroyed on return and so written out before an encoder is opened.
void setVolume(const QVariant &volume)
{
    settingsfiles::ensureDataFolder();
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    if (volume.isValid())
        settings.setValue(QStringLiteral("/other/volume"), volume);
    else
        settings.remove(QStringLiteral("/other/volume"));
}

// What one run of encodeTone produced, with the largest number of frames a single call gave, which
// shows whether output comes evenly or in bursts.
struct Encoded
{
    QVector<QByteArray> frames;
    int maxFramesPerCall = 0;
    int calls = 0;
};

// Feeds seconds of a 1 kHz tone at amplitude 0.5 in 10 ms blocks.
Encoded encodeTone(AacEncoderContext *context, int rate, int channels, PcmFormat format, double seconds)
{
    Encoded result;
    // The phase runs on from block to block. Starting each block at 0 could put a jump into the
    // wave and disturb the level and frequency measured later.
    qint64 phase = 0;
    // Whole sample frames for 10 ms: 480 at 48000 Hz, 441 at 44100 Hz. At 22050 Hz the division
    // drops a half and gives 220.
    const int blockFrames = rate / 100;
    const int blocks = int(seconds * 100);
    for (int b = 0; b < blocks; ++b) {
        const QByteArray block = format == PcmFormat::Float32
            ? tone::sineFloat(rate, channels, 1000, 0.5, blockFrames, &phase)
            : tone::sineInt16(rate, channels, 1000, 0.5, blockFrames, &phase);
        const int n = encodeAac(context, block.constData(), block.size(), rate, channels, format, &result.frames);
        result.maxFramesPerCall = qMax(result.maxFramesPerCall, n);
        ++result.calls;
    }
    return result;
}

} // namespace

class tst_AacEncoder : public QObject
{
    Q_OBJECT
private slots:
    // Runs before each test and each data row, so a volume stored by one cannot affect the next.
    void init() { setVolume(QVariant()); }

    void volumeToGain_data();
    void volumeToGain();
    void applyGain_data();
    void applyGain();
    void configuration();
    void tone_data();
    void tone();
    void formatChangeMidStream();
    void emptyAndBadBlocks();
    void touchesNoFiles();
};

// From 1 to 100 the expected values lie on a line of 0.3 dB a step, -30 + 0.3 * volume: 50 gives
// -15 and 1 gives -29.7. Zero leaves that line and gives -144 instead of -30, so that it is
// silence and not just quiet.
void tst_AacEncoder::volumeToGain_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<float>("db");
    QTest::newRow("full") << 100 << 0.0f;
    QTest::newRow("half") << 50 << -15.0f;
    QTest::newRow("one") << 1 << -29.7f;
    QTest::newRow("zero is silence") << 0 << -144.0f;
    QTest::newRow("below range clamps to silence") << -20 << -144.0f;
    QTest::newRow("above range clamps to full") << 250 << 0.0f;
    // The largest int: it has to be limited before arithmetic that could overflow.
    QTest::newRow("huge does not overflow") << 2147483647 << 0.0f;
}

void tst_AacEncoder::volumeToGain()
{
    QFETCH(int, volume);
    QFETCH(float, db);
    QVERIFY2(std::fabs(volumeToGainDb(volume) - db) < 1e-4f, qPrintable(QString::number(volumeToGainDb(volume))));
}

void tst_AacEncoder::applyGain_data()
{
    QTest::addColumn<float>("db");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("0 dB unchanged") << 0.0f << 12345 << 12345;
    QTest::newRow("0 dB negative limit") << 0.0f << -32768 << -32768;
    // -15 dB is a factor of 10^(-15/20), about 0.17783, so 10000 becomes 1778.28 and the fraction
    // is dropped. The negative row gives -1778, where rounding down would give -1779.
    QTest::newRow("-15 dB truncates") << -15.0f << 10000 << 1778;
    QTest::newRow("-15 dB toward zero") << -15.0f << -10000 << -1778;
    // At -144 dB the factor is about 6.3e-8, so even the largest sample falls below 1 and
    // truncates to 0.
    QTest::newRow("silence") << -144.0f << 32767 << 0;
    // +20 dB is a factor of 10: 200000 does not fit in 16 bits and must stop at the limit, not
    // wrap round to another sign.
    QTest::newRow("+20 dB saturates high") << 20.0f << 20000 << 32767;
    QTest::newRow("+20 dB saturates low") << 20.0f << -20000 << -32768;
    // A factor of about 1.99526 gives 31924.2, close to the limit but not yet held at it.
    QTest::newRow("+6 dB just below limit") << 6.0f << 16000 << 31924;
}

void tst_AacEncoder::applyGain()
{
    QFETCH(float, db);
    QFETCH(int, in);
    QFETCH(int, out);
    int16_t samples[3] = {int16_t(in), int16_t(in), 777};
    // The length is in bytes, so 4 covers two 16-bit samples.
    applyGainDb(db, samples, 4); // two samples; the third is beyond the length
    QCOMPARE(int(samples[0]), out);
    QCOMPARE(int(samples[1]), out);
    QCOMPARE(int(samples[2]), 777);
}

void tst_AacEncoder::configuration()
{
    AacEncoderContext *context = openAacEncoder();
    QVERIFY(context);
    // ER AAC-ELD, 44100 Hz, two channels, 480-sample frames, no extensions.
    QCOMPARE(context->audioSpecificConfig.toHex(), QByteArray("f8e85000"));
    closeAacEncoder(context);
}

void tst_AacEncoder::tone_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("format");
    QTest::addColumn<QVariant>("volume");
    QTest::addColumn<double>("factor");
    const int f = int(PcmFormat::Float32);
    const int s = int(PcmFormat::Int16);
    // A missing setting must act as full volume, not as 0.
    QTest::newRow("48k float stereo, unset volume") << 48000 << 2 << f << QVariant() << 1.0;
    QTest::newRow("48k float stereo, volume 100") << 48000 << 2 << f << QVariant(100) << 1.0;
    // Volume 50 is -15 dB, and as an amplitude factor 10^(-15/20) = 10^-0.75, about 0.178.
    QTest::newRow("48k float stereo, volume 50") << 48000 << 2 << f << QVariant(50) << std::pow(10.0, -0.75);
    QTest::newRow("48k float stereo, volume 0") << 48000 << 2 << f << QVariant(0) << 0.0;
    // One channel goes in, but the stream has two; the test then expects the full tone on both
    // left and right.
    QTest::newRow("44.1k float mono") << 44100 << 1 << f << QVariant(100) << 1.0;
    QTest::newRow("44.1k 16-bit stereo") << 44100 << 2 << s << QVariant(100) << 1.0;
    QTest::newRow("96k float stereo") << 96000 << 2 << f << QVariant(100) << 1.0;
}

void tst_AacEncoder::tone()
{
    QFETCH(int, rate);
    QFETCH(int, channels);
    QFETCH(int, format);
    QFETCH(QVariant, volume);
    QFETCH(double, factor);
    setVolume(volume);

    AacEncoderContext *context = openAacEncoder();
    QVERIFY(context);
    const double seconds = 2.0;
    const Encoded encoded = encodeTone(context, rate, channels, PcmFormat(format), seconds);
    // Copied while the context exists, since the decoder needs it after the encoder is closed.
    const QByteArray config = context->audioSpecificConfig;
    closeAacEncoder(context);

    // A 10 ms block never yields more than one frame (at 96 kHz a block
    // resamples to 441 samples as well).
    QCOMPARE(encoded.maxFramesPerCall, 1);
    // One frame per 480 resampled samples, less what the resampler and the
    // encoder still hold.
    const int expectedFrames = int(seconds * kAacSampleRate / kAacFrameSamples);
    // Two seconds at 44100 Hz are 88200 samples, and 88200 / 480 = 183.75, so 183 are expected
    // with three either way.
    QVERIFY2(qAbs(encoded.frames.size() - expectedFrames) <= 3, qPrintable(QString::number(encoded.frames.size())));

    int bytes = 0;
    for (const QByteArray &frame : encoded.frames)
        bytes += frame.size();
    // Bits divided by the playing time of the frames that came out, not by the two seconds fed in,
    // so samples still held back do not distort the rate.
    const double bitRate = bytes * 8.0 / (encoded.frames.size() * double(kAacFrameSamples) / kAacSampleRate);
    QVERIFY2(bitRate > 0.9 * kAacBitRate && bitRate < 1.1 * kAacBitRate, qPrintable(QString::number(bitRate)));

    AacTestDecoder decoder;
    QVERIFY(decoder.open(config));
    for (const QByteArray &frame : encoded.frames)
        QVERIFY(decoder.decode(frame));
    // (This FFmpeg's decoder leaves the rate of ELD streams at 0; the
    // configuration says 44100 Hz.)
    QCOMPARE(decoder.channels(), 2);
    const int from = 44100 / 5; // past the codec's start-up
    // The RMS of a sine is its amplitude over the square root of 2: 0.5 gives 0.3536, and at
    // volume 50 about 0.0629.
    const double expectedRms = 0.5 / std::sqrt(2.0) * factor;
    for (const QVector<float> *ch : {&decoder.left(), &decoder.right()}) {
        const double level = tone::rms(*ch, from);
        // Silence needs its own limit: the tolerance below is a tenth of the expected level, which
        // would be 0, and there is no tone whose frequency could be measured.
        if (factor == 0.0) {
            QVERIFY2(level < 1e-4, qPrintable(QString::number(level)));
            continue;
        }
        QVERIFY2(std::fabs(level - expectedRms) < 0.1 * expectedRms,
                 qPrintable(QStringLiteral("level %1, expected %2").arg(level).arg(expectedRms)));
        const double hz = tone::frequency(*ch, 44100, from);
        QVERIFY2(std::fabs(hz - 1000) < 5, qPrintable(QString::number(hz)));
    }
}

void tst_AacEncoder::formatChangeMidStream()
{
    // The capture may come back in another format (a 16-bit fallback, another
    // rate); the tone must stay a 1 kHz tone, not change pitch.
    AacEncoderContext *context = openAacEncoder();
    QVERIFY(context);
    // Both runs go through the same context, so the input format changes while the encoder keeps
    // its state and its output stays one stream.
    Encoded first = encodeTone(context, 48000, 2, PcmFormat::Float32, 1.0);
    Encoded second = encodeTone(context, 22050, 2, PcmFormat::Int16, 1.0);
    const QByteArray config = context->audioSpecificConfig;
    closeAacEncoder(context);

    AacTestDecoder decoder;
    QVERIFY(decoder.open(config));
    for (const QByteArray &frame : first.frames + second.frames)
        QVERIFY(decoder.decode(frame));
    // Skips the samples decoded from the first run and another 8820, 0.2 s, so the change-over
    // itself is not measured.
    const int secondStart = first.frames.size() * kAacFrameSamples + 44100 / 5;
    // If the second input were still taken as 48000 Hz, its tone would come out near 1000 * 48000
    // / 22050 = 2177 Hz.
    const double hz = tone::frequency(decoder.left(), 44100, secondStart);
    QVERIFY2(std::fabs(hz - 1000) < 5, qPrintable(QString::number(hz)));
    const double level = tone::rms(decoder.left(), secondStart);
    QVERIFY2(std::fabs(level - 0.3536) < 0.04, qPrintable(QString::number(level)));
}

void tst_AacEncoder::emptyAndBadBlocks()
{
    AacEncoderContext *context = openAacEncoder();
    QVERIFY(context);
    QVector<QByteArray> frames;
    // Eight floats are 32 bytes, or four stereo sample frames.
    const float samples[8] = {};
    // Each call spoils one argument: no bytes, no data, no channels, no rate. They must return 0
    // and add no frame.
    QCOMPARE(encodeAac(context, samples, 0, 48000, 2, PcmFormat::Float32, &frames), 0);
    QCOMPARE(encodeAac(context, nullptr, 32, 48000, 2, PcmFormat::Float32, &frames), 0);
    QCOMPARE(encodeAac(context, samples, 32, 48000, 0, PcmFormat::Float32, &frames), 0);
    QCOMPARE(encodeAac(context, samples, 32, 0, 2, PcmFormat::Float32, &frames), 0);
    // A stereo float frame takes 8 bytes, so 4 bytes hold just one channel's sample.
    QCOMPARE(encodeAac(context, samples, 4, 48000, 2, PcmFormat::Float32, &frames), 0); // less than one frame
    QVERIFY(frames.isEmpty());
    QCOMPARE(encodeAac(nullptr, samples, 32, 48000, 2, PcmFormat::Float32, &frames), 0);
    closeAacEncoder(context);
    // Closing a null context must be allowed, so a caller can close after a failed open.
    closeAacEncoder(nullptr);
}

void tst_AacEncoder::touchesNoFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previous = QDir::currentPath();
    // The names below are relative, so the files must lie in the current folder, where an encoder
    // using those names would find them.
    QVERIFY(QDir::setCurrent(dir.path()));
    const QStringList names = {QStringLiteral("orgin.pcm"), QStringLiteral("resample.pcm"),
                               QStringLiteral("resample.aac")};
    for (const QString &name : names) {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    AacEncoderContext *context = openAacEncoder();
    // A tenth of a second is ten blocks, enough to pass through resampling and encoding while the
    // files are there.
    encodeTone(context, 48000, 2, PcmFormat::Float32, 0.1);
    closeAacEncoder(context);
    for (const QString &name : names)
        QVERIFY2(QFile::exists(name), qPrintable(name));
    // The temporary folder is removed at the end of this function, so the process must not stay in
    // it.
    QVERIFY(QDir::setCurrent(previous));
}

QTEST_GUILESS_MAIN(tst_AacEncoder)
#include "tst_AacEncoder.moc"
