#include "tests/support/FakeStreamReceiver.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

namespace {

// Reads framed payloads of one connection and hands each to the table.
void serve(QTcpSocket *socket, const StreamReceiverCallbacks *table)
{
    auto buffer = std::make_shared<QByteArray>();
    const QByteArray address = socket->peerAddress().toString().toLatin1();
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, buffer, table, address] {
        buffer->append(socket->readAll());
        while (buffer->size() >= FakeStreamReceiver::kHeaderBytes) {
            const auto *h = reinterpret_cast<const uchar *>(buffer->constData());
            const quint32 length = qFromLittleEndian<quint32>(h);
            const int type = qFromLittleEndian<quint16>(h + 4);
            if (length > 16u * 1024 * 1024) {
                socket->abort();
                return;
            }
            if (buffer->size() < FakeStreamReceiver::kHeaderBytes + static_cast<int>(length))
                return;
            table->packet(address.constData(),
                          reinterpret_cast<const unsigned char *>(buffer->constData()) + FakeStreamReceiver::kHeaderBytes,
                          static_cast<int>(length), type);
            buffer->remove(0, FakeStreamReceiver::kHeaderBytes + static_cast<int>(length));
        }
    });
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

} // namespace

FakeStreamReceiver::FakeStreamReceiver(const StreamReceiverCallbacks &table, void *owner)
    : m_table(table), m_owner(owner)
{
    m_thread.setObjectName(QStringLiteral("FakeStreamReceiver"));
    m_anchor.moveToThread(&m_thread);
}

FakeStreamReceiver::~FakeStreamReceiver()
{
    if (m_thread.isRunning()) {
        // The server and its connections (its children) die on their thread.
        QMetaObject::invokeMethod(&m_anchor, [this] { delete m_server; m_server = nullptr; },
                                  Qt::BlockingQueuedConnection);
    }
    m_thread.quit();
    m_thread.wait();
}

int FakeStreamReceiver::start()
{
    m_thread.start();
    QMetaObject::invokeMethod(
        &m_anchor,
        [this] {
            m_server = new QTcpServer();
            if (!m_server->listen(QHostAddress::LocalHost, 0))
                return;
            m_port = m_server->serverPort();
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
                while (QTcpSocket *socket = m_server->nextPendingConnection())
                    serve(socket, &m_table);
            });
        },
        Qt::BlockingQueuedConnection);
    return m_port ? 1 : -1;
}

void FakeStreamReceiver::setAllowedSenders(const QStringList &addresses)
{
    QMutexLocker lock(&m_mutex);
    m_allowed = addresses;
}

QStringList FakeStreamReceiver::allowedSenders() const
{
    QMutexLocker lock(&m_mutex);
    return m_allowed;
}

void FakeStreamReceiver::teardownLoading(const QString &address)
{
    m_table.loading_notice(m_owner, address.toLatin1().constData());
}

void FakeStreamReceiver::deliver(const QString &address, const QByteArray &payload, int type)
{
    m_table.packet(address.toLatin1().constData(), reinterpret_cast<const unsigned char *>(payload.constData()),
                   payload.size(), type);
}

QByteArray FakeStreamReceiver::frame(const QByteArray &payload, int type)
{
    QByteArray out(kHeaderBytes, '\0');
    qToLittleEndian<quint32>(static_cast<quint32>(payload.size()), out.data());
    qToLittleEndian<quint16>(static_cast<quint16>(type), out.data() + 4);
    return out + payload;
}

StreamReceiverFactory FakeStreamReceiver::factory(FakeStreamReceiver **created)
{
    return [created](const StreamReceiverCallbacks &table, void *owner) {
        auto receiver = std::make_unique<FakeStreamReceiver>(table, owner);
        if (created)
            *created = receiver.get();
        return std::unique_ptr<StreamReceiverLink>(std::move(receiver));
    };
}
