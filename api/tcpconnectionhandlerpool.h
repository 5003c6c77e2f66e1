// The API server's connection handlers, in creation order. The pool makes
// one handler per accepted connection and never reuses one; it keeps at most
// kMaxHandlersPerAddress handlers per client address by retiring the oldest
// of an address when a new one comes, and at most kMaxHandlers in all (a
// client may bind any 127/8 address) by retiring the oldest of all.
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
    // Handlers of all addresses together (every 127/8 address is this PC).
    static constexpr int kMaxHandlers = 32;
    static constexpr int kCleanupIntervalMs = 1000;

    explicit tcpconnectionhandlerpool(tcprequesthandler *requestHandler,
                                      tcpConnectionHandler::PeerCheck peerCheck = {},
                                      QObject *parent = nullptr);
    ~tcpconnectionhandlerpool() override;

    tcpConnectionHandler *newConnectionHandler();
    // After each accept: for every address with more handlers than allowed
    // (the one just made has not adopted its connection yet and counts
    // under the empty address), the oldest handler of that address goes;
    // then, while there are more than kMaxHandlers, the oldest of all.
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
