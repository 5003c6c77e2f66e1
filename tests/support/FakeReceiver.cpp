/*
 * Carries the transport that the protocol fakes build on. A TCP service numbers its connections,
 * keeps both the full input and the unconsumed input of each, and lets a script turn the latter
 * into replies, which write() may delay, split or cut short. The UDP service hands its script one
 * datagram at a time and returns the replies to the sender. FakeReceiver creates services on
 * demand and owns them.
 */
#include "tests/support/FakeReceiver.h"

#include <QTimer>

RequestHead readRequestHead(const QByteArray &pending)
{
    RequestHead head;
    const int end = pending.indexOf("\r\n\r\n");
    if (end < 0)
        return head;
    head.complete = true;
    // For "OPTIONS * RTSP/1.0\r\nCSeq: 2\r\n\r\n" end is 27 and length is 31; any body stays in
    // the pending input.
    head.length = end + 4;
    const QList<QByteArray> lines = pending.left(end).split('\n');
    head.requestLine = lines.value(0).trimmed();
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const int colon = line.indexOf(':');
        // Only the first colon splits, so "Host: a:80" keeps "a:80" as its value. Lines without a
        // name are skipped, and a repeated header keeps its last value.
        if (colon > 0)
            head.headers.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    return head;
}

FakeTcpService::FakeTcpService(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &FakeTcpService::onNewConnection);
}

bool FakeTcpService::listen(quint16 port, const QHostAddress &address)
{
    return m_server.listen(address, port);
}

void FakeTcpService::close()
{
    // Closing the server only stops listening; connections already accepted have to be closed
    // separately.
    m_server.close();
    closeConnection(-1);
}

int FakeTcpService::openConnectionCount() const
{
    int open = 0;
    for (const auto &s : m_sockets)
        if (s && s->state() == QAbstractSocket::ConnectedState)
            ++open;
    return open;
}

QByteArray FakeTcpService::received(int connection) const
{
    if (m_received.isEmpty())
        return QByteArray();
    if (connection < 0)
        connection = m_received.size() - 1;
    return m_received.value(connection);
}

void FakeTcpService::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // The index is the position in all three lists. Entries are never removed, so an index
        // stays valid after its client has gone, and refused connections use one up too.
        const int index = m_sockets.size();
        m_sockets.append(socket);
        m_received.append(QByteArray());
        m_pending.append(QByteArray());
        socket->setParent(this);
        if (m_refuse) {
            socket->abort();
            continue;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this, index] { onReadyRead(index); });
        connect(socket, &QTcpSocket::disconnected, this, [this, index] { emit clientDisconnected(index); });
        emit clientConnected(index);
    }
}

void FakeTcpService::onReadyRead(int connection)
{
    QTcpSocket *socket = m_sockets.value(connection);
    if (!socket)
        return;
    const QByteArray bytes = socket->readAll();
    m_received[connection].append(bytes);
    m_pending[connection].append(bytes);
    // Emitted before the script runs, and also while stalled, so listeners see all input.
    emit bytesReceived(connection, bytes);
    if (m_stalled || !m_script)
        return;
    for (;;) {
        const Reply reply = m_script(connection, m_pending.at(connection));
        // An empty reply means the script needs more input. What it left unconsumed stays pending
        // until the next read.
        if (reply.consumed <= 0 && reply.bytes.isEmpty() && !reply.close)
            break;
        m_pending[connection].remove(0, qMax(0, reply.consumed));
        write(connection, reply.bytes, reply.close);
        // A reply that consumes nothing is sent once; looping again would offer the script the
        // same input.
        if (reply.close || reply.consumed <= 0)
            break;
    }
}

void FakeTcpService::write(int connection, const QByteArray &bytes, bool closeAfter)
{
    QPointer<QTcpSocket> socket = m_sockets.value(connection);
    if (!socket)
        return;
    QByteArray out = bytes;
    bool cut = false;
    // The limit applies to each write, not to the connection's total: with 10, a 10-byte reply
    // passes whole, while an 11-byte one is cut to 10 and the connection closed.
    if (m_closeAfterBytes >= 0 && out.size() > m_closeAfterBytes) {
        out.truncate(m_closeAfterBytes);
        cut = true;
    }
    if (m_chunkBytes <= 0 && m_replyDelayMs <= 0) {
        socket->write(out);
        socket->flush();
        // disconnectFromHost lets buffered data go out before it closes.
        if (cut || closeAfter)
            socket->disconnectFromHost();
        return;
    }
    // Hold the reply back, or dribble it out in small pieces, one per timer
    // tick.
    const int chunkBytes = m_chunkBytes > 0 ? m_chunkBytes : qMax(1, out.size());
    int delay = m_replyDelayMs;
    // With 4-byte chunks 5 ms apart and no initial delay, 10 bytes leave as 4, 4 and 2 at 0, 5 and
    // 10 ms, and a requested close follows at 15 ms.
    for (int offset = 0; offset < out.size(); offset += chunkBytes) {
        const QByteArray piece = out.mid(offset, chunkBytes);
        QTimer::singleShot(delay, socket, [socket, piece] {
            if (socket) {
                socket->write(piece);
                socket->flush();
            }
        });
        delay += m_chunkDelayMs;
    }
    if (cut || closeAfter)
        QTimer::singleShot(delay, socket, [socket] {
            if (socket)
                socket->disconnectFromHost();
        });
}

void FakeTcpService::send(const QByteArray &bytes, int connection)
{
    if (connection >= 0) {
        write(connection, bytes, false);
        return;
    }
    for (int i = 0; i < m_sockets.size(); ++i)
        write(i, bytes, false);
}

void FakeTcpService::closeConnection(int connection)
{
    for (int i = 0; i < m_sockets.size(); ++i) {
        if ((connection < 0 || connection == i) && m_sockets.at(i))
            m_sockets.at(i)->disconnectFromHost();
    }
}

FakeUdpService::FakeUdpService(QObject *parent)
    : QObject(parent)
{
    connect(&m_socket, &QUdpSocket::readyRead, this, &FakeUdpService::onReadyRead);
}

bool FakeUdpService::bind(quint16 port, const QHostAddress &address, QAbstractSocket::BindMode mode)
{
    return m_socket.bind(address, port, mode);
}

qint64 FakeUdpService::sendTo(const QByteArray &data, const QHostAddress &to, quint16 port)
{
    return m_socket.writeDatagram(data, to, port);
}

void FakeUdpService::onReadyRead()
{
    while (m_socket.hasPendingDatagrams()) {
        Datagram d;
        // A datagram must be read in one call, as bytes that do not fit the buffer are lost.
        d.data.resize(int(qMax<qint64>(0, m_socket.pendingDatagramSize())));
        m_socket.readDatagram(d.data.data(), d.data.size(), &d.sender, &d.senderPort);
        m_received.append(d);
        emit datagramReceived(d.data);
        if (m_script) {
            const QList<QByteArray> replies = m_script(d);
            for (const QByteArray &r : replies)
                m_socket.writeDatagram(r, d.sender, d.senderPort);
        }
    }
}

FakeTcpService *FakeReceiver::tcp(const QString &name)
{
    // The reference points into the hash, so the assignment below stores the new service and later
    // calls with this name return it. The caller still has to start it with listen.
    FakeTcpService *&service = m_tcp[name];
    if (!service)
        service = new FakeTcpService(this);
    return service;
}

FakeUdpService *FakeReceiver::udp(const QString &name)
{
    FakeUdpService *&service = m_udp[name];
    if (!service)
        service = new FakeUdpService(this);
    return service;
}
