// The searching radar's turns in a shown window, against a bare timer of the
// same period in the same window, side by side in one run (alternating
// rounds, the median round printed): the process's CPU a turn (the turns
// run on the label's own thread once every frame is kept), and a bare
// wake-up of the GUI thread's event loop. Needs an X server; run it as
//   tests/support/run-test.sh --x11 -- build/bench/bench_radar [rounds]
#include "connect/DevieceNotFoundWidget.h"
#include "widgets/CachedMovieLabel.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMovie>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace {

// The process's CPU time in µs, every thread's (scheduler statistics:
// nanoseconds on the CPU).
double processCpuUs()
{
    double ns = 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        std::ifstream in(QStringLiteral("/proc/self/task/%1/schedstat").arg(task).toStdString());
        double taskNs = 0;
        if (in >> taskNs)
            ns += taskNs;
    }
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
    const int frameMs = movie->nextFrameDelay() > 0 ? movie->nextFrameDelay() : 60;
    runFor(3000); // every frame kept once
    const auto *label = page->findChild<CachedMovieLabel *>();
    // The movie's own turns slow down while the label's thread turns: the
    // turns of a round are the animation's rate times its length.
    const int turns = kRoundMs / frameMs;

    QTimer bare;
    bare.setInterval(frameMs);
    int ticks = 0;
    QObject::connect(&bare, &QTimer::timeout, [&ticks] { ++ticks; });

    std::vector<double> radar, timer;
    bool ownThread = true;
    for (int r = 0; r < rounds; ++r) {
        runFor(200); // back on the label's thread after the pause
        ownThread = ownThread && label && label->turnsOnOwnThread();
        double start = processCpuUs();
        runFor(kRoundMs);
        radar.push_back((processCpuUs() - start) / turns);

        movie->setPaused(true);
        ticks = 0;
        bare.start();
        start = processCpuUs();
        runFor(kRoundMs);
        timer.push_back((processCpuUs() - start) / std::max(1, ticks));
        bare.stop();
        movie->setPaused(false);
    }
    std::printf("process CPU a turn (median of %d rounds of %d ms, %d ms a frame):\n", rounds, kRoundMs, frameMs);
    std::printf("  frames kept %d, turned by copies on the X server: %s, from the label's own thread: %s\n",
                label ? label->cachedFrames() : 0, label && label->turnsOnServer() ? "yes" : "no",
                ownThread ? "yes" : "no");
    std::printf("  radar turn %.1f us, a bare timer wake-up of the GUI thread %.1f us\n", median(radar),
                median(timer));
    return 0;
}
