/*
 * Turns each connection accepted on the loopback address into a handler from the pool and passes
 * it the raw descriptor through a signal, so that the socket is set up on the handler's own
 * thread. The pool is made by startListen() and deleted by close(), so code that uses it tests the
 * pointer first. The byte-rate meter at the end shares no state with the server.
 */
#include "api/ZelmorTCPServer.h"

#include "api/tcpconnectionhandlerpool.h"
#include "api/tcprequesthandler.h"
#include "app/QsLog.h"

#include <QElapsedTimer>
#include <QMetaType>
#include <QMutex>

#include <cstdio>

#include <unistd.h>

ZelmorTCPServer::ZelmorTCPServer(tcprequesthandler *requestHandler, QObject *parent)
    : QTcpServer(parent)
    , m_requestHandler(requestHandler)
{
    qRegisterMetaType<tSocketDescriptor>("tSocketDescriptor");
}

ZelmorTCPServer::~ZelmorTCPServer()
{
    // Ends the handler threads while this object is still whole. As a mere child object the pool
    // would go only in ~QObject, after the QTcpServer part.
    close();
}

bool ZelmorTCPServer::startListen(int port)
{
    // The pool takes the peer check as it stands now, so a later setPeerCheck() does not reach it.
    // A call after a failed bind reuses the pool.
    if (!m_pool)
        m_pool = new tcpconnectionhandlerpool(m_requestHandler, m_peerCheck, this);
    if (m_requestHandler)
        m_requestHandler->port = port;
    m_port = port;
    if (!listen(QHostAddress::LocalHost, quint16(port))) {
        QLOG_DEBUG() << QStringLiteral("HttpListener: Cannot bind on port %1: %2").arg(port).arg(errorString());
        return false;
    }
    // Port 0 asked the system for one: the handler's log lines name it.
    if (m_requestHandler)
        m_requestHandler->port = serverPort();
    QLOG_DEBUG() << QStringLiteral("HttpListener: Listening on port %1").arg(serverPort());
    return true;
}

void ZelmorTCPServer::close()
{
    QTcpServer::close();
    delete m_pool;
    m_pool = nullptr;
}

void ZelmorTCPServer::removeConnections(const QString &address)
{
    if (m_pool)
        m_pool->removeHandlersOf(address);
}

void ZelmorTCPServer::cleanupOneHandler()
{
    if (m_pool)
        m_pool->cleanup(true);
}

void ZelmorTCPServer::incomingConnection(qintptr socketDescriptor)
{
    // Without a pool nobody else owns the descriptor, so it would leak if it were not closed here.
    if (!m_pool) {
        ::close(int(socketDescriptor));
        return;
    }
    tcpConnectionHandler *handler = m_pool->newConnectionHandler();
    // Must come before the emit: if the handler is deleted before the queued call arrives, its
    // run() finds the descriptor here and closes it.
    handler->expectDescriptor(tSocketDescriptor(socketDescriptor));
    // Queued to the handler's thread, which adopts the descriptor there.
    connect(this, &ZelmorTCPServer::handleConnection, handler, &tcpConnectionHandler::handleConnection);
    emit handleConnection(tSocketDescriptor(socketDescriptor));
    // The signal is shared by all handlers, so without this the next emit would reach this one
    // too. The call already queued is still delivered.
    disconnect(this, &ZelmorTCPServer::handleConnection, handler, &tcpConnectionHandler::handleConnection);
    m_pool->dropExcessPeerHandlers();
}

int networkSpeedStep(int chunkBytes, qint64 nowMs)
{
    static QMutex mutex;
    static bool started = false;
    static qint64 windowStart = 0;
    static qint64 count = 0;
    QMutexLocker lock(&mutex);
    if (!started) {
        started = true;
        windowStart = nowMs;
    }
    if (nowMs - windowStart < 1000) {
        count += chunkBytes;
        return -1;
    }
    // Chunks of 2048 bytes at 0 ms and 3072 at 500 ms both return -1; a chunk at 1200 ms then
    // returns 5120 / 1024 = 5, and the next window starts at 1200.
    const int rate = int(count / 1024);
    count = 0;
    windowStart = nowMs;
    return rate;
}

void printNetworkSpeed(const QByteArray &chunk)
{
    static QElapsedTimer clock;
    static QMutex mutex;
    qint64 now;
    {
        QMutexLocker lock(&mutex);
        if (!clock.isValid())
            clock.start();
        now = clock.elapsed();
    }
    const int rate = networkSpeedStep(chunk.size(), now);
    // A rate of 0 is printed as well: it means that the window held fewer than 1024 bytes.
    if (rate >= 0) {
        std::printf("network speed bytes: %d kb/s\n", rate);
        std::fflush(stdout);
    }
}
