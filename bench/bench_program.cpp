// Whole-program benchmark of a cast: the real client, started from the
// command line as "vexocastClient 127.0.0.1 sharescreen", casts the changing
// screen of a private X server to a whole fake receiver in this process,
// once at the frame rate the client takes when the receiver asks for none
// and once with the receiver's video SETUP reply asking for 60 fps. For the
// client's process: CPU per frame that arrived (utime + stime over the
// measured window), frames per second arrived, and the time from the screen
// showing a picture to the arrival of the frame's last byte. The latter is
// read back from the pictures: the animated screen carries a time code of
// the monotonic clock, FFmpeg decodes every frame after the run and the
// code is compared with the arrival. Beside it, FFmpeg's x11grab + libx264
// pipeline on the same screen at the same rate. Then the same cast of a
// still screen (the client's and FFmpeg's CPU a second against their own at
// 25 fps), and the idle window: connected to the receiver without casting,
// and with no connection. The last lines print every figure beside its goal,
// with the load average of the machine at each measurement.
//
// Usage: bench_program [seconds] [idle]
// With "idle" only the idle window is measured.
// Run through "scripts/bench.sh program": it makes the network namespace,
// the X server and the sound server, and names the client in
// VEXOCAST_CLIENT_EXE. The run refuses to start on a network with more than
// loopback.
#include "bench/BenchLoop.h"
#include "bench/FfmpegGrab.h"
#include "bench/FrameListener.h"
#include "bench/ScreenAnimator.h"
#include "cast/desktop_namager.h"
#include "protocol/ReceiverPorts.h"
#include "bench/BenchReceiver.h"
#include "tests/support/FakeWholeReceiver.h"
#include "tests/support/RtpAudioPort.h"
#include "tests/support/TestHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <signal.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace {

// Control channel, keep-alive, server information and the port report.
constexpr int kFirstFrameTimeoutMs = 30000;
// Connection, encoder start and the first key frame stay out of the figures.
constexpr int kWarmUpMs = 2000;
constexpr int kStopTimeoutMs = 5000;

using bench::nowMs;

// The goals of the summary.
// CPU a frame against FFmpeg's: 0.65 on a 1080p screen; a smaller screen
// leaves the sound's and the cursor's fixed cost a larger share (0.75).
const double kCpuRatioGoal = bench::kHeight >= 1080 ? 0.65 : 0.75;
constexpr double kLatencyGoalMs = 10.0;
constexpr double kStillRatioGoal = 0.3;
constexpr double kIdleConnectedPercentGoal = 0.2;
constexpr double kIdlePercentGoal = 0.3;
// The idle window settles this long before it is measured: past the start,
// the first network checks and the text cursor's blinking after the start
// (it stops 10 s after the last input), as in a window left waiting.
constexpr int kIdleSettleMs = 12000;

// The machine's one-minute load average, as /proc/loadavg tells it.
double loadAverage()
{
    double load = -1;
    if (FILE *f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = -1;
        std::fclose(f);
    }
    return load;
}

using Arrival = bench::FrameListener::Arrival;

struct ProgramResult
{
    double loadStart = -1;
    double loadEnd = -1;
    int frames = 0;
    double seconds = 0;
    double cpuMs = 0;
    double meanBytes = 0;
    std::vector<double> latencies;       // time code to last byte, ms
    std::vector<double> headerLatencies; // time code to the frame's header, ms
    int unreadable = 0;                  // frames without a whole time code
    int decodeErrors = 0;
    int audioDatagrams = 0;
    // From the video sender's statistics lines in the window: the rate it
    // paced itself to, and its grab and encode times (one frame a second).
    int senderFps = 0;
    std::vector<double> grabMs;
    std::vector<double> encodeMs;
    std::vector<std::pair<double, std::string>> threads; // CPU ms by thread name
};

using bench::runUntil;

void runFor(int ms)
{
    runUntil([] { return false; }, ms);
}

