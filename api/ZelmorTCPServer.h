// The local control API's TCP server: listens on 127.0.0.1 only, so only
// programs on this PC reach it, and gives every accepted connection a
// handler thread from its pool (see tcpconnectionhandlerpool for the cap).
// Bytes go to the request handler given at construction (not owned).
//
// Threads: create, listen and close on one thread with an event loop (the
// GUI thread in the program).
#pragma once

#include "api/tcpConnectionHandler.h"

#include <QTcpServer>

class tcprequesthandler;
class tcpconnectionhandlerpool;

// A byte-rate meter for reading traffic by eye: counts the bytes of the
// chunks handed to it within a window of 1000 ms and, at the first chunk
// after the window, prints "network speed bytes: <kb> kb/s" to the standard
// output and starts a new window (that chunk is not counted). Any thread;
// the transport offers it and does not call it.
void printNetworkSpeed(const QByteArray &chunk);

// The meter's step at nowMs (a monotonic millisecond clock): the rate to
// print (KiB, the count divided by 1024) when a window ended, else -1.
int networkSpeedStep(int chunkBytes, qint64 nowMs);

class ZelmorTCPServer : public QTcpServer
{
    Q_OBJECT
public:
    explicit ZelmorTCPServer(tcprequesthandler *requestHandler, QObject *parent = nullptr);
    ~ZelmorTCPServer() override;

    // Replaces the check of each connection's client (tests); set before
    // startListen().
    void setPeerCheck(tcpConnectionHandler::PeerCheck check) { m_peerCheck = std::move(check); }

    // port 0 takes a free port: serverPort() tells which. False (and the
    // reason logged) when the port cannot be bound.
    bool startListen(int port);
    // Stops listening and ends every connection.
    void close();
    void removeConnections(const QString &address);
    void cleanupOneHandler();

    tcpconnectionhandlerpool *pool() const { return m_pool; }

signals:
    void handleConnection(tSocketDescriptor socketDescriptor);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    tcprequesthandler *m_requestHandler;
    tcpconnectionhandlerpool *m_pool = nullptr;
    tcpConnectionHandler::PeerCheck m_peerCheck;
    int m_port = 0;
};
