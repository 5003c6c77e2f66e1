// What the cast benchmarks share besides the screen: the CPU time of a
// process, percentiles, and FFmpeg's own x11grab + libx264 pipeline (the
// preset and tune the client's software encoder uses) on the same display,
// run for comparison.
#pragma once

#include "bench/ScreenAnimator.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

inline double percentile(std::vector<double> values, double p)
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

// utime + stime from a /proc stat file (a process's or one of its
// threads'), in ms, and the name it shows; -1 when it is gone.
inline double statCpuMs(const std::string &path, std::string *name = nullptr)
{
    FILE *f = std::fopen(path.c_str(), "r");
    if (!f)
        return -1;
    char line[2048] = {};
    const size_t n = std::fread(line, 1, sizeof(line) - 1, f);
    std::fclose(f);
    line[n] = 0;
    const char *open = std::strchr(line, '(');
    const char *p = std::strrchr(line, ')');
    if (!open || !p || p < open)
        return -1;
    if (name)
        name->assign(open + 1, p);
    // Fields after the name: state(3) ... utime(14) stime(15).
    unsigned long utime = 0, stime = 0;
    if (std::sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime)
        != 2)
        return -1;
    return (utime + stime) * 1000.0 / sysconf(_SC_CLK_TCK);
}

// utime + stime of a process, in ms; -1 when it is gone.
inline double processCpuMs(pid_t pid)
{
    return statCpuMs("/proc/" + std::to_string(pid) + "/stat");
}

inline bool runFfmpeg(int seconds, int fps, Result &result)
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
    const std::string videoSize = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    const pid_t pid = fork();
    if (pid == 0) {
        // Progress on fd 3, the H.264 stream into /dev/null (its size is in the progress).
        dup2(out[1], 3);
        dup2(errorFd, 2);
        execlp("ffmpeg", "ffmpeg", "-nostdin", "-hide_banner", "-loglevel", "error", "-nostats",
               "-progress", "pipe:3", "-stats_period", "0.25", "-f", "x11grab", "-framerate",
               rate.c_str(), "-video_size", videoSize.c_str(), "-i", display, "-t", duration.c_str(),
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

} // namespace bench