// CPU ms of every thread of a process, summed by thread name (threads a
// thread starts inherit its name, so the encoder's workers count with the
// cast's video thread).
// Each thread's time on a CPU in ms, by thread id with its name, from the
// scheduler's own count in nanoseconds (/proc/<pid>/task/<tid>/schedstat):
// an idle window runs a few ms a second, below what the clock-tick figures
// of /proc/<pid>/stat can tell apart.
std::map<QString, std::pair<std::string, double>> threadRunMs(qint64 pid)
{
    std::map<QString, std::pair<std::string, double>> byTid;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + QLatin1Char('/') + tid + QStringLiteral("/schedstat"));
        QFile comm(tasks + QLatin1Char('/') + tid + QStringLiteral("/comm"));
        if (!stat.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        bool ok = false;
        const double ns = stat.readAll().split(' ').value(0).toDouble(&ok);
        if (ok)
            byTid[tid] = {comm.readAll().trimmed().toStdString(), ns / 1e6};
    }
    return byTid;
}

std::map<std::string, double> threadCpuMs(qint64 pid)
{
    std::map<std::string, double> byName;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString &tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::string name;
        const double ms = bench::statCpuMs((tasks + QLatin1Char('/') + tid + QStringLiteral("/stat")).toStdString(),
                                           &name);
        if (ms >= 0)
            byName[name] += ms;
    }
    return byName;
}

// FFmpeg's H.264 decoder over the payloads in arrival order: a codec
// configuration (type 256) goes in ahead of the next frame, as a receiver
// hands both to its decoder. Returns the time code of every frame's picture
// by index (none for configurations and unreadable pictures).
std::vector<std::optional<uint32_t>> readTimeCodes(const std::vector<Arrival> &arrivals, int *errors)
{
    std::vector<std::optional<uint32_t>> codes(arrivals.size());
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    std::unique_ptr<AVCodecContext, void (*)(AVCodecContext *)> context(
        avcodec_alloc_context3(codec), [](AVCodecContext *c) { avcodec_free_context(&c); });
    std::unique_ptr<AVPacket, void (*)(AVPacket *)> packet(av_packet_alloc(),
                                                           [](AVPacket *p) { av_packet_free(&p); });
    std::unique_ptr<AVFrame, void (*)(AVFrame *)> picture(av_frame_alloc(), [](AVFrame *f) { av_frame_free(&f); });
    if (!codec || !context || !packet || !picture) {
        ++*errors;
        return codes;
    }
    context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    context->thread_count = 1;
    if (avcodec_open2(context.get(), codec, nullptr) < 0) {
        ++*errors;
        return codes;
    }
    const auto drain = [&] {
        while (avcodec_receive_frame(context.get(), picture.get()) == 0) {
            const int64_t index = picture->pts;
            if (index >= 0 && size_t(index) < codes.size())
                codes[size_t(index)] = bench::TimeCode::read(picture->data[0], picture->linesize[0],
                                                             picture->width, picture->height);
            av_frame_unref(picture.get());
        }
    };
    QByteArray config;
    for (size_t i = 0; i < arrivals.size(); ++i) {
        const std::vector<uint8_t> &payload = arrivals[i].payload;
        if (arrivals[i].type == bench::FrameListener::kCodecConfig) {
            config = QByteArray(reinterpret_cast<const char *>(payload.data()), int(payload.size()));
            continue;
        }
        const QByteArray unit = config + QByteArray::fromRawData(reinterpret_cast<const char *>(payload.data()),
                                                                 int(payload.size()));
        config.clear();
        if (av_new_packet(packet.get(), unit.size()) < 0) {
            ++*errors;
            continue;
        }
        std::memcpy(packet->data, unit.constData(), size_t(unit.size()));
        packet->pts = int64_t(i);
        if (avcodec_send_packet(context.get(), packet.get()) < 0)
            ++*errors;
        av_packet_unref(packet.get());
        drain();
    }
    avcodec_send_packet(context.get(), nullptr);
    drain();
    return codes;
}

// The client with its log and console out of the way; its settings are in
// the data folder that prepareClientSettings() filled.
void startClient(QProcess &client, const QStringList &arguments = {QStringLiteral("127.0.0.1"),
                                                                   QStringLiteral("sharescreen")})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No system bus: the sleep notice is simply not heard.
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    client.setProcessEnvironment(env);
    client.setStandardOutputFile(QProcess::nullDevice());
    client.setStandardErrorFile(QProcess::nullDevice());
    client.start(testhelpers::clientExecutable(), arguments);
}

void stopClient(QProcess &client)
{
    client.terminate();
    if (!runUntil([&] { return client.state() == QProcess::NotRunning; }, kStopTimeoutMs)) {
        client.kill();
        client.waitForFinished(kStopTimeoutMs);
    }
}

