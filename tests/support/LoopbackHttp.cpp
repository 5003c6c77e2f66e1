/*
 * Serves scripted HTTP replies on a loopback port, with selectable stalls, lengths and range
 * behaviour. Bytes gather per socket until take() finds a whole request, records it and passes it
 * to answer(), which builds the reply from the current settings. A timer then sends the reply in
 * pieces, so the thread needs a running event loop. Each connection has at most one request
 * recorded and answered.
 */
#include "tests/support/LoopbackHttp.h"

#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr int kChunkBytes = 4096;
constexpr int kChunkGapMs = 5;
} // namespace

LoopbackHttp::LoopbackHttp()
{
    // No port is given, so the system picks a free one.
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { take(socket); });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // The buffer is keyed by the socket's address, so it must go before the socket
                // does; a later socket at the same address would otherwise inherit old bytes.
                // Deletion is deferred because the socket is still emitting this signal.
                m_pending.remove(socket);
                socket->deleteLater();
            });
        }
    });
}

LoopbackHttp::~LoopbackHttp()
{
    // The sockets go with the server; they must not reach this half-gone peer.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        socket->disconnect(this);
}

QByteArray LoopbackHttp::request(const QByteArray &method) const
{
    for (const QByteArray &r : m_requests) {
        // The added space makes the whole method name match. The earliest such request is
        // returned.
        if (r.startsWith(method + ' '))
            return r;
    }
    return QByteArray();
}

QByteArray LoopbackHttp::headerOf(const QByteArray &request, const QByteArray &name)
{
    const QByteArray head = request.left(request.indexOf("\r\n\r\n"));
    const QList<QByteArray> lines = head.split('\n');
    // Starts at 1 to skip the request line. Splitting on '\n' leaves a '\r' on the lines, which
    // trimmed() removes from the value. Names match in any case, and the first match wins.
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0 && lines[i].left(colon).trimmed().toLower() == name.toLower())
            return lines[i].mid(colon + 1).trimmed();
    }
    return QByteArray();
}

QByteArray LoopbackHttp::bodyOf(const QByteArray &request)
{
    const int end = request.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : request.mid(end + 4);
}

void LoopbackHttp::setReply(int status, const QByteArray &body, Mode mode)
{
    m_status = status;
    m_body = body;
    m_mode = mode;
}

// Requests may come split or several at once; each complete one (head and
// the body its Content-Length names) is answered in turn.
void LoopbackHttp::take(QTcpSocket *socket)
{
    QByteArray &buffer = m_pending[socket];
    buffer += socket->readAll();
    if (socket->property("answered").toBool())
        buffer.clear();
    for (;;) {
        const int headEnd = buffer.indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;
        // Without a Content-Length this is 0 and the request ends at its empty line. With headEnd
        // 100 and a length of 20, the whole request is 100 + 4 + 20 = 124 bytes.
        const int bodyBytes = headerOf(buffer.left(headEnd + 4), "Content-Length").toInt();
        const int whole = headEnd + 4 + bodyBytes;
        if (buffer.size() < whole)
            return;
        const QByteArray one = buffer.left(whole);
        buffer.remove(0, whole);
        m_requests << one;
        answer(socket, one);
        // Every answer says "Connection: close": a request that came behind
        // it on the same connection (pipelined) is not answered, and the
        // client sends it again on a new connection.
        socket->setProperty("answered", true);
        buffer.clear();
        return;
    }
}

void LoopbackHttp::answer(QTcpSocket *socket, const QByteArray &request)
{
    const bool head = request.startsWith("HEAD ");
    // A stalled request gets no bytes and its connection stays open, though take() has already
    // recorded it. StallGet still answers HEAD.
    if (m_mode == Mode::Stall || (m_mode == Mode::StallGet && !head))
        return;
    const QByteArray range = headerOf(request, "Range");
    qint64 from = 0;
    // Only the open-ended form sets an offset: "bytes=100-" is 10 characters, so mid(6, 3) gives
    // "100".
    if (m_ranges != Ranges::Absent && m_rangeAnswer == RangeAnswer::Partial206 && range.startsWith("bytes=")
        && range.endsWith('-') && m_status == 200)
        from = range.mid(6, range.size() - 7).toLongLong();
    // An offset past the end, such as 12 in a 10-byte body, falls back to status 200 and the full
    // body.
    const bool partial = !head && m_status == 200 && !range.isEmpty() && m_ranges != Ranges::Absent
                         && m_rangeAnswer == RangeAnswer::Partial206 && from <= m_body.size();
    QByteArray body = partial ? m_body.mid(from) : m_body;

    const int status = head && m_headStatus != 0 ? m_headStatus : m_status;
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(partial ? 206 : status) + " X\r\n";
    // A given length is sent as it stands, whatever the body's real size. Otherwise HEAD depends
    // on m_sendLength alone, while other methods also need AsHead.
    if (!head && m_getLength == GetLength::Given)
        reply += "Content-Length: " + m_givenLength + "\r\n";
    else if (m_sendLength && (head || m_getLength == GetLength::AsHead))
        reply += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (m_ranges == Ranges::Bytes)
        reply += "Accept-Ranges: bytes\r\n";
    else if (m_ranges == Ranges::BytesUpperCase)
        reply += "Accept-Ranges: BYTES\r\n";
    // For a 10-byte body read from offset 4 this gives "bytes 4-9/10".
    if (partial && m_sendContentRange)
        reply += "Content-Range: bytes " + QByteArray::number(from) + '-' + QByteArray::number(m_body.size() - 1)
                 + '/' + QByteArray::number(m_body.size()) + "\r\n";
    if (!m_contentType.isEmpty())
        reply += "Content-Type: " + m_contentType + "\r\n";
    reply += "Connection: close\r\n\r\n";
    bool closeAtEnd = true;
    if (!head) {
        // Halved only after the length header was built from the full body, so a client that was
        // told the length can see that bytes are missing. CloseMidBody then closes; StallMidBody
        // leaves the connection open.
        if (m_mode == Mode::CloseMidBody || m_mode == Mode::StallMidBody)
            body = body.left(body.size() / 2);
        closeAtEnd = m_mode != Mode::StallMidBody;
        reply += body;
    }
    // The reply dribbles out in pieces.
    auto *pieces = new QTimer(socket);
    // The timer is the socket's child and the socket is the context, so sending ends if the socket
    // is deleted. The lambda owns its copy of reply and shortens it on each tick.
    // disconnectFromHost() lets written bytes drain before closing.
    connect(pieces, &QTimer::timeout, socket, [socket, pieces, reply, closeAtEnd]() mutable {
        socket->write(reply.left(kChunkBytes));
        reply.remove(0, kChunkBytes);
        if (reply.isEmpty()) {
            pieces->stop();
            if (closeAtEnd)
                socket->disconnectFromHost();
        }
    });
    // A 10000-byte reply leaves as 4096, 4096 and 1808 bytes, one piece per 5 ms tick.
    pieces->start(kChunkGapMs);
}
