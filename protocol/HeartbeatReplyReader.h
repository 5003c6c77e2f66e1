// Reads one RTSP-style reply of the keep-alive from its socket with the
// shared HTTP-style message parser (HttpRequest) and returns its body (the
// bytes after the headers, as many as "Content-Length" says). Unlike a single
// pass over what has arrived, it waits for the rest of a reply that comes in
// several pieces.
//
// Threads: call on the socket's thread.
#pragma once

#include "protocol/SocketWait.h"

#include <QByteArray>
#include <QDeadlineTimer>

class QTcpSocket;

class HeartbeatReplyReader
{
public:
    struct Result
    {
        bool complete = false; // the whole message was read
        bool aborted = false;  // broken first line, or over the size limit
        QByteArray body;       // what was read of the body; empty when none was declared
    };

    // Feeds the parser from the socket until the message is complete or
    // aborted. When the socket runs dry first, waits for more bytes until the
    // deadline, so a reply split over several reads is read whole; bytes of
    // a following message stay unread. keepGoing ends the wait early.
    static Result read(QTcpSocket *socket, QDeadlineTimer deadline, const SocketWait::KeepGoing &keepGoing);
};
