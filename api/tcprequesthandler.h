// What the API's TCP transport hands its bytes to: one object shared by
// every connection, told of each connect, each chunk read and each
// disconnect. The transport neither frames nor buffers.
//
// Threads: the three slots are called directly on the connection's own
// thread, several connections at once, so an implementation serialises
// itself.
#pragma once

#include <QByteArray>
#include <QObject>

#include <atomic>

class QTcpSocket;

class tcprequesthandler : public QObject
{
    Q_OBJECT
public:
    explicit tcprequesthandler(QObject *parent = nullptr);

    // The listening port once the server listens (for log lines only).
    std::atomic<int> port{0};

public slots:
    virtual void handleMessage(QTcpSocket *socket, QByteArray data);
    virtual void handleConnect(QTcpSocket *socket);
    virtual void handleDisConnect(QTcpSocket *socket);
};
