#include "tests/support/LoopbackHttp.h"

#include <QTcpSocket>
#include <QTimer>

namespace {
constexpr int kChunkBytes = 4096;
constexpr int kChunkGapMs = 5;
} // namespace

LoopbackHttp::LoopbackHttp()
{
    m_server.listen(QHostAddress::LocalHost);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        QTcpSocket *socket = m_server.nextPendingConnection();
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_request += socket->readAll();
            if (m_request.contains("\r\n\r\n") && !m_answered) {
                m_answered = true;
                answer(socket);
            }
        });
    });
}

void LoopbackHttp::setReply(int status, const QByteArray &body, Mode mode)
{
    m_status = status;
    m_body = body;
    m_mode = mode;
}

void LoopbackHttp::answer(QTcpSocket *socket)
{
    if (m_mode == Mode::Stall)
        return;
    const QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status) + " X\r\nContent-Length: "
                            + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n";
    const QByteArray body = m_mode == Mode::CloseMidBody ? m_body.left(m_body.size() / 2) : m_body;
    QByteArray all = head + body;
    // The reply dribbles out in pieces.
    auto *pieces = new QTimer(socket);
    connect(pieces, &QTimer::timeout, socket, [socket, pieces, all]() mutable {
        socket->write(all.left(kChunkBytes));
        all.remove(0, kChunkBytes);
        if (all.isEmpty()) {
            pieces->stop();
            socket->disconnectFromHost();
        }
    });
    pieces->start(kChunkGapMs);
}
