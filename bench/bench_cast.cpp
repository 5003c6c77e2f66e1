// Benchmark of the video sender's path on a live X display: desktop_namager
// itself captures, encodes and sends every frame behind its 128-byte header
// in 600-byte paced pieces over TCP to a local listener, which stamps the
// arrival of each frame's header and last byte. The same screen is then
// captured and encoded by ffmpeg's command-line tool (x11grab + libx264,
// same preset and tune) and the CPU cost per frame of both is compared. A
// child process animates the screen meanwhile.
//
// Usage: bench_cast [seconds] [fps]   (DISPLAY must name a 1920x1080 screen)
#include "app/SettingsFiles.h"
#include "app/socketPortTool.h"
#include "bench/FfmpegGrab.h"
#include "bench/FrameListener.h"
#include "bench/ScreenAnimator.h"
#include "cast/CastEnvironment.h"
#include "cast/desktop_dccapture.h"
#include "cast/desktop_dxgicapture.h"
#include "cast/desktop_namager.h"

#include <QCoreApplication>
#include <QSettings>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::kHeight;
using bench::kWidth;
using bench::nowMs;
using bench::percentile;
using bench::FrameListener;
using bench::processCpuMs;
using bench::Result;

constexpr int kWarmUpFrames = 60;

// The real frame source with the start of every grab noted.
class TimedGrabber : public IScreenGrabber
{
public:
    TimedGrabber(std::unique_ptr<IScreenGrabber> inner, std::vector<double> *grabs, std::mutex *mutex)
        : m_inner(std::move(inner)), m_grabs(grabs), m_mutex(mutex) {}
    unsigned char *grabFrame() override
    {
        const double start = nowMs(CLOCK_MONOTONIC);
        unsigned char *frame = m_inner->grabFrame();
        std::lock_guard<std::mutex> lock(*m_mutex);
        m_grabs->push_back(start);
        return frame;
    }
    unsigned char *frameBuffer() override { return m_inner->frameBuffer(); }
    int frameSize() override { return m_inner->frameSize(); }
    void setDrawCursor(bool draw) override { m_inner->setDrawCursor(draw); }

private:
    std::unique_ptr<IScreenGrabber> m_inner;
    std::vector<double> *m_grabs;
    std::mutex *m_mutex;
};

// ---- our path ---------------------------------------------------------------

