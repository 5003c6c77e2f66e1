// What the benchmarks that run the real client share: the check that the
// network namespace holds only loopback, and a wait that runs the event loop
// (where the fake receiver lives).
#pragma once

#include <QEventLoop>
#include <QList>
#include <QNetworkInterface>
#include <QObject>
#include <QTimer>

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

} // namespace bench
