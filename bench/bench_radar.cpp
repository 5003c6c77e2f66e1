// The searching radar's turns in a shown window, against a bare timer of the
// same period in the same window, side by side in one run (alternating
// rounds, the median round printed): the GUI thread's CPU a turn, and how
// much of it is the wake-up alone. Needs an X server; run it as
//   tests/support/run-test.sh --x11 -- build/bench/bench_radar [rounds]
#include "connect/DevieceNotFoundWidget.h"
#include "widgets/CachedMovieLabel.h"

#include <QApplication>
#include <QEventLoop>
#include <QMovie>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// This thread's CPU time in µs (scheduler statistics: nanoseconds on the CPU).
double threadCpuUs()
{
    std::ifstream in("/proc/thread-self/schedstat");
    double ns = 0;
    in >> ns;
    return ns / 1000.0;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(res);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    constexpr int kRoundMs = 3000;

    QWidget window;
    auto *page = new DevieceNotFoundWidget(&window);
    window.resize(page->size());
    window.show();
    QMovie *movie = page->movie();
    int turns = 0;
    QObject::connect(movie, &QMovie::frameChanged, [&turns] { ++turns; });
    runFor(3000); // every frame kept once

    QTimer bare;
    bare.setInterval(movie->nextFrameDelay() > 0 ? movie->nextFrameDelay() : 60);
    int ticks = 0;
    QObject::connect(&bare, &QTimer::timeout, [&ticks] { ++ticks; });

    std::vector<double> radar, timer;
    for (int r = 0; r < rounds; ++r) {
        turns = 0;
        double start = threadCpuUs();
        runFor(kRoundMs);
        radar.push_back((threadCpuUs() - start) / std::max(1, turns));

        movie->setPaused(true);
        ticks = 0;
        bare.start();
        start = threadCpuUs();
        runFor(kRoundMs);
        timer.push_back((threadCpuUs() - start) / std::max(1, ticks));
        bare.stop();
        movie->setPaused(false);
    }
    std::printf("GUI thread CPU a turn (median of %d rounds of %d ms, %d ms a frame):\n", rounds, kRoundMs,
                bare.interval());
    const auto *label = page->findChild<CachedMovieLabel *>();
    std::printf("  frames kept %d, turned by copies on the X server: %s\n", label ? label->cachedFrames() : 0,
                label && label->turnsOnServer() ? "yes" : "no");
    std::printf("  radar turn %.1f us, bare timer wake-up %.1f us, the turn's own work %.1f us\n", median(radar),
                median(timer), median(radar) - median(timer));
    return 0;
}
