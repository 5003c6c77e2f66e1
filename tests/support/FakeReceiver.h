// A stand-in for a receiver in tests: services on 127.0.0.1 that answer from a
// script, record everything they get, and can misbehave on purpose (split or
// stall replies, close early, send garbage). Each protocol's test adds its
// receiver-side script; this file holds the transport.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <functional>

// The head of an RTSP- or HTTP-style request: request line, headers and the
// empty line. complete is false until the empty line has arrived.
struct RequestHead
{
    bool complete = false;
    int length = 0;                       // bytes up to and including the empty line
    QByteArray requestLine;
    QMap<QByteArray, QByteArray> headers; // names as sent, values trimmed
};
RequestHead readRequestHead(const QByteArray &pending);

class FakeTcpService : public QObject
{
    Q_OBJECT
public:
    struct Reply
    {
        int consumed = 0;   // bytes of the pending input the script has used
        QByteArray bytes;   // what to send back (may be empty)
        bool close = false; // close the connection after sending
    };
    // Called with every connection's unconsumed input whenever bytes arrive;
    // returns how much it consumed and what to answer. Called again while it
    // consumes something, so one read can hold several requests.
    using Script = std::function<Reply(int connection, const QByteArray &pending)>;

    explicit FakeTcpService(QObject *parent = nullptr);

    bool listen(quint16 port = 0, const QHostAddress &address = QHostAddress::LocalHost);
    quint16 port() const { return m_server.serverPort(); }
    void close();

    void setScript(Script script) { m_script = std::move(script); }

    // Misbehaviour.
    void setReplyChunking(int chunkBytes, int delayMs) { m_chunkBytes = chunkBytes; m_chunkDelayMs = delayMs; }
    void setReplyDelay(int delayMs) { m_replyDelayMs = delayMs; } // every reply starts this late
    void setStalled(bool stalled) { m_stalled = stalled; }       // read, never answer
    void setRefuseConnections(bool refuse) { m_refuse = refuse; } // accept and close at once
    void setCloseAfterReplyBytes(int bytes) { m_closeAfterBytes = bytes; }

    // Sends bytes on a connection (or all of them with -1) outside the script.
    void send(const QByteArray &bytes, int connection = -1);
    void closeConnection(int connection = -1);

    int connectionCount() const { return m_received.size(); }
    int openConnectionCount() const;
    QByteArray received(int connection = -1) const; // -1: the newest connection
    QList<QByteArray> allReceived() const { return m_received; }

signals:
    void clientConnected(int connection);
    void bytesReceived(int connection, const QByteArray &bytes);
    void clientDisconnected(int connection);

private:
    void onNewConnection();
    void onReadyRead(int connection);
    void write(int connection, const QByteArray &bytes, bool closeAfter);

    QTcpServer m_server;
    Script m_script;
    QList<QPointer<QTcpSocket>> m_sockets;
    QList<QByteArray> m_received;
    QList<QByteArray> m_pending;
    int m_chunkBytes = 0;
    int m_chunkDelayMs = 0;
    int m_replyDelayMs = 0;
    bool m_stalled = false;
    bool m_refuse = false;
    int m_closeAfterBytes = -1;
};

class FakeUdpService : public QObject
{
    Q_OBJECT
public:
    struct Datagram
    {
        QByteArray data;
        QHostAddress sender;
        quint16 senderPort = 0;
    };
    using Script = std::function<QList<QByteArray>(const Datagram &datagram)>;

    explicit FakeUdpService(QObject *parent = nullptr);
    bool bind(quint16 port = 0, const QHostAddress &address = QHostAddress::LocalHost,
              QAbstractSocket::BindMode mode = QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
    quint16 port() const { return m_socket.localPort(); }
    void setScript(Script script) { m_script = std::move(script); }
    qint64 sendTo(const QByteArray &data, const QHostAddress &to, quint16 port);
    QList<Datagram> received() const { return m_received; }

signals:
    void datagramReceived(const QByteArray &data);

private:
    void onReadyRead();

    QUdpSocket m_socket;
    Script m_script;
    QList<Datagram> m_received;
};

// A receiver: a named set of services. Tests add the ones they need.
class FakeReceiver : public QObject
{
    Q_OBJECT
public:
    explicit FakeReceiver(QObject *parent = nullptr) : QObject(parent) {}

    FakeTcpService *tcp(const QString &name);
    FakeUdpService *udp(const QString &name);

private:
    QHash<QString, FakeTcpService *> m_tcp;
    QHash<QString, FakeUdpService *> m_udp;
};
