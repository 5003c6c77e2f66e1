/*
 * Alternates between feeding the parser what the socket has buffered and waiting for more. Besides
 * a complete or aborted message, the loop ends on the deadline, a failed wait or a parser that
 * takes nothing; both result flags are then false and the body may be partial.
 */
#include "protocol/HeartbeatReplyReader.h"

#include "protocol/HttpRequest.h"

#include <QTcpSocket>

HeartbeatReplyReader::Result HeartbeatReplyReader::read(QTcpSocket *socket, QDeadlineTimer deadline,
                                                        const SocketWait::KeepGoing &keepGoing)
{
    HttpRequest parser;
    auto finished = [&parser] {
        return parser.getStatus() == HttpRequest::complete || parser.getStatus() == HttpRequest::aborted;
    };
    bool stuck = false;
    while (!finished() && !stuck) {
        while (!finished() && socket->bytesAvailable() > 0) {
            const qint64 before = socket->bytesAvailable();
            parser.readFromSocket(socket);
            if (!finished() && socket->bytesAvailable() == before) {
                stuck = true; // the parser took nothing: do not spin on it
                break;
            }
        }
        if (finished() || stuck)
            break;
        // Recomputed on each pass, so a reply arriving in many pieces shares one time budget.
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !SocketWait::readyRead(socket, int(left), keepGoing))
            break;
    }
    Result result;
    result.complete = parser.getStatus() == HttpRequest::complete;
    result.aborted = parser.getStatus() == HttpRequest::aborted;
    result.body = parser.getBody();
    return result;
}