// The video sender's statistics lines ("width/height/KiB/grab ms/encode
// ms/frames/fps", once a second) the client logged from logOffset on.
void readSenderStatistics(int logOffset, ProgramResult &result)
{
    const QRegularExpression line(QStringLiteral("\"\\d+/\\d+/\\d+/(\\d+)/(\\d+)/\\d+/(\\d+)\""));
    const QString log = QString::fromUtf8(testhelpers::clientLog().mid(logOffset));
    for (auto it = line.globalMatch(log); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result.grabMs.push_back(m.captured(1).toDouble());
        result.encodeMs.push_back(m.captured(2).toDouble());
        result.senderFps = m.captured(3).toInt();
    }
}

void printLogTail()
{
    const QByteArray log = testhelpers::clientLog();
    std::fprintf(stderr, "the client's log ends:\n%s\n", log.right(4000).constData());
}

// One cast of the real program; askedFps 0 lets the receiver ask for no
// frame rate.
bool runProgram(int seconds, int askedFps, ProgramResult &result)
{
    FakeWholeReceiver receiver;
    if (!bench::startOpenReceiver(receiver))
        return false;
    bench::letCastWithoutAsking(receiver);
    if (askedFps > 0) {
        receiver.cast()->setVideoSetupReply({{QStringLiteral("casting_win_width"), QString::number(bench::kWidth)},
                                             {QStringLiteral("casting_win_height"), QString::number(bench::kHeight)},
                                             {QStringLiteral("Framerate"), QString::number(askedFps)},
                                             {QStringLiteral("feature"), QStringLiteral("1")}});
    }
    RtpAudioPort audio;
    receiver.cast()->setAudioSetupReply(audio.port(), 0, ReceiverPorts::kCursor);
    // The video data goes to a reader of its own instead of the fake's port
    // on this thread's event loop.
    bench::FrameListener listener(true);
    if (!listener.listen()) {
        std::fprintf(stderr, "no local listener for the video data\n");
        return false;
    }
    QJsonObject report = QJsonDocument::fromJson(receiver.portReport()).object();
    QJsonObject ports = report.value(QStringLiteral("ports")).toObject();
    ports.insert(QString::number(ReceiverPorts::kVideoData), listener.port());
    report.insert(QStringLiteral("ports"), ports);
    receiver.commandPort()->setPortReport(QJsonDocument(report).toJson(QJsonDocument::Compact));
    const auto frames = [&listener] { return listener.count(bench::FrameListener::kFrame); };

    QProcess client;
    startClient(client);
    if (!client.waitForStarted()) {
        std::fprintf(stderr, "the client did not start: %s\n", qPrintable(client.errorString()));
        return false;
    }
    if (!runUntil([&] { return frames() > 0 || client.state() == QProcess::NotRunning; }, kFirstFrameTimeoutMs)
        || frames() == 0) {
        std::fprintf(stderr, "no frame arrived from the client\n");
        printLogTail();
        stopClient(client);
        return false;
    }
    const qint64 pid = client.processId();
    std::printf("  client pid %lld casting\n", pid);
    std::fflush(stdout);
    runFor(kWarmUpMs);

    result.loadStart = loadAverage();
    const double wallStart = nowMs();
    const double cpuStart = bench::processCpuMs(pid_t(pid));
    const std::map<std::string, double> threadsStart = threadCpuMs(pid);
    const int logOffset = testhelpers::clientLog().size();
    const int audioStart = audio.count();
    runFor(seconds * 1000);
    const double wallEnd = nowMs();
    const double cpuEnd = bench::processCpuMs(pid_t(pid));
    const std::map<std::string, double> threadsEnd = threadCpuMs(pid);
    result.loadEnd = loadAverage();
    result.audioDatagrams = audio.count() - audioStart;
    readSenderStatistics(logOffset, result);
    stopClient(client);
    if (cpuStart < 0 || cpuEnd < 0) {
        std::fprintf(stderr, "the client ended during the run\n");
        printLogTail();
        return false;
    }

    listener.join();
    const std::vector<Arrival> arrivals = listener.arrivals();
    const std::vector<std::optional<uint32_t>> codes = readTimeCodes(arrivals, &result.decodeErrors);
    double bytes = 0;
    for (size_t i = 0; i < arrivals.size(); ++i) {
        const Arrival &a = arrivals[i];
        if (a.type != bench::FrameListener::kFrame || a.lastByteMs < wallStart || a.lastByteMs > wallEnd)
            continue;
        ++result.frames;
        bytes += a.bytes;
        if (codes[i]) {
            result.latencies.push_back(bench::TimeCode::msSince(*codes[i], a.lastByteMs));
            result.headerLatencies.push_back(bench::TimeCode::msSince(*codes[i], a.headerMs));
        } else
            ++result.unreadable;
    }
    if (result.frames == 0) {
        std::fprintf(stderr, "no frame arrived in the measured window\n");
        return false;
    }
    result.seconds = (wallEnd - wallStart) / 1000.0;
    result.cpuMs = cpuEnd - cpuStart;
    result.meanBytes = bytes / result.frames;
    for (const auto &[name, ms] : threadsEnd) {
        const auto start = threadsStart.find(name);
        result.threads.emplace_back(ms - (start == threadsStart.end() ? 0 : start->second), name);
    }
    std::sort(result.threads.rbegin(), result.threads.rend());
    return true;
}

