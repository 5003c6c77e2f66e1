/*
 * Default slots that serve no request: messages and disconnects leave a debug line, connects
 * nothing, and the bytes are dropped.
 */
#include "api/tcprequesthandler.h"

#include <QDebug>

tcprequesthandler::tcprequesthandler(QObject *parent)
    : QObject(parent)
{
}

void tcprequesthandler::handleMessage(QTcpSocket *, QByteArray)
{
    qDebug("tcprequesthandler handle message \n");
}

void tcprequesthandler::handleConnect(QTcpSocket *)
{
}

void tcprequesthandler::handleDisConnect(QTcpSocket *)
{
    qDebug("handleDisConnect \n");
}
