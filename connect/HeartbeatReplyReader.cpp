/*
 * Reads one HTTP-style reply from a connected socket and hands back its body, giving up at a
 * deadline or when the caller's keepGoing stops the wait. The read function drives a small state
 * machine: it feeds the parser while bytes are buffered and waits for more only when the buffer is
 * empty. The parser moves from first line to headers to body and keeps partial input between
 * calls, so a reply may arrive in pieces of any size. One byte count covers all three stages and
 * caps the reply.
 */
#include "connect/HeartbeatReplyReader.h"

#include "app/QsLog.h"

#include <QList>
#include <QTcpSocket>

namespace {

// The part of the shared HTTP-style message parser the keep-alive needs,
// with the same names and steps (readFromSocket / getStatus / getBody), so
// the shared parser can take its place unchanged.
class ReplyParser
{
public:
    // The states advance in this order; complete and aborted are final, and readFromSocket then
    // takes no more bytes.
    enum Status { waitRequestLine = 0, waitHeader = 1, waitBody = 2, complete = 3, aborted = 4 };

    static constexpr int kSizeLimit = 16000;

    // Does one step: at most one line, or one piece of the body. The caller has to repeat it while
    // bytes remain, and the size check after the step turns an overrun into aborted.
    void readFromSocket(QTcpSocket *socket)
    {
        switch (m_status) {
        case waitRequestLine: readRequestLine(socket); break;
        case waitHeader: readHeader(socket); break;
        case waitBody: readBody(socket); break;
        default: break;
        }
        if (m_status != aborted && m_bytesCounted > kSizeLimit) {
            QLOG_WARN() << "HttpRequest: received too many bytes";
            m_status = aborted;
        }
    }

    Status getStatus() const { return m_status; }
    QByteArray getBody() const { return m_body; }

private:
    // One line into m_partialLine; true when it ended (the line trimmed in *line).
    bool readLine(QTcpSocket *socket, QByteArray *line)
    {
        const qint64 allowance = kSizeLimit - m_bytesCounted;
        if (allowance <= 0) {
            // A count of exactly 16000 leaves an allowance of 0, which QIODevice::readLine would
            // take as "no limit". Setting the count to 16001 instead makes the check in
            // readFromSocket abort.
            m_bytesCounted = kSizeLimit + 1;
            return false;
        }
        const QByteArray piece = socket->readLine(allowance);
        m_bytesCounted += piece.size();
        // A line cut off by the end of the buffered data stays here until a later call brings the
        // rest.
        m_partialLine.append(piece);
        if (!m_partialLine.contains('\r') && !m_partialLine.contains('\n'))
            return false;
        *line = m_partialLine.trimmed();
        m_partialLine.clear();
        return true;
    }

    void readRequestLine(QTcpSocket *socket)
    {
        QByteArray line;
        // Blank lines ahead of the first line are skipped, and the state stays waitRequestLine.
        if (!readLine(socket, &line) || line.isEmpty())
            return;
        const QList<QByteArray> parts = line.split(' ');
        // Only the number of parts is checked, not their content: "HTTP/1.1 200 OK" has three and
        // passes.
        if (parts.size() != 3) {
            QLOG_WARN() << "HttpRequest: received broken HTTP request, invalid first line";
            m_status = aborted;
            return;
        }
        m_status = waitHeader;
    }

    void readHeader(QTcpSocket *socket)
    {
        QByteArray line;
        if (!readLine(socket, &line))
            return;
        const int colon = line.indexOf(':');
        if (colon >= 1) {
            // The name is compared with exact case. If the header comes twice, the later value
            // replaces the earlier one.
            if (line.left(colon) == "Content-Length")
                m_contentLength = line.mid(colon + 1).trimmed();
            return;
        }
        if (!line.isEmpty())
            return; // a continuation line; only Content-Length matters here
        bool ok = false;
        // The blank line ends the headers. A missing, unreadable, zero or negative length
        // completes the reply at once with an empty body. With 60 bytes counted and a length of
        // 20, the total of 80 is within the limit and the body follows.
        m_declaredLength = m_contentLength.isEmpty() ? 0 : m_contentLength.toInt(&ok);
        if (!ok)
            m_declaredLength = 0;
        if (m_declaredLength <= 0) {
            m_status = complete;
        } else if (m_bytesCounted + m_declaredLength > kSizeLimit) {
            QLOG_WARN() << "HttpRequest: expected body is too large";
            m_status = aborted;
        } else {
            m_status = waitBody;
        }
    }

    void readBody(QTcpSocket *socket)
    {
        // Asks only for the missing bytes, so whatever follows the body stays in the socket.
        const QByteArray piece = socket->read(m_declaredLength - m_body.size());
        m_bytesCounted += piece.size();
        m_body.append(piece);
        if (m_body.size() >= m_declaredLength)
            m_status = complete;
    }

    Status m_status = waitRequestLine;
    qint64 m_bytesCounted = 0;
    int m_declaredLength = 0;
    QByteArray m_contentLength;
    QByteArray m_partialLine;
    QByteArray m_body;
};

} // namespace

HeartbeatReplyReader::Result HeartbeatReplyReader::read(QTcpSocket *socket, QDeadlineTimer deadline,
                                                        const SocketWait::KeepGoing &keepGoing)
{
    ReplyParser parser;
    auto finished = [&parser] {
        return parser.getStatus() == ReplyParser::complete || parser.getStatus() == ReplyParser::aborted;
    };
    bool stuck = false;
    // Buffered bytes are parsed before the deadline is looked at, so a reply that has already
    // arrived is read even when the time is up.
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
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !SocketWait::readyRead(socket, int(left), keepGoing))
            break;
    }
    // When complete and aborted are both false, the wait ended early or the socket gave no bytes;
    // body then holds just the part that came in.
    Result result;
    result.complete = parser.getStatus() == ReplyParser::complete;
    result.aborted = parser.getStatus() == ReplyParser::aborted;
    result.body = parser.getBody();
    return result;
}
