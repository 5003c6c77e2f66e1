/*
 * Keeps a table from each client socket to the handler that parses its input, and passes received
 * bytes on to it. A handler is made on the first connect or message of its socket, whichever comes
 * first, and deleted on disconnect. The mutex is held for the whole of each call, so a slow
 * command of one client holds back the others.
 */
#include "api/ApiMessageHandlers.h"

#include "api/ApiMessageHandler.h"
#include "app/QsLog.h"

#include <QHostAddress>
#include <QTcpSocket>

ApiMessageHandlers::ApiMessageHandlers(ApiCommandTarget *target, QObject *parent)
    : tcprequesthandler(parent)
    , m_target(target)
{
}

ApiMessageHandlers::~ApiMessageHandlers()
{
    // Connections end before their request handler (the server is closed
    // first); what is left belongs to none.
    QMutexLocker lock(&m_mutex);
    m_handlers.clear();
}

int ApiMessageHandlers::handlerCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_handlers.size();
}

ApiMessageHandler *ApiMessageHandlers::handlerOf(QTcpSocket *socket)
{
    // The reference is the map's own slot, filled with null for an unknown socket, so the
    // assignment below also stores the handler.
    ApiMessageHandler *&handler = m_handlers[socket];
    if (!handler)
        handler = new ApiMessageHandler(socket, socket->peerAddress().toString(), m_target);
    return handler;
}

void ApiMessageHandlers::handleMessage(QTcpSocket *socket, QByteArray data)
{
    QMutexLocker lock(&m_mutex);
    handlerOf(socket)->dealMessage(socket, data);
}

void ApiMessageHandlers::handleConnect(QTcpSocket *socket)
{
    QMutexLocker lock(&m_mutex);
    QLOG_INFO() << "reset handler: " << socket->peerAddress().toString() << " socket: "
                << static_cast<void *>(socket);
    handlerOf(socket);
}

void ApiMessageHandlers::handleDisConnect(QTcpSocket *socket)
{
    QMutexLocker lock(&m_mutex);
    // take yields null for an unlisted socket, so a repeated disconnect does nothing.
    ApiMessageHandler *handler = m_handlers.take(socket);
    if (!handler)
        return;
    QLOG_INFO() << "Release handler: " << static_cast<void *>(handler);
    delete handler;
}