// The sender's own loop: desktop_namager captures, encodes and writes each
// frame in 600-byte pieces to the listener, paced as for a receiver.
// Latency runs from the start of a frame's grab to the arrival of its header
// and of its last byte; the CPU is the process's minus the listener's.
bool runOurs(int seconds, int fps, Result &result, std::vector<double> &headerLatencies,
             std::vector<double> &frameLatencies)
{
    FrameListener listener;
    if (!listener.listen()) {
        std::fprintf(stderr, "no local listener\n");
        return false;
    }
    socketPortTool::getInstance()->setVideoDataPort(listener.port());
    settingsfiles::ensureDataFolder();
    QSettings(settingsfiles::captureIniPath(), QSettings::IniFormat).setValue(QLatin1String(settingsfiles::kCaptureFpsKey), fps);

    std::vector<double> grabs;
    std::mutex grabMutex;
    CastEnvironment environment = CastEnvironment::system();
    const auto makeGrabber = environment.makeGrabber;
    environment.makeGrabber = [&](quintptr window) -> std::unique_ptr<IScreenGrabber> {
        std::unique_ptr<IScreenGrabber> inner = makeGrabber ? makeGrabber(window) : nullptr;
        if (!inner)
            return nullptr;
        return std::make_unique<TimedGrabber>(std::move(inner), &grabs, &grabMutex);
    };
    desktop_namager sender("127.0.0.1", environment);
    sender.setCaptureWindow(environment.desktopWindow ? environment.desktopWindow() : 0);
    sender.setDrawCursor(true);
    sender.updateEncodeParams(kWidth, kHeight, fps, 0);
    sender.startMirror();

    const double warmUpMs = kWarmUpFrames * 1000.0 / fps;
    usleep(static_cast<useconds_t>(warmUpMs * 1000));
    const double cpuStart = nowMs(CLOCK_PROCESS_CPUTIME_ID);
    const double wallStart = nowMs(CLOCK_MONOTONIC);
    usleep(static_cast<useconds_t>(seconds) * 1000 * 1000);
    const double cpuEnd = nowMs(CLOCK_PROCESS_CPUTIME_ID);
    const double wallEnd = nowMs(CLOCK_MONOTONIC);
    const int error = sender.errorCode();
    sender.stopMirror();
    listener.join();
    if (error != 0) {
        std::fprintf(stderr, "the sender stopped with %d\n", error);
        return false;
    }

    std::lock_guard<std::mutex> lock(grabMutex);
    double bytes = 0;
    for (const FrameListener::Arrival &arrival : listener.arrivals()) {
        if (arrival.type != FrameListener::kFrame || arrival.lastByteMs < wallStart || arrival.lastByteMs > wallEnd)
            continue;
        // The sender's loop grabs, encodes and sends one frame at a time, so
        // a frame belongs to the last grab before its header arrived.
        const auto after = std::upper_bound(grabs.begin(), grabs.end(), arrival.headerMs);
        if (after == grabs.begin())
            continue;
        const double grabbed = *(after - 1);
        headerLatencies.push_back(arrival.headerMs - grabbed);
        frameLatencies.push_back(arrival.lastByteMs - grabbed);
        bytes += arrival.bytes;
        ++result.frames;
    }
    if (result.frames == 0) {
        std::fprintf(stderr, "no frame arrived\n");
        return false;
    }
    result.seconds = (wallEnd - wallStart) / 1000.0;
    // The listener's reading is the receiver's work, not ours; its CPU over
    // the measured part is taken as its share of its whole run.
    const double listenerShare = listener.cpuMs() * (wallEnd - wallStart) / (nowMs(CLOCK_MONOTONIC) - wallStart + warmUpMs);
    result.cpuMs = cpuEnd - cpuStart - listenerShare;
    result.meanBytes = bytes / result.frames;
    return true;
}

} // namespace

// ---- grabbers alone: plain root grab against the damage-driven one --------

// The X server's process, when the runner names it: most of a grab's work
// (the copy into shared memory) is done there.
pid_t xServerPid()
{
    const char *pid = std::getenv("VEXOCAST_BENCH_XSERVER_PID");
    return pid ? static_cast<pid_t>(std::atoi(pid)) : 0;
}

struct GrabCost
{
    double clientMs = 0;  // this process, per frame
    double serverMs = 0;  // the X server, per frame (0 when unknown)
};

// With fps > 0 one grab per frame period, so that both grabbers share the
// server with the same drawing over the same time.
GrabCost grabCost(IScreenGrabber &grabber, int frames, int fps)
{
    const pid_t server = xServerPid();
    const double clientStart = nowMs(CLOCK_PROCESS_CPUTIME_ID);
    const double serverStart = server ? processCpuMs(server) : 0;
    const double wallStart = nowMs(CLOCK_MONOTONIC);
    for (int i = 0; i < frames; ++i) {
        if (fps > 0) {
            const double wait = wallStart + i * 1000.0 / fps - nowMs(CLOCK_MONOTONIC);
            if (wait > 0)
                usleep(static_cast<useconds_t>(wait * 1000));
        }
        grabber.grabFrame();
    }
    GrabCost cost;
    cost.clientMs = (nowMs(CLOCK_PROCESS_CPUTIME_ID) - clientStart) / frames;
    if (server)
        cost.serverMs = (processCpuMs(server) - serverStart) / frames;
    return cost;
}

