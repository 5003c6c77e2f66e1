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
#include "cast/CastEnvironment.h"
#include "cast/desktop_dccapture.h"
#include "cast/desktop_dxgicapture.h"
#include "cast/desktop_namager.h"

#include <QCoreApplication>
#include <QSettings>

#include <xcb/xcb.h>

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

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kWarmUpFrames = 60;

double nowMs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// ---- the animated screen (child process) ----------------------------------

// A page of text-like rows and pictures, twice the screen's height, scrolled
// a few rows per frame, with a coloured box moving across: content an
// encoder has to work on, like scrolling a document.
[[noreturn]] void animate(int fps)
{
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c))
        _exit(1);
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->white_pixel, 1};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, kWidth, kHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(c, window);

    const int pageHeight = kHeight * 2;
    const xcb_pixmap_t page = xcb_generate_id(c);
    xcb_create_pixmap(c, screen->root_depth, page, window, kWidth, pageHeight);
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, nullptr);

    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * pageHeight, 0xffffffu);
    uint32_t seed = 2024;
    auto rnd = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int line = 0; line * 24 + 20 < pageHeight; ++line) {
        int x = 40 + static_cast<int>(rnd() % 40);
        while (x < kWidth - 80) {
            const int word = 12 + static_cast<int>(rnd() % 90);
            const uint32_t ink = (rnd() % 8 == 0) ? 0x1a4fb0u : 0x202020u;
            for (int y = line * 24 + 6; y < line * 24 + 20; ++y)
                for (int i = 0; i < word && x + i < kWidth; ++i)
                    if ((rnd() & 3) != 0)
                        pixels[static_cast<size_t>(y) * kWidth + x + i] = ink;
            x += word + 8;
        }
    }
    for (int p = 0; p < 6; ++p) {  // pictures: smooth gradients
        const int px = static_cast<int>(rnd() % (kWidth - 400));
        const int py = static_cast<int>(rnd() % (pageHeight - 300));
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 400; ++x)
                pixels[static_cast<size_t>(py + y) * kWidth + px + x] =
                    (static_cast<uint32_t>(x * 255 / 400) << 16)
                    | (static_cast<uint32_t>(y * 255 / 300) << 8) | static_cast<uint32_t>(p * 40);
    }
    const int strip = 32;
    for (int y = 0; y < pageHeight; y += strip) {
        const int rows = std::min(strip, pageHeight - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, page, gc, kWidth, static_cast<uint16_t>(rows), 0,
                      static_cast<int16_t>(y), 0, screen->root_depth,
                      static_cast<uint32_t>(kWidth * rows * 4),
                      reinterpret_cast<const uint8_t *>(&pixels[static_cast<size_t>(y) * kWidth]));
    }
    xcb_flush(c);

    const double periodMs = 1000.0 / fps;
    double next = nowMs(CLOCK_MONOTONIC);
    for (long frame = 0;; ++frame) {
        const int offset = static_cast<int>((frame * 4) % kHeight);
        xcb_copy_area(c, page, window, gc, 0, static_cast<int16_t>(offset), 0, 0, kWidth, kHeight);
        const uint32_t colour = 0xff0000u >> ((frame / 30) % 3 * 8);
        xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
        const xcb_rectangle_t box = {static_cast<int16_t>((frame * 9) % (kWidth - 300)), 700, 300,
                                     200};
        xcb_poly_fill_rectangle(c, window, gc, 1, &box);
        // Wait for the server, so frames are drawn, not queued.
        free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        if (xcb_connection_has_error(c))
            _exit(0);
        next += periodMs;
        const double wait = next - nowMs(CLOCK_MONOTONIC);
        if (wait > 0)
            usleep(static_cast<useconds_t>(wait * 1000));
    }
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = std::min(values.size() - 1,
                                  static_cast<size_t>(std::ceil(p * values.size())) - 1);
    return values[index];
}

struct Result
{
    int frames = 0;
    double seconds = 0;
    double cpuMs = 0;
    double meanBytes = 0;
};

// ---- the receiving end of the wire -------------------------------------------

// A local listener in place of the receiver's video data port: reads the
// 128-byte frame headers and their payloads as they come and stamps, for
// every frame (type 257), the arrival of its header and of its last byte.
class FrameListener
{
public:
    struct Arrival
    {
        double headerMs = 0;
        double lastByteMs = 0;
        uint32_t bytes = 0;
    };

    bool listen()
    {
        m_server = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_server < 0 || bind(m_server, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0
            || ::listen(m_server, 1) != 0
            || getsockname(m_server, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return false;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
        return true;
    }
    uint16_t port() const { return m_port; }
    // Ends the reading once the sender has closed; the thread's CPU time is
    // then in cpuMs().
    void join()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_server >= 0)
            close(m_server);
    }
    std::vector<Arrival> arrivals()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrivals;
    }
    double cpuMs() const { return m_cpuMs.load(); }

