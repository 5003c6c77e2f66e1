// One client connection of the API server, served on a thread of its own:
// the handler object and its socket live on that thread, whose event loop
// delivers the socket's signals. It adopts the accepted descriptor, closes
// connections that come from another user's program, and hands every chunk
// read to the request handler as it came.
//
// Created busy by the pool; it serves its connection until it is deleted
// (a client's disconnect leaves it in the pool). Deleting it ends the
// thread, which closes the connection and reports it to the request handler.
#pragma once

#include <QMutex>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

class QTcpSocket;
class tcprequesthandler;

using tSocketDescriptor = int;

class tcpConnectionHandler : public QThread
{
    Q_OBJECT
public:
    // Whether the program at the other end of a freshly adopted socket may
    // use the API. The default allows programs of this user only (see
    // isPeerOfThisUser()); tests may widen or narrow it.
    using PeerCheck = std::function<bool(QTcpSocket *socket)>;

    explicit tcpConnectionHandler(tcprequesthandler *requestHandler, PeerCheck peerCheck = PeerCheck());
    ~tcpConnectionHandler() override;

    bool isBusy() const { return m_busy.load(); }
    void setBusy() { m_busy = true; }
    // The descriptor about to be handed over through handleConnection().
    // Until it is adopted the handler owns it: one never adopted (the
    // handler went first) or refused by the socket is closed here.
    void expectDescriptor(tSocketDescriptor socketDescriptor) { m_pendingDescriptor = socketDescriptor; }
    // The client's address as text once adopted; empty before. Any thread.
    QString peerAddress() const;

    // True when the client's end of the connection belongs to a program of
    // the user running this client (the uid the kernel's TCP table shows
    // for it). A connection whose client end cannot be found is refused.
    static bool isPeerOfThisUser(QTcpSocket *socket);

public slots:
    void handleConnection(tSocketDescriptor socketDescriptor);
    void disconnectSocket();
    void read();

protected:
    void run() override;

private:
    QTcpSocket *m_socket = nullptr; // own thread; deleted at the end of run()
    mutable QMutex m_mutex;         // the socket's use by the slots, and the address
    QString m_peerAddress;
    tcprequesthandler *m_requestHandler;
    PeerCheck m_peerCheck;
    std::atomic<bool> m_busy{false};
    std::atomic<tSocketDescriptor> m_pendingDescriptor{-1};
};
