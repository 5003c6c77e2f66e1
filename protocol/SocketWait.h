// Bounded waits on a socket for the workers' blocking loops: each returns at
// its deadline, when the awaited thing happens, or as soon as the worker is
// asked to stop, so a stop never waits out a whole connect time-out.
//
// Threads: call on the thread the socket lives on (the worker's); the waits
// run that thread's events (a local event loop or the socket's own wait).
#pragma once

#include <QtGlobal>

#include <functional>

class QAbstractSocket;
class QTcpSocket;

class SocketWait
{
public:
    // Returns false when the wait should end early (the worker is stopping).
    using KeepGoing = std::function<bool()>;

    // How often a wait looks at keepGoing.
    static constexpr int kSliceMs = 20;

    // After connectToHost(): true once the socket is connected; false when
    // the attempt failed, timeoutMs passed or keepGoing() turned false.
    static bool connected(QTcpSocket *socket, int timeoutMs, const KeepGoing &keepGoing);

    // True when unread bytes are there already or new bytes arrive within
    // timeoutMs (readyRead is emitted on this thread while the wait runs, and
    // a slot on it may have read them); false on time-out, a closed
    // connection or a stop.
    static bool readyRead(QTcpSocket *socket, int timeoutMs, const KeepGoing &keepGoing);

    // Call before each request on a request/reply connection: what the
    // socket holds now, in Qt's buffer or received by the kernel but not yet
    // read, belongs to earlier exchanges (a late or doubled reply) and must
    // never be taken for this request's answer, so it is read and thrown
    // away. Does not wait for more; returns the number of bytes dropped. A
    // peer that closed meanwhile leaves the socket unconnected afterwards.
    static qint64 dropStale(QAbstractSocket *socket);
    // A peer that keeps sending is not drained for ever.
    static constexpr int kMaxDropRounds = 64;
};
