/*
 * Keeps the handlers in a list in creation order, so the first match of a forward scan is the
 * oldest. For each accepted connection the server calls newConnectionHandler(), hands the
 * descriptor over and then calls dropExcessPeerHandlers(), while a timer collects handlers whose
 * thread has finished. Handlers are taken out of the list under the mutex and deleted after it is
 * released, so a slow thread does not block the list.
 */
#include "api/tcpconnectionhandlerpool.h"

#include "app/QsLog.h"

#include <QMap>

tcpconnectionhandlerpool::tcpconnectionhandlerpool(tcprequesthandler *requestHandler,
                                                   tcpConnectionHandler::PeerCheck peerCheck, QObject *parent)
    : QObject(parent)
    , m_requestHandler(requestHandler)
    , m_peerCheck(std::move(peerCheck))
{
    m_cleanupTimer.setInterval(kCleanupIntervalMs);
    // Each tick removes one finished handler at most, so five of them take five ticks, about five
    // seconds.
    connect(&m_cleanupTimer, &QTimer::timeout, this, [this] { cleanup(false); });
    m_cleanupTimer.start();
}

tcpconnectionhandlerpool::~tcpconnectionhandlerpool()
{
    m_cleanupTimer.stop();
    QList<tcpConnectionHandler *> handlers;
    {
        QMutexLocker lock(&m_mutex);
        handlers.swap(m_handlers);
    }
    qDeleteAll(handlers);
    qDebug("HttpConnectionHandlerPool (%p): destroyed", static_cast<void *>(this));
}

tcpConnectionHandler *tcpconnectionhandlerpool::newConnectionHandler()
{
    QMutexLocker lock(&m_mutex);
    auto *handler = new tcpConnectionHandler(m_requestHandler, m_peerCheck);
    // The busy flag starts false and handleConnection() sets it only later, on another thread.
    // Without this line a timer tick in between would delete the new handler.
    handler->setBusy();
    m_handlers.append(handler);
    return handler;
}

void tcpconnectionhandlerpool::dropExcessPeerHandlers()
{
    QList<tcpConnectionHandler *> retired;
    {
        QMutexLocker lock(&m_mutex);
        QMap<QString, int> counts; // ascending address order
        for (tcpConnectionHandler *handler : qAsConst(m_handlers))
            ++counts[handler->peerAddress()];
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() < kMaxHandlersPerAddress)
                continue;
            for (int i = 0; i < m_handlers.size(); ++i) {
                if (m_handlers.at(i)->peerAddress() == it.key()) {
                    QLOG_INFO() << "tcpconnectionhandlerpool: more than" << kMaxHandlersPerAddress
                                << "connections from" << it.key() << "- closing the oldest";
                    retired.append(m_handlers.takeAt(i));
                    // One handler goes per address and call; the counts taken above are not
                    // updated.
                    break;
                }
            }
        }
        // A program may bind its connections to any of the 127/8 addresses:
        // the cap per address alone would not bound the threads.
        while (m_handlers.size() > kMaxHandlers) {
            QLOG_INFO() << "tcpconnectionhandlerpool: more than" << kMaxHandlers
                        << "connections in all - closing the oldest, from" << m_handlers.first()->peerAddress();
            retired.append(m_handlers.takeFirst());
        }
    }
    // Outside the lock: deleting a handler waits for its thread to end.
    qDeleteAll(retired);
}

void tcpconnectionhandlerpool::removeHandlersOf(const QString &address)
{
    QList<tcpConnectionHandler *> removed;
    {
        QMutexLocker lock(&m_mutex);
        // Runs backwards so that takeAt() does not shift entries still to be visited. An empty
        // address would match handlers that have not adopted a connection.
        for (int i = m_handlers.size() - 1; i >= 0; --i) {
            if (m_handlers.at(i)->peerAddress() == address) {
                QLOG_INFO() << "delete handler " << address;
                removed.append(m_handlers.takeAt(i));
            }
        }
    }
    qDeleteAll(removed);
}

void tcpconnectionhandlerpool::cleanup(bool force)
{
    tcpConnectionHandler *removed = nullptr;
    {
        QMutexLocker lock(&m_mutex);
        for (int i = 0; i < m_handlers.size(); ++i) {
            if (force || !m_handlers.at(i)->isBusy()) {
                removed = m_handlers.takeAt(i);
                break;
            }
        }
    }
    delete removed;
}

int tcpconnectionhandlerpool::handlerCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_handlers.size();
}

int tcpconnectionhandlerpool::handlerCountOf(const QString &address) const
{
    // Locks nest in one order, the pool's first and then the handler's inside peerAddress(). A
    // request handler runs with the handler's mutex held, so calling the pool from it could
    // deadlock.
    QMutexLocker lock(&m_mutex);
    int n = 0;
    for (tcpConnectionHandler *handler : m_handlers)
        n += handler->peerAddress() == address ? 1 : 0;
    return n;
}