struct IdleResult
{
    double percent = 0; // of one CPU
    double loadStart = -1;
    double loadEnd = -1;
    std::vector<std::pair<double, std::string>> threads; // CPU ms by thread name
};

// The window of a client that is connected to the receiver without casting
// ("vexocastClient 127.0.0.1"), or that was started with no receiver at all:
// its whole CPU over the measured window after it settled.
bool runIdle(int seconds, bool connected, IdleResult &result)
{
    FakeWholeReceiver receiver;
    bool reported = false;
    if (connected) {
        if (!bench::startOpenReceiver(receiver))
            return false;
        bench::onClientReport(receiver, [&reported](const FakeControlChannel::Line &) { reported = true; });
    }
    QProcess client;
    startClient(client, connected ? QStringList{QStringLiteral("127.0.0.1")} : QStringList{});
    if (!client.waitForStarted()) {
        std::fprintf(stderr, "the client did not start: %s\n", qPrintable(client.errorString()));
        return false;
    }
    if (connected
        && (!runUntil([&] { return reported || client.state() == QProcess::NotRunning; }, kFirstFrameTimeoutMs)
            || !reported)) {
        std::fprintf(stderr, "the client did not connect\n");
        printLogTail();
        stopClient(client);
        return false;
    }
    const qint64 pid = client.processId();
    runFor(kIdleSettleMs);
    result.loadStart = loadAverage();
    const double wallStart = nowMs();
    const auto threadsStart = threadRunMs(pid);
    runFor(seconds * 1000);
    const auto threadsEnd = threadRunMs(pid);
    const double wallEnd = nowMs();
    result.loadEnd = loadAverage();
    const bool running = client.state() == QProcess::Running;
    stopClient(client);
    if (!running || threadsStart.empty() || threadsEnd.empty()) {
        std::fprintf(stderr, "the client ended during the run\n");
        printLogTail();
        return false;
    }
    // A thread that came during the window counts from nothing; one that
    // ended in it (a pool thread past its expiry) ran next to nothing.
    double runMs = 0;
    std::map<std::string, double> byName;
    for (const auto &[tid, end] : threadsEnd) {
        const auto start = threadsStart.find(tid);
        const double ms = end.second - (start == threadsStart.end() ? 0 : start->second.second);
        runMs += ms;
        byName[end.first] += ms;
    }
    result.percent = 100.0 * runMs / (wallEnd - wallStart);
    for (const auto &[name, ms] : byName)
        result.threads.emplace_back(ms, name);
    std::sort(result.threads.rbegin(), result.threads.rend());
    return true;
}

void printIdle(const char *what, const IdleResult &r, int seconds)
{
    std::printf("  %s: %.2f%% of one CPU (load average %.1f to %.1f)\n    CPU by thread, ms/s:", what,
                r.percent, r.loadStart, r.loadEnd);
    for (size_t i = 0; i < r.threads.size() && i < 6; ++i)
        std::printf("%s %s %.2f", i ? "," : "", r.threads[i].second.c_str(), r.threads[i].first / seconds);
    std::printf("\n");
}

