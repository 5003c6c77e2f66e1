#include "api/ApiMessageHandler.h"

#include "api/ApiCommandTarget.h"
#include "api/ApiCommands.h"
#include "app/QsLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QTcpSocket>

#include <cctype>

ApiMessageHandler::ApiMessageHandler(QTcpSocket *socket, const QString &key, ApiCommandTarget *target)
    : m_target(target)
    , m_socket(socket)
    , m_key(key)
{
    QLOG_INFO() << "ApiMessageHandler::ApiMessageHandler";
    connect(m_target, &ApiCommandTarget::sendMsg, this, &ApiMessageHandler::write);
}

ApiMessageHandler::~ApiMessageHandler()
{
    disconnect(m_target, &ApiCommandTarget::sendMsg, this, &ApiMessageHandler::write);
}

void ApiMessageHandler::dealMessage(QTcpSocket *, const QByteArray &data)
{
    const int nul = data.indexOf('\0');
    m_pending.append(nul >= 0 ? data.left(nul) : data);
    int start = 0;
    for (int end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n', start)) {
        const QByteArray line = m_pending.mid(start, end - start);
        start = end + 1;
        if (!line.isEmpty())
            handleLine(line);
    }
    m_pending.remove(0, start);
    if (m_pending.isEmpty())
        return;
    // A client that ends its message without a line break. Only text that
    // ends like an object is parsed, so a long line arriving in pieces is
    // not parsed again at every piece.
    QJsonParseError error{};
    QJsonDocument document;
    int last = m_pending.size() - 1;
    while (last >= 0 && std::isspace(static_cast<unsigned char>(m_pending.at(last))))
        --last;
    if (last >= 0 && m_pending.at(last) == '}')
        document = QJsonDocument::fromJson(m_pending, &error);
    if (!document.isNull() && error.error == QJsonParseError::NoError && document.isObject()) {
        const QByteArray line = m_pending;
        m_pending.clear();
        handleLine(line);
    } else if (m_pending.size() > kMaxPendingBytes) {
        QLOG_ERROR() << "ApiMessageHandler: a message of more than" << kMaxPendingBytes
                     << "bytes without a line end from" << m_key << "- dropped";
        m_pending.clear();
    }
}

void ApiMessageHandler::handleLine(const QByteArray &line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    const QString text = QString::fromUtf8(line);
    if (error.error != QJsonParseError::NoError) {
        QLOG_ERROR() << "JsonParseError::" << error.error;
        QLOG_ERROR() << api::maskSecrets(text);
        return;
    }
    if (!document.isObject()) {
        QLOG_ERROR() << "Json is Null";
        return;
    }
    const QVariantMap parameters = document.object().toVariantMap();
    for (const QString &name : gApiCommandList) {
        if (!api::hasParameter(parameters, name))
            continue;
        QLOG_INFO() << "Message: " << api::maskSecrets(text);
        m_target->postCommand(name, parameters);
    }
}

void ApiMessageHandler::write(QByteArray Data)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState) {
        QLOG_DEBUG() << "ApiMessageHandler::write" << "socket disconnect!";
        return;
    }
    QLOG_DEBUG() << "ApiMessageHandler::write" << " " << Data;
    m_socket->write(Data);
    m_socket->flush();
}
