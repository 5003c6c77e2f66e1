// Capture-and-encode benchmark of the video sender's path on a live X
// display: desktop_dccapture + FFEncoder, paced like the sender, writing each
// access unit behind a 128-byte frame header to a local socket. The same
// screen is then captured and encoded by ffmpeg's command-line tool
// (x11grab + libx264, same preset and tune) and the CPU cost per frame of
// both is compared. A child process animates the screen meanwhile.
//
// Usage: bench_cast [seconds] [fps]   (DISPLAY must name a 1920x1080 screen)
#include "cast/desktop_dccapture.h"
#include "encoder/core/FFEncoder.h"

#include <QCoreApplication>

#include <xcb/xcb.h>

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
#include <string>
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

// ---- the receiving end of the "wire" (child process) -----------------------

[[noreturn]] void drain(int fd)
{
    std::vector<char> buffer(1 << 20);
    while (read(fd, buffer.data(), buffer.size()) > 0) {
    }
    _exit(0);
}

bool writeAll(int fd, const unsigned char *data, size_t length)
{
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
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

// ---- our path ---------------------------------------------------------------

bool runOurs(int seconds, int fps, int wireFd, Result &result, std::vector<double> &latencies,
             double &grabMs, double &encodeMs, bool &sharedMemory)
{
    desktop_dccapture grabber(0);
    sharedMemory = grabber.usesSharedMemory();
    if (grabber.frameSize() != kWidth * kHeight * 4) {
        std::fprintf(stderr, "screen is not %dx%d\n", kWidth, kHeight);
        return false;
    }
    grabber.setDrawCursor(true);
    FFEncoder encoder;
    if (encoder.Init(kWidth, kHeight, 0, fps, 0, kWidth, kHeight) != 0) {
        std::fprintf(stderr, "encoder did not open\n");
        return false;
    }
    std::vector<unsigned char> output(IScreenEncoder::kOutputCapacity);
    unsigned char header[128] = {};

    const double periodMs = 1000.0 / fps;
    const int total = kWarmUpFrames + seconds * fps;
    double cpuStart = 0, wallStart = 0, bytes = 0, grabSum = 0, encodeSum = 0;
    double next = nowMs(CLOCK_MONOTONIC);
    for (int i = 0; i < total; ++i) {
        if (i == kWarmUpFrames) {
            cpuStart = nowMs(CLOCK_PROCESS_CPUTIME_ID);
            wallStart = nowMs(CLOCK_MONOTONIC);
        }
        const double start = nowMs(CLOCK_MONOTONIC);
        unsigned char *frame = grabber.grabFrame();
        const double grabbed = nowMs(CLOCK_MONOTONIC);
        int length = 0;
        if (frame && encoder.Encode(frame, output.data(), &length, i == 0) != 0) {
            std::fprintf(stderr, "encode failed\n");
            return false;
        }
        const double encoded = nowMs(CLOCK_MONOTONIC);
        if (length > 0) {
            const uint32_t size = static_cast<uint32_t>(length);
            std::memcpy(header, &size, 4);  // little-endian host
            header[4] = 0x01;
            header[5] = 0x01;  // type 257
            if (!writeAll(wireFd, header, sizeof(header))
                || !writeAll(wireFd, output.data(), static_cast<size_t>(length)))
                return false;
        }
        const double sent = nowMs(CLOCK_MONOTONIC);
        if (i >= kWarmUpFrames) {
            latencies.push_back(sent - start);
            grabSum += grabbed - start;
            encodeSum += encoded - grabbed;
            bytes += length;
        }
        next += periodMs;
        const double wait = next - nowMs(CLOCK_MONOTONIC);
        if (wait > 0)
            usleep(static_cast<useconds_t>(wait * 1000));
        else if (wait < -periodMs)
            next = nowMs(CLOCK_MONOTONIC);  // fell behind: do not burst to catch up
    }
    result.frames = total - kWarmUpFrames;
    result.seconds = (nowMs(CLOCK_MONOTONIC) - wallStart) / 1000.0;
    result.cpuMs = nowMs(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    result.meanBytes = bytes / result.frames;
    grabMs = grabSum / result.frames;
    encodeMs = encodeSum / result.frames;
    encoder.Close();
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

int main(int argc, char **argv)
{
    const int seconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 10;
    const int fps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_cast: DISPLAY is not set\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);

    // Children first, before any thread of ours exists.
    const pid_t animator = fork();
    if (animator == 0)
        animate(fps);
    int wire[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, wire) != 0)
        return 1;
    const pid_t sink = fork();
    if (sink == 0) {
        close(wire[0]);
        drain(wire[1]);
    }
    close(wire[1]);

    QCoreApplication app(argc, argv);
    usleep(500 * 1000);  // let the animation start

    std::printf("Capture + encode of a %dx%d X screen at %d fps, %d s each, %ld CPUs\n", kWidth,
                kHeight, fps, seconds, sysconf(_SC_NPROCESSORS_ONLN));

    Result ours;
    std::vector<double> latencies;
    double grabMs = 0, encodeMs = 0;
    bool sharedMemory = false;
    const bool oursOk =
        runOurs(seconds, fps, wire[0], ours, latencies, grabMs, encodeMs, sharedMemory);
    close(wire[0]);
    if (oursOk) {
        std::printf("\nours (desktop_dccapture%s + FFEncoder, sender's path):\n",
                    sharedMemory ? " over MIT-SHM" : " over GetImage");
        std::printf("  frames %d in %.2f s = %.1f fps\n", ours.frames, ours.seconds,
                    ours.frames / ours.seconds);
        std::printf("  CPU %.2f ms/frame (%.0f%% of one CPU)\n", ours.cpuMs / ours.frames,
                    100.0 * ours.cpuMs / (ours.seconds * 1000.0));
        std::printf("  capture-to-wire latency: median %.2f ms, p95 %.2f ms (grab %.2f ms, "
                    "convert+encode %.2f ms mean)\n",
                    percentile(latencies, 0.5), percentile(latencies, 0.95), grabMs, encodeMs);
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

    kill(animator, SIGTERM);
    kill(sink, SIGTERM);
    waitpid(animator, nullptr, 0);
    waitpid(sink, nullptr, 0);
    return oursOk && ffmpegOk ? 0 : 1;
}