void printProgram(const ProgramResult &r)
{
    std::printf("  client (%s, its video sender paced to %d fps):\n",
                qPrintable(QFileInfo(testhelpers::clientExecutable()).fileName()), r.senderFps);
    std::printf("    frames arrived %d in %.2f s = %.1f fps, mean access unit %.1f KiB\n", r.frames, r.seconds,
                r.frames / r.seconds, r.meanBytes / 1024.0);
    std::printf("    CPU %.2f ms/frame (%.0f%% of one CPU), load average %.1f to %.1f\n", r.cpuMs / r.frames,
                100.0 * r.cpuMs / (r.seconds * 1000.0), r.loadStart, r.loadEnd);
    std::printf("    on the screen to frame header arrived: median %.2f ms, p95 %.2f ms\n",
                bench::percentile(r.headerLatencies, 0.5), bench::percentile(r.headerLatencies, 0.95));
    std::printf("    on the screen to last byte arrived: median %.2f ms, p95 %.2f ms (%zu frames read, "
                "%d without a whole time code, %d decoder errors)\n",
                bench::percentile(r.latencies, 0.5), bench::percentile(r.latencies, 0.95), r.latencies.size(),
                r.unreadable, r.decodeErrors);
    std::printf("    the video sender's own figures (a frame a second): grab median %.0f ms, encode median %.0f ms\n",
                bench::percentile(r.grabMs, 0.5), bench::percentile(r.encodeMs, 0.5));
    std::printf("    sound datagrams in the window: %d\n", r.audioDatagrams);
    std::printf("    CPU by thread, ms/frame:");
    for (size_t i = 0; i < r.threads.size() && i < 8; ++i)
        std::printf("%s %s %.2f", i ? "," : "", r.threads[i].second.c_str(), r.threads[i].first / r.frames);
    std::printf("\n");
}

} // namespace