private:
    void run()
    {
        const int fd = accept(m_server, nullptr, nullptr);
        if (fd < 0)
            return;
        std::vector<unsigned char> buffer(1 << 20);
        unsigned char header[128];
        size_t headerBytes = 0;
        uint32_t payloadLeft = 0;
        bool frame = false;
        Arrival current;
        for (;;) {
            const ssize_t n = read(fd, buffer.data(), buffer.size());
            if (n <= 0)
                break;
            const double now = nowMs(CLOCK_MONOTONIC);
            size_t at = 0;
            while (at < static_cast<size_t>(n)) {
                if (payloadLeft == 0 && headerBytes < sizeof(header)) {
                    const size_t take = std::min(sizeof(header) - headerBytes, static_cast<size_t>(n) - at);
                    std::memcpy(header + headerBytes, buffer.data() + at, take);
                    headerBytes += take;
                    at += take;
                    if (headerBytes < sizeof(header))
                        continue;
                    std::memcpy(&payloadLeft, header, 4); // little-endian host
                    frame = header[4] == 0x01 && header[5] == 0x01;
                    current = Arrival{now, now, payloadLeft};
                    headerBytes = 0;
                    if (payloadLeft == 0 && frame)
                        record(current);
                    continue;
                }
                const size_t take = std::min<size_t>(payloadLeft, static_cast<size_t>(n) - at);
                payloadLeft -= static_cast<uint32_t>(take);
                at += take;
                if (payloadLeft == 0 && frame) {
                    current.lastByteMs = now;
                    record(current);
                }
            }
        }
        close(fd);
        m_cpuMs = nowMs(CLOCK_THREAD_CPUTIME_ID);
    }
    void record(const Arrival &arrival)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_arrivals.push_back(arrival);
    }

    int m_server = -1;
    uint16_t m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Arrival> m_arrivals;
    std::atomic<double> m_cpuMs{0};
};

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
    QSettings(settingsfiles::captureIniPath(), QSettings::IniFormat).setValue(QStringLiteral("/Video/fps"), fps);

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
        if (arrival.lastByteMs < wallStart || arrival.lastByteMs > wallEnd)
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

// ---- ffmpeg's path ----------------------------------------------------------

// utime + stime of a process, in ms; -1 when it is gone.
double processCpuMs(pid_t pid)
{
    char path[64];
    std::snprintf(path, sizeof(path), "/proc/%d/stat", static_cast<int>(pid));
    FILE *f = std::fopen(path, "r");
    if (!f)
        return -1;
    char line[2048] = {};
    const size_t n = std::fread(line, 1, sizeof(line) - 1, f);
    std::fclose(f);
    line[n] = 0;
    const char *p = std::strrchr(line, ')');
    if (!p)
        return -1;
    // Fields after the name: state(3) ... utime(14) stime(15).
    unsigned long utime = 0, stime = 0;
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime)
        != 2)
        return -1;
    return (utime + stime) * 1000.0 / sysconf(_SC_CLK_TCK);
}

bool runFfmpeg(int seconds, int fps, Result &result)
{
    const char *display = std::getenv("DISPLAY");
    int out[2];
    if (pipe(out) != 0)
        return false;
    // ffmpeg's complaints about x11grab's time stamps would drown the report;
    // they are shown only when it fails.
    char errorPath[] = "/tmp/bench_cast_ffmpeg.XXXXXX";
    const int errorFd = mkstemp(errorPath);
    if (errorFd < 0)
        return false;
    unlink(errorPath);
    const std::string duration = std::to_string(seconds + 3);
    const std::string rate = std::to_string(fps);
    const pid_t pid = fork();
    if (pid == 0) {
        // Progress on fd 3, the H.264 stream into /dev/null (its size is in the progress).
        dup2(out[1], 3);
        dup2(errorFd, 2);
        execlp("ffmpeg", "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-nostats",
               "-progress", "pipe:3", "-stats_period", "0.25", "-f", "x11grab", "-framerate",
               rate.c_str(), "-video_size", "1920x1080", "-i", display, "-t", duration.c_str(),
               "-c:v", "libx264", "-preset", "superfast", "-tune", "zerolatency", "-pix_fmt",
               "yuv420p", "-fps_mode", "passthrough", "-f", "h264", "-y", "/dev/null",
               static_cast<char *>(nullptr));
        _exit(127);
    }
    close(out[1]);
    if (pid < 0)
        return false;

    // Progress blocks end with "progress=continue"; sample frames, bytes and
    // CPU there. The first sample after 2 s leaves start-up out of the figures.
    FILE *progress = fdopen(out[0], "r");
    const double started = nowMs(CLOCK_MONOTONIC);
    long frame = 0;
    double size = 0;
    long firstFrame = -1, lastFrame = -1;
    double firstCpu = 0, lastCpu = 0, firstWall = 0, lastWall = 0, firstSize = 0, lastSize = 0;
    char line[256];
    while (std::fgets(line, sizeof(line), progress)) {
        if (std::strncmp(line, "frame=", 6) == 0)
            frame = std::atol(line + 6);
        if (std::strncmp(line, "total_size=", 11) == 0)
            size = std::atof(line + 11);
        if (std::strncmp(line, "progress=continue", 17) != 0)
            continue;
        const double wall = nowMs(CLOCK_MONOTONIC);
        const double cpu = processCpuMs(pid);
        if (cpu < 0)
            continue;
        if (firstFrame < 0 && wall - started >= 2000) {
            firstFrame = frame;
            firstCpu = cpu;
            firstWall = wall;
            firstSize = size;
        } else if (firstFrame >= 0) {
            lastFrame = frame;
            lastCpu = cpu;
            lastWall = wall;
            lastSize = size;
        }
    }
    std::fclose(progress);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || firstFrame < 0 || lastFrame <= firstFrame) {
        std::fprintf(stderr, "ffmpeg failed (status %d):\n", status);
        lseek(errorFd, 0, SEEK_SET);
        char text[4096];
        ssize_t n;
        while ((n = read(errorFd, text, sizeof(text))) > 0)
            fwrite(text, 1, static_cast<size_t>(n), stderr);
        close(errorFd);
        return false;
    }
    close(errorFd);
    result.frames = static_cast<int>(lastFrame - firstFrame);
    result.seconds = (lastWall - firstWall) / 1000.0;
    result.cpuMs = lastCpu - firstCpu;
    result.meanBytes = (lastSize - firstSize) / result.frames;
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
        animate(fps);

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
    const bool ffmpegOk = runFfmpeg(seconds, fps, ffmpeg);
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
