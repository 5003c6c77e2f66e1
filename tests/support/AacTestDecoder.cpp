/*
 * Decodes AAC into float samples with libavcodec, measures and generates sine tones, plays a tone
 * through PulseAudio and inspects the sound server with the pactl tool. A decoder is opened once
 * with its configuration, and then decode appends to the left and right sample lists until
 * clearSamples empties them. The tone functions take such lists and report pitch and level.
 * TonePlayer writes generated chunks from its own thread under a stream name, and that name is
 * what sinkOfStream searches for to tell where the sound goes.
 */
#include "tests/support/AacTestDecoder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QThread>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include <pulse/simple.h>

#include <algorithm>
#include <cmath>
#include <cstring>

AacTestDecoder::AacTestDecoder() = default;

AacTestDecoder::~AacTestDecoder()
{
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_context);
}

bool AacTestDecoder::open(const QByteArray &audioSpecificConfig)
{
    const AVCodec *codec = avcodec_find_decoder_by_name("aac");
    if (!codec)
        return false;
    m_context = avcodec_alloc_context3(codec);
    // libavcodec needs zeroed padding after the configuration because its bit readers may run past
    // the end. The buffer must come from FFmpeg's allocator, since avcodec_free_context releases
    // it, and it has to be in place before avcodec_open2.
    m_context->extradata = static_cast<uint8_t *>(av_mallocz(size_t(audioSpecificConfig.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
    std::memcpy(m_context->extradata, audioSpecificConfig.constData(), size_t(audioSpecificConfig.size()));
    m_context->extradata_size = audioSpecificConfig.size();
    if (avcodec_open2(m_context, codec, nullptr) < 0)
        return false;
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    return m_frame && m_packet;
}

// Drops the samples but leaves the decoder's state alone, so a new measurement can begin in the
// middle of a stream.
void AacTestDecoder::clearSamples()
{
    m_left.clear();
    m_right.clear();
}

// True means that the unit was accepted, not that samples were added: a decoder may hold back
// output until later input arrives.
bool AacTestDecoder::decode(const QByteArray &accessUnit)
{
    if (!m_context)
        return false;
    if (av_new_packet(m_packet, accessUnit.size()) < 0)
        return false;
    std::memcpy(m_packet->data, accessUnit.constData(), size_t(accessUnit.size()));
    const int sent = avcodec_send_packet(m_context, m_packet);
    // The decoder keeps its own reference to the data. Releasing ours before the result is checked
    // covers the failure path too.
    av_packet_unref(m_packet);
    if (sent < 0)
        return false;
    while (avcodec_receive_frame(m_context, m_frame) == 0) {
        m_rate = m_frame->sample_rate > 0 ? m_frame->sample_rate : m_context->sample_rate;
        m_channels = m_frame->ch_layout.nb_channels > 0 ? m_frame->ch_layout.nb_channels : m_context->ch_layout.nb_channels;
        const int n = m_frame->nb_samples;
        // Channels after the second are ignored, and a mono stream leaves m_right empty.
        for (int ch = 0; ch < qMin(2, m_channels); ++ch) {
            QVector<float> &out = ch == 0 ? m_left : m_right;
            for (int i = 0; i < n; ++i) {
                float v = 0;
                // Planar formats have one buffer per channel, interleaved ones share the first: in
                // stereo, sample 3 of channel 1 is at 3 * 2 + 1 = 7. Dividing 16-bit values by
                // 32768 brings them to the float range, with -32768 becoming -1.0.
                switch (m_frame->format) {
                case AV_SAMPLE_FMT_FLTP: v = reinterpret_cast<const float *>(m_frame->extended_data[ch])[i]; break;
                case AV_SAMPLE_FMT_FLT: v = reinterpret_cast<const float *>(m_frame->data[0])[i * m_channels + ch]; break;
                case AV_SAMPLE_FMT_S16P: v = reinterpret_cast<const int16_t *>(m_frame->extended_data[ch])[i] / 32768.0f; break;
                case AV_SAMPLE_FMT_S16: v = reinterpret_cast<const int16_t *>(m_frame->data[0])[i * m_channels + ch] / 32768.0f; break;
                default: return false;
                }
                out.append(v);
            }
        }
        av_frame_unref(m_frame);
    }
    return true;
}

namespace tone {

// Counts rising zero crossings and divides the whole periods between the first and the last by
// their time. Ten crossings 100 samples apart at 44100 Hz span 900 samples, giving 9 * 44100 / 900
// = 441 Hz. Fewer than two crossings give 0, and a negative end means the end of the samples.
double frequency(const QVector<float> &samples, int sampleRate, int from, int to)
{
    if (to < 0 || to > samples.size())
        to = samples.size();
    int first = -1;
    int last = -1;
    int crossings = 0;
    // Starts at 1 at the earliest because each step looks at the sample before.
    for (int i = qMax(1, from); i < to; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            if (first < 0)
                first = i;
            last = i;
            ++crossings;
        }
    }
    if (crossings < 2 || last <= first)
        return 0;
    return double(crossings - 1) * sampleRate / double(last - first);
}

// A sine of amplitude 0.5 gives about 0.354 over whole periods; an empty range gives 0.
double rms(const QVector<float> &samples, int from, int to)
{
    if (to < 0 || to > samples.size())
        to = samples.size();
    if (to <= from)
        return 0;
    double sum = 0;
    for (int i = from; i < to; ++i)
        sum += double(samples[i]) * samples[i];
    return std::sqrt(sum / (to - from));
}

namespace {
// Takes a copy because it sorts. With an even count it returns the upper of the two middle values,
// so four values give the third.
double median(QVector<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}
} // namespace

// Measures in windows of a tenth of a second, 4410 samples at 44100 Hz, so that a short click or
// gap spoils a few windows and not the median. Windows quieter than minRms are left out, as is an
// incomplete last one. If none remain the result is 0.
double medianFrequency(const QVector<float> &samples, int sampleRate, int from, int to, double minRms)
{
    if (to < 0 || to > samples.size())
        to = samples.size();
    const int window = sampleRate / 10;
    QVector<double> values;
    for (int start = from; start + window <= to; start += window) {
        if (rms(samples, start, start + window) >= minRms)
            values.append(frequency(samples, sampleRate, start, start + window));
    }
    return median(values);
}

// Unlike medianFrequency, this counts silent windows, so the result falls to silence once more
// than half of them are silent.
double medianRms(const QVector<float> &samples, int sampleRate, int from, int to)
{
    if (to < 0 || to > samples.size())
        to = samples.size();
    const int window = sampleRate / 10;
    QVector<double> values;
    for (int start = from; start + window <= to; start += window)
        values.append(rms(samples, start, start + window));
    return median(values);
}

// phase counts frames, not radians. It moves on by the frames written, so the next call continues
// the wave without a jump that would be heard as a click and measured as a false crossing.
QByteArray sineFloat(int sampleRate, int channels, double hz, double amplitude, int frames, qint64 *phase)
{
    QByteArray out(frames * channels * 4, Qt::Uninitialized);
    auto *p = reinterpret_cast<float *>(out.data());
    for (int i = 0; i < frames; ++i) {
        const float v = float(amplitude * std::sin(2 * M_PI * hz * double(*phase + i) / sampleRate));
        for (int c = 0; c < channels; ++c)
            *p++ = v;
    }
    *phase += frames;
    return out;
}

QByteArray sineInt16(int sampleRate, int channels, double hz, double amplitude, int frames, qint64 *phase)
{
    QByteArray out(frames * channels * 2, Qt::Uninitialized);
    auto *p = reinterpret_cast<int16_t *>(out.data());
    for (int i = 0; i < frames; ++i) {
        // The amplitude must stay within 1: the peak is then 32767, the largest value that fits.
        const auto v = int16_t(std::lround(32767.0 * amplitude * std::sin(2 * M_PI * hz * double(*phase + i) / sampleRate)));
        for (int c = 0; c < channels; ++c)
            *p++ = v;
    }
    *phase += frames;
    return out;
}

} // namespace tone

TonePlayer::TonePlayer(double hz, double amplitude)
    : m_hz(hz)
    , m_amplitude(amplitude)
{
}

TonePlayer::~TonePlayer()
{
    stop();
}

bool TonePlayer::start(const QString &streamName)
{
    // Joins an earlier thread first, because assigning to a std::thread that is still joinable
    // ends the program. The name is set before the new thread exists, so play can read it without
    // a lock.
    stop();
    m_name = streamName;
    m_stop = false;
    m_state = 0;
    m_thread = std::thread([this] { play(); });
    // Waits up to 5 seconds for play to report 1 for connected or -1 for failed. A time-out also
    // returns false, and the thread then remains until stop joins it.
    for (int i = 0; i < 500 && m_state.load() == 0; ++i)
        QThread::msleep(10);
    return m_state.load() == 1;
}

void TonePlayer::stop()
{
    // play looks at the flag between chunks, so the join waits for the write in progress. Without
    // an earlier start there is nothing to join and the call does no harm.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    m_playing = false;
}

void TonePlayer::play()
{
    pa_sample_spec sampleSpec;
    sampleSpec.format = PA_SAMPLE_S16LE;
    sampleSpec.rate = 44100;
    sampleSpec.channels = 2;
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    // A quarter of a second is 11025 frames of 4 bytes, or 44100 bytes. The fields set to -1 leave
    // the choice to the server.
    attr.tlength = uint32_t(pa_usec_to_bytes(250 * 1000, &sampleSpec));
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    int error = 0;
    const QByteArray name = m_name.toUtf8();
    pa_simple *s = pa_simple_new(nullptr, "vexocast tests", PA_STREAM_PLAYBACK, nullptr, name.constData(), &sampleSpec,
                                 nullptr, &attr, &error);
    if (!s) {
        m_state = -1;
        return;
    }
    // Set before m_state, so that m_playing is already true when start sees the 1 and returns.
    m_playing = true;
    m_state = 1;
    qint64 phase = 0;
    while (!m_stop.load()) {
        // 10 ms at a time; the write blocks while the server's buffer is full.
        const QByteArray chunk = tone::sineInt16(44100, 2, m_hz, m_amplitude, 441, &phase);
        // A failed write ends the thread but leaves m_state at 1; m_playing going false is what
        // shows that the tone has stopped.
        if (pa_simple_write(s, chunk.constData(), size_t(chunk.size()), &error) < 0)
            break;
    }
    m_playing = false;
    pa_simple_free(s);
}

namespace pactl {

// Blocks for up to 10 seconds. ok may be null, and whatever was printed is returned even on
// failure, so a caller that leaves ok out cannot tell an error from an empty list.
QString run(const QStringList &args, bool *ok)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), args);
    const bool done = p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList sinkNames()
{
    QStringList names;
    for (const QString &line : run({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        names << line.section(QLatin1Char('\t'), 1, 1);
    return names;
}

QString defaultSink()
{
    return run({QStringLiteral("get-default-sink")}).trimmed();
}

// Works in two steps, because a stream's block gives its sink by index: first the index, then the
// name from the short list. If several streams share the name, the last one listed wins. An empty
// string means that no stream or sink matched.
QString sinkOfStream(const QString &streamName)
{
    // "Sink Input #N" blocks: "Sink: <index>" and a media.name property.
    const QString text = run({QStringLiteral("list"), QStringLiteral("sink-inputs")});
    QString sinkIndex;
    for (const QString &block : text.split(QStringLiteral("Sink Input #"), Qt::SkipEmptyParts)) {
        if (!block.contains(QStringLiteral("media.name = \"%1\"").arg(streamName)))
            continue;
        // Anchored to the start of a line so that "Sink: " inside another property's text does not
        // match.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\n\\s*Sink: (\\d+)")).match(block);
        if (m.hasMatch())
            sinkIndex = m.captured(1);
    }
    if (sinkIndex.isEmpty())
        return QString();
    for (const QString &line : run({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("sinks")})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.section(QLatin1Char('\t'), 0, 0) == sinkIndex)
            return line.section(QLatin1Char('\t'), 1, 1);
    }
    return QString();
}

// Makes speakers the default before unloading the other null sinks, so the default is not one of
// those about to vanish. The short module list has the index, name and arguments in its first
// three columns, and unloading goes by index.
void resetSinks()
{
    run({QStringLiteral("set-default-sink"), QStringLiteral("speakers")});
    for (const QString &line : run({QStringLiteral("list"), QStringLiteral("short"), QStringLiteral("modules")})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString args = line.section(QLatin1Char('\t'), 2, 2);
        if (line.section(QLatin1Char('\t'), 1, 1) == QStringLiteral("module-null-sink")
            && !args.contains(QStringLiteral("sink_name=speakers")))
            run({QStringLiteral("unload-module"), line.section(QLatin1Char('\t'), 0, 0)});
    }
}

} // namespace pactl
