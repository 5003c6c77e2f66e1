// Pushed-stream display benchmark: a 1080p60 stream with moving content,
// encoded as the cast sender encodes (libx264 superfast/zerolatency through
// FFEncoder), is pushed at 60 fps over loopback into the stream receiver's
// data port behind MirrorFrameHeaders, handed to the stream hub, decoded,
// converted and painted by a VideoPreview on the current X display. Prints CPU per frame against FFmpeg decoding the same stream,
// fps, arrival-to-paint latency and queue depth, and first the two
// conversion libraries side by side.
//
// Usage: bench_preview [frames]   (run through scripts/bench.sh preview)
#include "encoder/core/FFEncoder.h"
#include "preview/FrameConverter.h"
#include "preview/H264Decoder.h"
#include "preview/PayloadType.h"
#include "preview/RidevezReceiverLink.h"
#include "preview/VideoPreview.h"
#include "preview/VideoPreviewImpl.h"
#include "preview/VideoPreviewServer.h"
#include "preview/VideoRendererWidget.h"
#include "preview/decoderThread.h"
#include "protocol/MirrorFrameHeader.h"
#include "preview/StreamReceiverIdentity.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 60;
// Offset between pushed frames and the renderer's count: its first received frame is matched to
// pushed frame 5, so a run of 600 counts as complete at 595 received. Both the latency lookup and
// the end condition in main rest on it.
constexpr int kDroppedAfterConfig = 5;

// One encoded stream, made before anything is measured: the encoder's header, and one element per
// encoded picture in push order.
struct Fixture {
    QByteArray header;
    QVector<QByteArray> frames;
};

// A scrolling diagonal gradient with moving bars: every macroblock changes.
void paintFrame(std::vector<unsigned char> &pixels, int n)
{
    for (int y = 0; y < kHeight; ++y) {
        unsigned char *row = &pixels[static_cast<size_t>(y) * kWidth * 4];
        for (int x = 0; x < kWidth; ++x) {
            // Sums and differences go below 0 or past 255 as n grows; the casts keep the low eight
            // bits, so the pattern wraps instead of saturating.
            const int d = x + y + n * 12;
            row[x * 4] = static_cast<unsigned char>(d);
            row[x * 4 + 1] = static_cast<unsigned char>((x - n * 5) ^ y);
            row[x * 4 + 2] = static_cast<unsigned char>(y * 2 - n * 3);
            row[x * 4 + 3] = 255;
        }
    }
    // Six squares of 120 x 120 at fixed heights, each moving 3 pixels a frame faster than the one
    // above. The modulo keeps x0 at 1799 or less, so a row's fill ends inside that row: bar 2 at n
    // = 100 gives (1500 + 600) % 1800 = 300. The lowest bar covers rows 850 to 969.
    for (int bar = 0; bar < 6; ++bar) {
        const int x0 = (n * (9 + bar * 3) + bar * 300) % (kWidth - 120);
        for (int y = bar * 170; y < bar * 170 + 120; ++y)
            std::fill(&pixels[(static_cast<size_t>(y) * kWidth + x0) * 4],
                      &pixels[(static_cast<size_t>(y) * kWidth + x0 + 120) * 4], static_cast<unsigned char>(40 * bar));
    }
}

// Encodes all pictures ahead of the run, so the encoder's CPU stays out of the display figures.
// Failure shows as a short frame list, which the caller must compare with count.
Fixture makeFixture(int count)
{
    Fixture fixture;
    FFEncoder encoder;
    if (encoder.Init(kWidth, kHeight, 0, kFps, 0, kWidth, kHeight) != 0)
        return fixture;
    // GetHeader is given no capacity, so the header has to fit in these 4096 bytes.
    std::vector<unsigned char> header(4096);
    int headerLength = 0;
    encoder.GetHeader(header.data(), &headerLength);
    fixture.header = QByteArray(reinterpret_cast<const char *>(header.data()), headerLength);
    std::vector<unsigned char> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    std::vector<unsigned char> out(IScreenEncoder::kOutputCapacity);
    for (int n = 0; n < count; ++n) {
        paintFrame(pixels, n);
        int length = 0;
        // The last argument is true for the first picture only. A picture that fails or yields no
        // bytes is left out, which makes the list shorter than count.
        if (encoder.Encode(pixels.data(), out.data(), &length, n == 0) == 0 && length > 0)
            fixture.frames << QByteArray(reinterpret_cast<const char *>(out.data()), length);
    }
    return fixture;
}

