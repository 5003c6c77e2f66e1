// A record stream on the sink's monitor source, driven by a pa_mainloop on
// the capturing thread with a short poll, so stop() is seen promptly even
// when the device delivers nothing.
#include "platform/SpeakerCapture.h"

#include "platform/AudioDevices.h"
#include "platform/linux/PulseLoop.h"

#include <QLoggingCategory>

#include <pulse/introspect.h>
#include <pulse/stream.h>

#include <atomic>

Q_DECLARE_LOGGING_CATEGORY(lcPulse)

namespace platform {

namespace {
constexpr int kPollMs = 20;
// Sound arrives in 20 ms packets: each wakes this thread and the encoder's,
// half as often as 10 ms ones, and the first sound still reaches the
// receiver within a few tens of milliseconds.
constexpr int kPacketMs = 20;
constexpr int kMaxChannels = 32;
} // namespace

struct SpeakerCapture::Private
{
    PulseLoop loop;
    pa_stream *stream = nullptr;
    pa_sample_spec sampleSpec = {};
    SampleFormat format = SampleFormat::Float32;
    std::atomic<bool> stop{false};

    ~Private() { closeStream(); }

    void closeStream()
    {
        if (stream) {
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
            stream = nullptr;
        }
    }

    // The cast device is a null output. Made before anything recorded it, it
    // renders up to the server's longest latency (two seconds) ahead and
    // sleeps meanwhile; its monitor stays silent that long, whatever latency
    // the capture asked for. A suspend and resume restarts its clock with
    // the short blocks the capture asked for. Nobody listens to that device,
    // so the restart is inaudible; a failure only costs that delay.
    void restartCastSink(const QString &sinkName)
    {
        if (sinkName != QLatin1String(audio::kCastSinkName))
            return;
        const QByteArray name = sinkName.toUtf8();
        auto done = [](pa_context *, int, void *) {};
        for (int suspend : {1, 0}) {
            if (!loop.wait(pa_context_suspend_sink_by_name(loop.context(), name.constData(), suspend, done, nullptr))) {
                qCInfo(lcPulse) << "SpeakerCapture: cannot restart" << sinkName << ":" << loop.lastError();
                return;
            }
        }
    }

    bool connectStream(const QByteArray &source, pa_sample_format_t sampleFormat, int rate, int channels)
    {
        closeStream();
        sampleSpec.format = sampleFormat;
        sampleSpec.rate = uint32_t(rate);
        sampleSpec.channels = uint8_t(channels);
        if (!pa_sample_spec_valid(&sampleSpec))
            return false;
        stream = pa_stream_new(loop.context(), "cast sound", &sampleSpec, nullptr);
        if (!stream)
            return false;
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(-1);
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(-1);
        attr.fragsize = uint32_t(pa_usec_to_bytes(kPacketMs * 1000, &sampleSpec));
        const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
        if (pa_stream_connect_record(stream, source.constData(), &attr, flags) < 0)
            return false;
        for (int i = 0; i < 3000 / kPollMs; ++i) {
            const pa_stream_state_t state = pa_stream_get_state(stream);
            if (state == PA_STREAM_READY)
                return true;
            if (!PA_STREAM_IS_GOOD(state))
                return false;
            if (!loop.iterate(kPollMs))
                return false;
        }
        return false;
    }
};

SpeakerCapture::SpeakerCapture()
    : d(new Private)
{
}

SpeakerCapture::~SpeakerCapture() = default;

bool SpeakerCapture::open(const QString &sinkName)
{
    if (!d->loop.isReady() && !d->loop.connect())
        return false;
    const AudioSink sink = audio::sinkByName(sinkName);
    if (sink.isNull() || sink.monitorSource.isEmpty()) {
        qCWarning(lcPulse) << "SpeakerCapture: no output named" << sinkName;
        return false;
    }
    const QByteArray source = sink.monitorSource.toUtf8();
    const int rate = sink.sampleRate > 0 ? sink.sampleRate : 48000;
    const int channels = qBound(1, sink.channels, kMaxChannels);
    if (d->connectStream(source, PA_SAMPLE_FLOAT32LE, rate, channels)) {
        d->format = SampleFormat::Float32;
    } else {
        qCWarning(lcPulse) << "SpeakerCapture: float capture refused:" << d->loop.lastError()
                           << "- trying 16-bit stereo";
        if (!d->connectStream(source, PA_SAMPLE_S16LE, rate, 2)) {
            qCWarning(lcPulse) << "SpeakerCapture: cannot capture" << sink.monitorSource << ":"
                               << d->loop.lastError();
            d->closeStream();
            return false;
        }
        d->format = SampleFormat::Int16;
    }
    d->restartCastSink(sinkName);
    qCInfo(lcPulse) << "SpeakerCapture: capturing" << sink.monitorSource << rate << "Hz" << int(d->sampleSpec.channels)
                    << "channels" << (d->format == SampleFormat::Float32 ? "float" : "16-bit");
    return true;
}

int SpeakerCapture::sampleRate() const { return int(d->sampleSpec.rate); }
int SpeakerCapture::channels() const { return int(d->sampleSpec.channels); }
SpeakerCapture::SampleFormat SpeakerCapture::sampleFormat() const { return d->format; }

bool SpeakerCapture::run(const PacketHandler &handler)
{
    if (!d->stream)
        return false;
    const size_t frameBytes = pa_frame_size(&d->sampleSpec);
    while (!d->stop.load()) {
        const pa_stream_state_t state = pa_stream_get_state(d->stream);
        if (state != PA_STREAM_READY) {
            qCWarning(lcPulse) << "SpeakerCapture: the capture ended:" << d->loop.lastError();
            return false;
        }
        const void *data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(d->stream, &data, &bytes) < 0) {
            qCWarning(lcPulse) << "SpeakerCapture: reading failed:" << d->loop.lastError();
            return false;
        }
        if (bytes == 0) {
            if (!d->loop.iterate(kPollMs)) {
                qCWarning(lcPulse) << "SpeakerCapture: the connection to the sound server broke";
                return false;
            }
            continue;
        }
        // data is null for a hole in the stream; that is skipped.
        const size_t whole = bytes - bytes % frameBytes;
        bool more = true;
        if (data && whole > 0)
            more = handler(static_cast<const char *>(data), int(whole));
        pa_stream_drop(d->stream);
        if (!more)
            return false;
    }
    return true;
}

void SpeakerCapture::stop()
{
    d->stop.store(true);
    d->loop.wakeup();
}

} // namespace platform
