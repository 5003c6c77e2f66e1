// The API's request handler: one ApiMessageHandler per client connection
// (made when the connection is adopted, removed when it ends), so every
// client has its own line buffer and receives every reply line.
//
// Threads: the three operations run on the connections' threads, one call
// at a time under the map's mutex, so the commands of all clients are
// posted to the target in the order they were read.
#pragma once

#include "api/tcprequesthandler.h"

#include <QHash>
#include <QMutex>

class ApiCommandTarget;
class ApiMessageHandler;

class ApiMessageHandlers : public tcprequesthandler
{
    Q_OBJECT
public:
    // target: runs the commands (not owned; outlives this object).
    explicit ApiMessageHandlers(ApiCommandTarget *target, QObject *parent = nullptr);
    ~ApiMessageHandlers() override;

    int handlerCount() const;

    void handleMessage(QTcpSocket *socket, QByteArray data) override;
    void handleConnect(QTcpSocket *socket) override;
    void handleDisConnect(QTcpSocket *socket) override;

private:
    ApiMessageHandler *handlerOf(QTcpSocket *socket); // m_mutex held

    ApiCommandTarget *m_target;
    QHash<QTcpSocket *, ApiMessageHandler *> m_handlers;
    mutable QMutex m_mutex;
};