int main(int argc, char **argv)
{
    // The animated screen: this program again, as a child of its own.
    if (argc == 3 && std::strcmp(argv[1], "--animate") == 0)
        bench::animate(std::max(0, std::atoi(argv[2])), bench::TimeCodeDrawing::On);

    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    const bool idleOnly = argc > 2 && std::strcmp(argv[2], "idle") == 0;
    signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    if (!bench::clientRunReady("bench_program", "program"))
        return 2;

    std::printf("Whole-program cast of a changing %dx%d X screen, %d s each, %ld CPUs\n", bench::kWidth,
                bench::kHeight, seconds, sysconf(_SC_NPROCESSORS_ONLN));
    struct Rate
    {
        const char *what;
        int askedFps; // what the receiver's video SETUP reply asks for; 0: nothing
        int fps;      // the rate the screen changes at and ffmpeg grabs at; 0: a still screen
    };
    const Rate rates[] = {
        {"the receiver asks for no frame rate", 0, desktop_namager::kDefaultFps},
        {"the receiver asks for 60 fps", 60, 60},
        {"a still screen, the receiver asks for no frame rate", 0, 0},
    };
    struct Figures
    {
        bool ok = false;
        ProgramResult program;
        bench::Result ffmpeg;
        double ffmpegLoad = -1;
    };
    Figures figures[3];
    bool ok = true;
    for (size_t r = 0; r < (idleOnly ? 0 : 3); ++r) {
        const Rate &rate = rates[r];
        const int fps = rate.fps > 0 ? rate.fps : desktop_namager::kDefaultFps;
        std::printf("\n%s (%d fps):\n", rate.what, fps);
        std::fflush(stdout);
        QProcess animator;
        animator.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--animate"), QString::number(rate.fps)});
        if (!animator.waitForStarted()) {
            std::fprintf(stderr, "the animated screen did not start\n");
            return 1;
        }
        runFor(500); // let the animation start

        Figures &f = figures[r];
        ProgramResult &program = f.program;
        const bool programOk = runProgram(seconds, rate.askedFps, program);
        if (programOk)
            printProgram(program);
        bench::Result &ffmpeg = f.ffmpeg;
        f.ffmpegLoad = loadAverage();
        const bool ffmpegOk = bench::runFfmpeg(seconds, fps, ffmpeg);
        if (ffmpegOk) {
            std::printf("  ffmpeg -f x11grab -framerate %d ... -c:v libx264 -preset superfast -tune zerolatency:\n",
                        fps);
            std::printf("    frames %d in %.2f s = %.1f fps, mean access unit %.1f KiB\n", ffmpeg.frames,
                        ffmpeg.seconds, ffmpeg.frames / ffmpeg.seconds, ffmpeg.meanBytes / 1024.0);
            std::printf("    CPU %.2f ms/frame (%.0f%% of one CPU), load average %.1f\n", ffmpeg.cpuMs / ffmpeg.frames,
                        100.0 * ffmpeg.cpuMs / (ffmpeg.seconds * 1000.0), f.ffmpegLoad);
        }
        if (programOk && ffmpegOk && rate.fps > 0) {
            const double ffmpegMs = ffmpeg.cpuMs / ffmpeg.frames;
            std::printf("  CPU per frame, client / ffmpeg: %.2f\n", program.cpuMs / program.frames / ffmpegMs);
            // FFmpeg has no sound, cursor or window: the video thread alone.
            for (const auto &[ms, name] : program.threads)
                if (name == "CastVideo")
                    std::printf("  CPU per frame, the client's video thread alone / ffmpeg: %.2f\n",
                                ms / program.frames / ffmpegMs);
        }
        std::fflush(stdout);
        animator.kill();
        animator.waitForFinished();
        f.ok = programOk && ffmpegOk;
        ok = ok && f.ok;
    }

    std::printf("\nthe idle window:\n");
    std::fflush(stdout);
    IdleResult connected;
    const bool connectedOk = runIdle(seconds, true, connected);
    if (connectedOk)
        printIdle("connected to the receiver, not casting", connected, seconds);
    IdleResult alone;
    const bool aloneOk = runIdle(seconds, false, alone);
    if (aloneOk)
        printIdle("not connected", alone, seconds);
    ok = ok && connectedOk && aloneOk;

    // Every figure beside its goal.
    const auto mark = [](bool met) { return met ? "met" : "NOT met"; };
    std::printf("\nsummary (goal; load average at the client's run)\n");
    for (size_t r = 0; r < 2; ++r) {
        const Figures &f = figures[r];
        if (!f.ok)
            continue;
        const double ratio = f.program.cpuMs / f.program.frames / (f.ffmpeg.cpuMs / f.ffmpeg.frames);
        std::printf("  %2d fps: CPU a frame, client / ffmpeg %.2f (at most %.2f: %s), load %.1f\n", rates[r].fps,
                    ratio, kCpuRatioGoal, mark(ratio <= kCpuRatioGoal), f.program.loadStart);
        const double median = bench::percentile(f.program.latencies, 0.5);
        std::printf("  %2d fps: grab to last byte at the receiver, median %.1f ms (at most %.0f ms: %s), "
                    "p95 %.1f ms\n",
                    rates[r].fps, median, kLatencyGoalMs, mark(median <= kLatencyGoalMs),
                    bench::percentile(f.program.latencies, 0.95));
    }
    if (figures[0].ok && figures[2].ok) {
        const auto perSecond = [](double ms, double seconds) { return ms / seconds; };
        const double client = perSecond(figures[2].program.cpuMs, figures[2].program.seconds)
                              / perSecond(figures[0].program.cpuMs, figures[0].program.seconds);
        const double ffmpeg = perSecond(figures[2].ffmpeg.cpuMs, figures[2].ffmpeg.seconds)
                              / perSecond(figures[0].ffmpeg.cpuMs, figures[0].ffmpeg.seconds);
        std::printf("  still / changing screen, CPU a second: client %.2f (at most %.1f: %s), ffmpeg %.2f, "
                    "load %.1f\n",
                    client, kStillRatioGoal, mark(client <= kStillRatioGoal), ffmpeg, figures[2].program.loadStart);
    }
    if (connectedOk)
        std::printf("  window idle, connected, not casting: %.2f%% of one CPU (at most %.1f%%: %s), load %.1f\n",
                    connected.percent, kIdleConnectedPercentGoal, mark(connected.percent <= kIdleConnectedPercentGoal),
                    connected.loadStart);
    if (aloneOk)
        std::printf("  window idle, not connected: %.2f%% of one CPU (at most %.1f%%: %s), load %.1f\n",
                    alone.percent, kIdlePercentGoal, mark(alone.percent <= kIdlePercentGoal), alone.loadStart);
    return ok ? 0 : 1;
}
