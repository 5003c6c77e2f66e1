// The API server's connection handlers, in creation order. The pool makes
// one handler per accepted connection and never reuses one; it keeps at most
// kMaxHandlersPerAddress handlers per client address by retiring the oldest
// of an address when a new one comes. All API clients come from loopback,
// so this is a cap of five connections in all: the sixth closes the oldest.
//
// Threads: lives on the server's thread; accept, the per-address rule and
// the clean-up timer run there.
#pragma once

#include "api/tcpConnectionHandler.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QTimer>

class tcprequesthandler;

class tcpconnectionhandlerpool : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxHandlersPerAddress = 5;
    static constexpr int kCleanupIntervalMs = 1000;

    explicit tcpconnectionhandlerpool(tcprequesthandler *requestHandler,
                                      tcpConnectionHandler::PeerCheck peerCheck = {},
                                      QObject *parent = nullptr);
    ~tcpconnectionhandlerpool() override;

    tcpConnectionHandler *newConnectionHandler();
    // After each accept: for every address with more handlers than allowed
    // (the one just made has not adopted its connection yet and counts
    // under the empty address), the oldest handler of that address goes.
    void dropExcessPeerHandlers();
    void removeHandlersOf(const QString &address);
    int handlerCount() const;
    int handlerCountOf(const QString &address) const;

public slots:
    // Removes at most one handler: the first that is no longer busy, or the
    // first of all when forced.
    void cleanup(bool force = false);

private:
    tcprequesthandler *m_requestHandler;
    tcpConnectionHandler::PeerCheck m_peerCheck;
    QList<tcpConnectionHandler *> m_handlers;
    QTimer m_cleanupTimer;
    mutable QMutex m_mutex;
};
