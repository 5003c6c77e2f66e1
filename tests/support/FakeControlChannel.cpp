/*
 * Plays the receiving end of a JSON-lines conversation. Bytes from the service's bytesReceived
 * signal are gathered per connection, cut at newlines, parsed and recorded, then answered where a
 * reply is switched on, before lineReceived is emitted. No script is installed, so the service's
 * script slot stays free.
 */
#include "tests/support/FakeControlChannel.h"

#include <QJsonDocument>

FakeControlChannel::FakeControlChannel(FakeTcpService *service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
    m_clock.start();
    connect(m_service, &FakeTcpService::bytesReceived, this, &FakeControlChannel::onBytes);
}

QByteArray FakeControlChannel::wireLine(const QJsonObject &message)
{
    QByteArray text = QJsonDocument(message).toJson(QJsonDocument::Indented);
    // The JSON writer escapes newlines inside string values, so this removes only layout breaks
    // and the one added below is the sole line end.
    text.replace('\n', QByteArray());
    return text + '\n';
}

void FakeControlChannel::sendMessage(const QJsonObject &message, int connection)
{
    m_service->send(wireLine(message), connection);
}

QList<FakeControlChannel::Line> FakeControlChannel::linesWithKey(const QString &key) const
{
    QList<Line> found;
    for (const Line &line : m_lines)
        if (line.object.contains(key))
            found.append(line);
    return found;
}

void FakeControlChannel::onBytes(int connection, const QByteArray &bytes)
{
    QByteArray &partial = m_partial[connection];
    partial.append(bytes);
    int newline;
    // One read may hold several lines or part of one; text after the last newline waits in partial
    // for the next read.
    while ((newline = partial.indexOf('\n')) >= 0) {
        Line line;
        line.connection = connection;
        line.atMs = m_clock.elapsed();
        line.bytes = partial.left(newline);
        partial.remove(0, newline + 1);
        line.object = QJsonDocument::fromJson(line.bytes).object();
        m_lines.append(line);
        if (m_confirmClients && line.object.contains(QStringLiteral("reportClientInfo")))
            sendMessage({{QStringLiteral("replyClientInfo"), QStringLiteral("OK")}}, connection);
        if (m_answerHeartbeats && line.object.contains(QStringLiteral("heartbeat")))
            sendMessage({{QStringLiteral("replyHeartbeat"), line.object.value(QStringLiteral("heartbeat"))}},
                        connection);
        emit lineReceived(line);
    }
}