void compareGrabbers(const char *screen, int plainFrames, int damageFrames, int fps)
{
    desktop_dccapture plain(0);
    desktop_dxgicapture damage(DuplicationMode::Primary, platform::monitors);
    plain.grabFrame();
    damage.grabFrame();  // the first copy, held back
    damage.grabFrame();
    const GrabCost plainCost = grabCost(plain, plainFrames, fps);
    const int copies = damage.grabCount();
    const GrabCost damageCost = grabCost(damage, damageFrames, fps);
    const double plainMs = plainCost.clientMs + plainCost.serverMs;
    const double damageMs = damageCost.clientMs + damageCost.serverMs;
    std::printf("\ngrabbers alone, %s screen (CPU per frame, client + X server%s):\n", screen,
                xServerPid() ? "" : " unknown: set VEXOCAST_BENCH_XSERVER_PID");
    std::printf("  plain root grab: %.3f + %.3f ms (%d frames)\n", plainCost.clientMs,
                plainCost.serverMs, plainFrames);
    std::printf("  damage-driven:   %.3f + %.3f ms (%d frames, %d copies)\n", damageCost.clientMs,
                damageCost.serverMs, damageFrames, damage.grabCount() - copies);
    std::printf("  damage-driven / plain: %.2f (goal: %s)\n", damageMs / plainMs,
                std::strcmp(screen, "static") == 0 ? "at most 0.5" : "at most 1");
}

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    const int fps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_cast: DISPLAY is not set\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);

    // The grabbers on a screen nothing draws on yet (10 frames: an unchanged
    // screen makes the damage-driven grabber wait its 200 ms each time).
    compareGrabbers("static", 100, 10, 0);

    // Children first, before any thread of ours exists.
    const pid_t animator = fork();
    if (animator == 0)
        bench::animate(fps, bench::TimeCodeDrawing::Off);

    QCoreApplication app(argc, argv);
    usleep(500 * 1000);  // let the animation start

    std::printf("Capture + encode of a %dx%d X screen at %d fps, %d s each, %ld CPUs\n", kWidth,
                kHeight, fps, seconds, sysconf(_SC_NPROCESSORS_ONLN));

    Result ours;
    std::vector<double> headerLatencies;
    std::vector<double> frameLatencies;
    const bool oursOk = runOurs(seconds, fps, ours, headerLatencies, frameLatencies);
    if (oursOk) {
        std::printf("\nours (desktop_namager: capture, encode, 600-byte paced send over TCP):\n");
        std::printf("  frames %d in %.2f s = %.1f fps\n", ours.frames, ours.seconds,
                    ours.frames / ours.seconds);
        std::printf("  CPU %.2f ms/frame (%.0f%% of one CPU)\n", ours.cpuMs / ours.frames,
                    100.0 * ours.cpuMs / (ours.seconds * 1000.0));
        std::printf("  grab to frame header received: median %.2f ms, p95 %.2f ms\n",
                    percentile(headerLatencies, 0.5), percentile(headerLatencies, 0.95));
        std::printf("  grab to last byte received: median %.2f ms, p95 %.2f ms\n",
                    percentile(frameLatencies, 0.5), percentile(frameLatencies, 0.95));
        std::printf("  mean access unit %.1f KiB\n", ours.meanBytes / 1024.0);
    }

    Result ffmpeg;
    const bool ffmpegOk = bench::runFfmpeg(seconds, fps, ffmpeg);
    if (ffmpegOk) {
        std::printf("\nffmpeg -f x11grab ... -c:v libx264 -preset superfast -tune zerolatency:\n");
        std::printf("  frames %d in %.2f s = %.1f fps\n", ffmpeg.frames, ffmpeg.seconds,
                    ffmpeg.frames / ffmpeg.seconds);
        std::printf("  CPU %.2f ms/frame (%.0f%% of one CPU)\n", ffmpeg.cpuMs / ffmpeg.frames,
                    100.0 * ffmpeg.cpuMs / (ffmpeg.seconds * 1000.0));
        std::printf("  mean access unit %.1f KiB\n", ffmpeg.meanBytes / 1024.0);
    }
    if (oursOk && ffmpegOk)
        std::printf("\nCPU per frame, ours / ffmpeg: %.2f\n",
                    (ours.cpuMs / ours.frames) / (ffmpeg.cpuMs / ffmpeg.frames));

    compareGrabbers("changing", 120, 120, fps);

    kill(animator, SIGTERM);
    waitpid(animator, nullptr, 0);
    return oursOk && ffmpegOk ? 0 : 1;
}
