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
