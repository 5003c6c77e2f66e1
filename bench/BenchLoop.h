// What the benchmarks that run the real client share: the checks that it
// may run here (loopback alone), and a wait that runs the event loop (where
// the fake receiver lives).
#pragma once

#include "tests/support/TestHelpers.h"

#include <QEventLoop>
#include <QList>
#include <QNetworkInterface>
#include <QObject>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace bench {

// Loopback is the only link: the client must never reach another host.
inline bool onlyLoopback()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces)
        if (!(i.flags() & QNetworkInterface::IsLoopBack))
            return false;
    return true;
}

// Runs the event loop until done() holds or timeoutMs passed; returns done().
inline bool runUntil(const std::function<bool()> &done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(10);
    QTimer::singleShot(timeoutMs, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return done();
}

// Whether the real client may run here: a display and the client named,
// loopback alone, and its settings written. Prints why not, naming the
// benchmark and the bench.sh mode that runs it.
inline bool clientRunReady(const char *benchName, const char *mode)
{
    if (!std::getenv("DISPLAY") || testhelpers::clientExecutable().isEmpty()) {
        std::fprintf(stderr, "%s: DISPLAY and VEXOCAST_CLIENT_EXE must be set (run it through scripts/bench.sh %s)\n",
                     benchName, mode);
        return false;
    }
    if (!onlyLoopback()) {
        std::fprintf(stderr, "%s: this network has more than loopback; run it in a network namespace of its own "
                             "(scripts/bench.sh %s)\n", benchName, mode);
        return false;
    }
    if (!testhelpers::prepareClientSettings()) {
        std::fprintf(stderr, "%s: cannot write the client's settings under XDG_DATA_HOME\n", benchName);
        return false;
    }
    return true;
}

} // namespace bench