// User plus system time of the whole process, all threads together, so decoder threads count and
// so does the thread that pushes the data. Child processes such as ffmpeg are not in it.
double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
        + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5))];
}

void benchConversions(const Fixture &fixture)
{
    H264Decoder decoder;
    decoder.open(reinterpret_cast<const uint8_t *>(fixture.header.constData()), fixture.header.size());
    VideoFrame frame;
    // Decodes up to five units and keeps the last picture that came out, so both libraries convert
    // the same input.
    for (int i = 0; i < std::min(5, fixture.frames.size()); ++i) {
        const QByteArray &au = fixture.frames[i];
        if (decoder.decode(reinterpret_cast<const uint8_t *>(au.constData()), au.size()))
            frame = decoder.frame();
    }
    if (!frame.isValid())
        return;
    std::printf("conversion of one 1920x1080 picture (ms, best of 10 rounds of 10):\n");
    std::printf("  %-10s %12s %12s %16s\n", "library", "RGB32 1080p", "RGB32 720p", "I420 1280x720");
    // I420 holds a full-size luma plane and two chroma planes of a quarter size each, hence 3/2
    // bytes per pixel: 1382400 bytes here.
    std::vector<uint8_t> i420(1280 * 720 * 3 / 2);
    for (auto backend : {FrameConverter::Backend::LibYuv, FrameConverter::Backend::SwScale}) {
        FrameConverter converter(backend);
        double ms[3];
        for (int kind = 0; kind < 3; ++kind) {
            ms[kind] = 1e9;
            for (int round = 0; round < 10; ++round) {
                QElapsedTimer t;
                t.start();
                for (int i = 0; i < 10; ++i) {
                    if (kind == 0)
                        converter.toRgb32(frame, QSize(1920, 1080));
                    else if (kind == 1)
                        converter.toRgb32(frame, QSize(1280, 720));
                    else
                        converter.toI420(frame, 1280, 720, i420.data());
                }
                // Ten conversions per round, so 25,000,000 ns becomes 2.5 ms each. The minimum
                // over the rounds discards those slowed by other work on the machine.
                ms[kind] = std::min(ms[kind], t.nsecsElapsed() / 1e6 / 10);
            }
        }
        std::printf("  %-10s %12.2f %12.2f %16.2f\n",
                    backend == FrameConverter::Backend::LibYuv ? "libyuv" : "libswscale", ms[0], ms[1], ms[2]);
    }
}

// Our decoder alone over the fixture, as fast as it goes: CPU ms per frame.
double decodeOnlyCpuMs(const Fixture &fixture)
{
    // A fresh decoder, opened with the header, so the stream starts from its first frame with no
    // state left from the displayed run.
    H264Decoder decoder;
    decoder.open(reinterpret_cast<const uint8_t *>(fixture.header.constData()), fixture.header.size());
    const double start = cpuSeconds();
    for (const QByteArray &au : fixture.frames)
        decoder.decode(reinterpret_cast<const uint8_t *>(au.constData()), au.size());
    return (cpuSeconds() - start) * 1000 / std::max(1, fixture.frames.size());
}

// FFmpeg's own decode of the fixture: CPU seconds (user + system).
double ffmpegCpuSeconds(const QString &file, int threads)
{
    // The null output discards the pictures, leaving decoding as the main cost, and -benchmark
    // makes ffmpeg print its own utime and stime, which are parsed below.
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-hide_banner"), QStringLiteral("-benchmark"),
                                            QStringLiteral("-threads"), QString::number(threads),
                                            QStringLiteral("-i"), file, QStringLiteral("-f"),
                                            QStringLiteral("null"), QStringLiteral("-")});
    // Also false when ffmpeg cannot be started. The -1 makes the ratio in main come out as 0,
    // which is reported as not met.
    if (!ffmpeg.waitForFinished(120000))
        return -1;
    const QString text = QString::fromLocal8Bit(ffmpeg.readAllStandardError() + ffmpeg.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("utime=([0-9.]+)s stime=([0-9.]+)s")).match(text);
    return m.hasMatch() ? m.captured(1).toDouble() + m.captured(2).toDouble() : -1;
}

