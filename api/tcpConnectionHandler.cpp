/*
 * Runs one client connection from adoption to teardown. The constructor moves the object and its
 * socket to the new thread, the server's queued handleConnection() adopts the descriptor and
 * checks the peer, and after that the socket's signals drive read() and disconnectSocket(). Once
 * the event loop ends, run() takes the socket down on the thread that owns it. The mutex is not
 * recursive, so no slot may be entered while another holds it.
 */
#include "api/tcpConnectionHandler.h"

#include "api/tcprequesthandler.h"
#include "app/QsLog.h"
#include "platform/LocalPeerOwner.h"

#include <QTcpSocket>

#include <unistd.h>

// An empty peerCheck is replaced by the default here, because calling an empty std::function in
// handleConnection() would throw.
tcpConnectionHandler::tcpConnectionHandler(tcprequesthandler *requestHandler, PeerCheck peerCheck)
    : m_requestHandler(requestHandler)
    , m_peerCheck(peerCheck ? std::move(peerCheck) : PeerCheck(&tcpConnectionHandler::isPeerOfThisUser))
{
    setObjectName(QStringLiteral("ApiConnection"));
    m_socket = new QTcpSocket();
    // A QThread object belongs to the thread that created it, so without this move the queued
    // slots would run there and not in this thread's exec(). The socket has no parent and needs a
    // move of its own.
    moveToThread(this);
    m_socket->moveToThread(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &tcpConnectionHandler::read);
    connect(m_socket, &QTcpSocket::disconnected, this, &tcpConnectionHandler::disconnectSocket);
    start(QThread::InheritPriority);
}

tcpConnectionHandler::~tcpConnectionHandler()
{
    QLOG_DEBUG() << "tcpConnectionHandler::~tcpConnectionHandler" << " Begin";
    {
        QMutexLocker lock(&m_mutex);
        if (m_socket)
            disconnect(m_socket, &QTcpSocket::readyRead, this, &tcpConnectionHandler::read);
    }
    // quit() ends exec(), and wait() blocks until run() has finished with the members. The lock
    // above is released first because run() takes the same mutex; waiting with it held would hang.
    quit();
    wait();
    QLOG_DEBUG() << "tcpConnectionHandler::~tcpConnectionHandler" << " Over";
}

QString tcpConnectionHandler::peerAddress() const
{
    QMutexLocker lock(&m_mutex);
    return m_peerAddress;
}

bool tcpConnectionHandler::isPeerOfThisUser(QTcpSocket *socket)
{
    const std::optional<uint> owner = platform::localTcpPeerOwner(socket->peerAddress(), socket->peerPort(),
                                                                  socket->localAddress(), socket->localPort());
    return owner && *owner == platform::currentUserId();
}

void tcpConnectionHandler::handleConnection(tSocketDescriptor socketDescriptor)
{
    m_busy = true;
    QMutexLocker lock(&m_mutex);
    // From here the descriptor is this call's to adopt or close.
    tSocketDescriptor expected = socketDescriptor;
    // Clears the pending value only if it is still this descriptor. Left in place, run() would
    // close the same number again, by then perhaps reused for another file or socket.
    m_pendingDescriptor.compare_exchange_strong(expected, -1);
    if (!m_socket) {
        ::close(socketDescriptor);
        return;
    }
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    // On failure the socket has not taken the descriptor over, so it is closed by hand.
    if (!m_socket->setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
        qCritical("HttpConnectionHandler (%p): cannot initialize socket: %s", static_cast<void *>(this),
                  qPrintable(m_socket->errorString()));
        ::close(socketDescriptor);
        return;
    }
    if (!m_peerCheck(m_socket)) {
        // Another user's program (or one the system does not show): it
        // learns nothing and is told nothing.
        QLOG_WARN() << "tcpConnectionHandler: closed a connection from" << m_socket->peerAddress().toString()
                    << m_socket->peerPort() << "that is not this user's";
        // abort() emits disconnected at once, which would enter disconnectSocket() with the mutex
        // held and hang. m_peerAddress stays empty, so the pool goes on counting this handler
        // under the empty address.
        disconnect(m_socket, nullptr, this, nullptr);
        m_socket->abort();
        return;
    }
    // The request handler is called with m_mutex held, here and in the other slots. It must not
    // call peerAddress() on this object, nor close the socket so that disconnected fires inside
    // the call.
    if (m_requestHandler)
        m_requestHandler->handleConnect(m_socket);
    m_peerAddress = m_socket->peerAddress().toString();
    QLOG_DEBUG() << "tcpConnectionHandler start";
    // Bytes that came with the connection are read now: readyRead was
    // emitted before the socket was watched.
    if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &tcpConnectionHandler::read, Qt::QueuedConnection);
}

void tcpConnectionHandler::read()
{
    QMutexLocker lock(&m_mutex);
    if (!m_socket)
        return;
    while (m_socket->bytesAvailable() > 0) {
        const QByteArray data = m_socket->readAll();
        if (m_requestHandler)
            m_requestHandler->handleMessage(m_socket, data);
    }
}

void tcpConnectionHandler::disconnectSocket()
{
    QMutexLocker lock(&m_mutex);
    QLOG_DEBUG() << "tcpConnectionHandler::disconnectSocket" << "disconnect socket begin";
    // m_peerAddress is not cleared, so the handler still counts under its client's address after
    // the client has gone.
    if (m_socket) {
        const QString address = m_socket->peerAddress().toString();
        if (m_requestHandler && !address.isEmpty())
            m_requestHandler->handleDisConnect(m_socket);
    }
    QLOG_DEBUG() << "tcpConnectionHandler::disconnectSocket" << "disconnect socket over";
}

void tcpConnectionHandler::run()
{
    // An exception leaving run() would end the whole program; caught here, the teardown below
    // still takes place.
    try {
        exec();
    } catch (...) {
        qCritical("HttpConnectionHandler (%p): an uncatched exception occured in the thread",
                  static_cast<void *>(this));
    }
    // peerAddress() locks m_mutex itself, so this log line has to come before the lock below.
    if (m_requestHandler) {
        QLOG_DEBUG() << static_cast<void *>(this) << " close " << peerAddress() << m_requestHandler->port.load();
    }
    QMutexLocker lock(&m_mutex);
    QLOG_DEBUG() << "tcpConnectionHandler run close begin";
    if (m_socket) {
        const QString address = m_socket->peerAddress().toString();
        // Cut off before close(), whose disconnected signal would otherwise enter
        // disconnectSocket() under this lock.
        disconnect(m_socket, nullptr, this, nullptr);
        // Qt clears a socket's peer address after a disconnect, so one already reported by
        // disconnectSocket() is not reported again.
        if (m_requestHandler && !address.isEmpty())
            m_requestHandler->handleDisConnect(m_socket);
        m_socket->close();
        delete m_socket;
        m_socket = nullptr;
    }
    // A connection handed over but never adopted: the handler went before
    // its hand-over arrived.
    const tSocketDescriptor unadopted = m_pendingDescriptor.exchange(-1);
    if (unadopted >= 0)
        ::close(unadopted);
    // Busy means that the thread has not finished its teardown, not that a client is connected.
    // From here on the pool's timer may pick this handler.
    m_busy = false;
    QLOG_DEBUG() << "tcpConnectionHandler run close over";
}
