#include "protocol/SocketWait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

bool SocketWait::connected(QTcpSocket *socket, int timeoutMs, const KeepGoing &keepGoing)
{
    // QAbstractSocket::waitForConnected() cannot be cut into slices (a timed
    // out wait aborts the attempt), so wait on a local event loop instead.
    auto settled = [socket] {
        const auto state = socket->state();
        return state == QAbstractSocket::ConnectedState || state == QAbstractSocket::UnconnectedState;
    };
    if (!settled() && timeoutMs > 0 && keepGoing()) {
        QEventLoop loop;
        QDeadlineTimer deadline(timeoutMs, Qt::PreciseTimer);
        QTimer slice;
        slice.setTimerType(Qt::PreciseTimer);
        slice.setInterval(kSliceMs);
        QObject::connect(&slice, &QTimer::timeout, &loop, [&] {
            if (settled() || deadline.hasExpired() || !keepGoing())
                loop.quit();
        });
        QObject::connect(socket, &QAbstractSocket::connected, &loop, &QEventLoop::quit);
        QObject::connect(socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
        QObject::connect(socket, &QAbstractSocket::disconnected, &loop, &QEventLoop::quit);
        slice.start();
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return socket->state() == QAbstractSocket::ConnectedState;
}

bool SocketWait::readyRead(QTcpSocket *socket, int timeoutMs, const KeepGoing &keepGoing)
{
    if (socket->bytesAvailable() > 0)
        return true;
    QDeadlineTimer deadline(qMax(0, timeoutMs), Qt::PreciseTimer);
    while (keepGoing() && socket->state() == QAbstractSocket::ConnectedState) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        // A wait that times out keeps the connection; only the slice ends.
        // (A slot on readyRead may already have taken the bytes.)
        if (socket->waitForReadyRead(int(qMin<qint64>(left, kSliceMs))))
            return true;
    }
    return socket->bytesAvailable() > 0;
}

qint64 SocketWait::dropStale(QAbstractSocket *socket)
{
    qint64 dropped = 0;
    for (int round = 0; round < kMaxDropRounds; ++round) {
        if (socket->bytesAvailable() > 0)
            dropped += socket->readAll().size();
        if (socket->state() != QAbstractSocket::ConnectedState)
            break;
        // A wait of 0 ms only polls: it moves what the kernel holds into
        // Qt's buffer (or notices a close) without running the event loop.
        if (!socket->waitForReadyRead(0))
            break;
    }
    return dropped;
}