// The receiver's side: one blocking loopback connection to the data port.
class DataPusher
{
public:
    ~DataPusher()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool connectTo(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Without this the kernel may hold back a small last segment until earlier data is
        // acknowledged, which would show up as latency.
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The descriptor is checked here, after the option call, which merely fails on -1.
        return m_fd >= 0 && ::connect(m_fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    // Sends header and payload as one run of bytes. The socket blocks, so a receiver that falls
    // behind delays the pusher as well.
    bool push(quint16 type, const QByteArray &payload)
    {
        MirrorFrameHeader header;
        header.payloadLength = quint32(payload.size());
        header.payloadType = type;
        const QByteArray bytes = header.encode() + payload;
        // send may accept only part of the buffer, so the loop goes on from the first unsent byte.
        // MSG_NOSIGNAL turns a closed connection into a false return instead of a SIGPIPE that
        // would end the process.
        for (int sent = 0; sent < bytes.size();) {
            const ssize_t n = ::send(m_fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += int(n);
        }
        return true;
    }

private:
    int m_fd = -1;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Text that is not a number reads as 0 and becomes 30 frames. The default of 600 is 10 seconds
    // at 60 fps.
    const int frameCount = argc > 1 ? std::max(30, atoi(argv[1])) : 600;

    std::printf("encoding %d frames of 1920x1080 (moving content)...\n", frameCount);
    const Fixture fixture = makeFixture(frameCount);
    if (fixture.frames.size() < frameCount) {
        std::fprintf(stderr, "encoder failed\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("fixture.h264"));
    {
        // The header goes first, as on the wire. The inner block closes the file, and so flushes
        // it, before ffmpeg opens it by name.
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(fixture.header);
        for (const QByteArray &au : fixture.frames)
            out.write(au);
    }
    benchConversions(fixture);

    // The program's receiver (a key made for this run's private HOME) on a
    // free data port; only 127.0.0.1 is let in.
    ridevez_config config = streamreceiveridentity::configFromSettings(QString());
    config.controlPort = 0;
    config.dataPort = 0;
    RidevezReceiverLink *receiver = nullptr;
    // Must come before the hub is constructed. The factory gets the address of receiver, which is
    // checked for null before its port is used.
    VideoPreviewServer::setStreamReceiverFactory(RidevezReceiverLink::factory(config, &receiver));
    VideoPreviewServer hub;
    hub.allowViewerSource(QStringLiteral("127.0.0.1"), true);
    DataPusher data;
    if (!receiver || !data.connectTo(receiver->dataPort())) {
        std::fprintf(stderr, "the stream receiver did not start\n");
        return 1;
    }
    VideoPreview view(nullptr, &hub);
    view.resize(kWidth, kHeight);
    view.show();

    // Sized in full up front: the pusher thread fills slot i before sending frame i while the
    // paint handler reads earlier slots, so the vector must not grow during the run.
    std::vector<qint64> arrivalNs(static_cast<size_t>(frameCount), 0);
    std::vector<int> queued;
    std::vector<double> latencyMs;
    QElapsedTimer clock;
    std::atomic<bool> pushed{false};
    int painted = 0;
    qint64 firstPaintNs = 0, lastPaintNs = 0;
    VideoRendererWidget *renderer = view.impl()->renderer();
    QObject::connect(renderer, &VideoRendererWidget::framePainted, [&] {
        const qint64 now = clock.nsecsElapsed();
        // The first received frame gives 1 - 1 + 5 = 5, the slot of pushed frame 5. A paint before
        // any frame gives 4 and is skipped.
        const int index = renderer->framesReceived() - 1 + kDroppedAfterConfig;
        if (index < kDroppedAfterConfig || index >= frameCount)
            return;
        latencyMs.push_back((now - arrivalNs[static_cast<size_t>(index)]) / 1e6);
        if (!painted)
            firstPaintNs = now;
        lastPaintNs = now;
        ++painted;
    });

    double cpuStart = 0;
    // The pusher has its own thread because its sleeps and blocking sends would otherwise stall
    // the event loop that paints.
    std::unique_ptr<QThread> pusher(QThread::create([&] {
        const double intervalNs = 1e9 / kFps;
        data.push(payloadtype::kScreenConfig, fixture.header);
        const qint64 start = clock.nsecsElapsed();
        for (int i = 0; i < frameCount; ++i) {
            // Due times count from the common start, not from the previous frame, so delays don't
            // add up: frame 60 is due 1 s after the start. A late frame is sent at once.
            const qint64 due = start + static_cast<qint64>(i * intervalNs);
            const qint64 wait = due - clock.nsecsElapsed();
            if (wait > 0)
                QThread::usleep(static_cast<unsigned long>(wait / 1000));
            // Stamped before the send, so the latency includes the trip through the socket.
            arrivalNs[static_cast<size_t>(i)] = clock.nsecsElapsed();
            data.push(payloadtype::kScreenFrame, fixture.frames[i]);
            queued.push_back(hub.screenFeed()->queuedPackets());
        }
        pushed = true;
    }));

    // Half a second of event loop lets the window appear first. The clock must be started before
    // the pusher and the paint handler read it, and the CPU reading excludes the setup.
    QTimer::singleShot(500, [&] {
        clock.start();
        cpuStart = cpuSeconds();
        pusher->start();
    });
    QTimer done;
    done.setInterval(20);
    qint64 pushedAt = -1;
    QObject::connect(&done, &QTimer::timeout, [&] {
        if (!pushed)
            return;
        if (pushedAt < 0)
            pushedAt = clock.elapsed();
        // Ends once the expected frames are in, 595 of 600, or 2 s after the last push, so lost
        // frames cannot hang the run.
        if (renderer->framesReceived() >= frameCount - kDroppedAfterConfig || clock.elapsed() - pushedAt > 2000)
            app.quit();
    });
    done.start();
    app.exec();
    // Read before the decoder-only pass below, which runs in this same process and would be
    // counted too.
    const double cpu = cpuSeconds() - cpuStart;
    // After this the pusher's queued list can be read without a lock, and the thread object can be
    // destroyed.
    pusher->wait();

    const int shown = renderer->framesReceived();
    // The span from first to last paint holds painted - 1 intervals, which is why the rate printed
    // below subtracts one: 595 paints in 9.9 s are 60 fps.
    const double seconds = (lastPaintNs - firstPaintNs) / 1e9;
    const double oursMs = cpu * 1000 / std::max(1, shown);
    const int threads = QThread::idealThreadCount();
    const double ffCpu = ffmpegCpuSeconds(file, threads);
    // FFmpeg decodes the whole file, so its time is divided by all frames, ours by those that
    // reached the renderer.
    const double ffMs = ffCpu * 1000 / frameCount;
    const double decodeMs = decodeOnlyCpuMs(fixture);
    std::vector<double> q(queued.begin(), queued.end());

    std::printf("\npushed %d frames at %d fps, 1920x1080, %d decoder threads\n", frameCount, kFps, threads);
    std::printf("frames converted: %d, painted: %d (%d straight into the window's backing store), paint rate: "
                "%.1f fps\n",
                shown, painted, renderer->directPaints(), seconds > 0 ? (painted - 1) / seconds : 0.0);
    std::printf("CPU per frame (decode + convert + paint): %.2f ms\n", oursMs);
    std::printf("our decoder alone (low delay, slice threads): %.2f ms per frame\n", decodeMs);
    std::printf("FFmpeg decode only (ffmpeg -benchmark -threads %d): %.2f ms per frame\n", threads, ffMs);
    const double ratio = ffMs > 0 ? oursMs / ffMs : 0.0;
    // Stays -1 when the load cannot be read. The first field is the one-minute average, printed
    // because a busy machine distorts the ratio.
    double load = -1;
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1;
        std::fclose(f);
    }
    std::printf("ours / FFmpeg: %.2f (goal at most 1.1: %s), load average %.1f\n", ratio,
                ratio > 0 && ratio <= 1.1 ? "met" : "NOT met", load);
    std::printf("arrival to paint: median %.1f ms, p95 %.1f ms\n", percentile(latencyMs, 0.5),
                percentile(latencyMs, 0.95));
    std::printf("packets queued after each arrival: median %.0f, p95 %.0f, max %.0f\n", percentile(q, 0.5),
                percentile(q, 0.95), percentile(q, 1.0));
    return 0;
}
