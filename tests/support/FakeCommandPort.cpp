/*
 * Answers a line-based protocol in which a command line is followed by a parameter line and
 * sometimes an empty line. The script hands pending bytes to handle, which records at most one
 * request per call and asks answer for the reply; the behaviour set for that command decides
 * first, and only Answer reaches the configured texts.
 */
#include "tests/support/FakeCommandPort.h"

#include <QJsonDocument>
#include <QJsonObject>

FakeCommandPort::FakeCommandPort(QObject *parent)
    : QObject(parent)
{
    m_service.setScript([this](int connection, const QByteArray &pending) { return handle(connection, pending); });
}

bool FakeCommandPort::listen(const QHostAddress &address, quint16 port)
{
    return m_service.listen(port, address);
}

QByteArray FakeCommandPort::serverInfoJson(const QString &name, const QString &feature, const QString &productType)
{
    QJsonObject object;
    object.insert(QStringLiteral("name"), name);
    object.insert(QStringLiteral("feature"), feature);
    // A null productType leaves the key out, while an empty one is written as an empty string.
    if (!productType.isNull())
        object.insert(QStringLiteral("productType"), productType);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QStringList FakeCommandPort::commands() const
{
    QStringList out;
    for (const Request &r : m_requests)
        out << r.command;
    return out;
}

FakeTcpService::Reply FakeCommandPort::handle(int connection, const QByteArray &pending)
{
    FakeTcpService::Reply reply;
    // An empty line left over from a request that arrived split.
    if (pending.startsWith("\r\n")) {
        reply.consumed = 2;
        return reply;
    }
    const int commandEnd = pending.indexOf("\r\n");
    if (commandEnd < 0)
        return reply;
    const int parameterEnd = pending.indexOf("\r\n", commandEnd + 2);
    if (parameterEnd < 0)
        return reply;
    Request request;
    request.connection = connection;
    request.command = QString::fromUtf8(pending.left(commandEnd));
    request.parameter = QString::fromUtf8(pending.mid(commandEnd + 2, parameterEnd - commandEnd - 2));
    // With CHECKPASSWORD and 1234, the command ends at 13 and the parameter at 19, so 21 bytes are
    // used, or 23 with the empty line. If that line comes later, the first branch swallows it.
    int consumed = parameterEnd + 2;
    if (pending.mid(consumed, 2) == "\r\n") {
        request.emptyLine = true;
        consumed += 2;
    }
    m_requests.append(request);
    emit requestReceived(request.command);
    reply.consumed = consumed;
    // Slots connected directly to the signal run before this, so settings they change apply to
    // this request already.
    reply.bytes = answer(request, &reply.close);
    return reply;
}

QByteArray FakeCommandPort::answer(const Request &request, bool *close)
{
    switch (m_behaviour.value(request.command, Behaviour::Answer)) {
    case Behaviour::Silent:
        return QByteArray();
    case Behaviour::Garbage:
    {
        static const char kGarbage[] = "\x7f{\"name\":\x01\xfe garbage {{";
        // The size leaves out the terminating zero.
        return QByteArray(kGarbage, int(sizeof kGarbage - 1));
    }
    case Behaviour::Oversized:
        return QByteArray(200 * 1024, '{');
    case Behaviour::CloseAtOnce:
        *close = true;
        return QByteArray();
    case Behaviour::Answer:
        break;
    }
    if (request.command == QLatin1String("GETPASSWORDCONFIG"))
        return m_passwordConfig;
    if (request.command == QLatin1String("CHECKPASSWORD"))
        return request.parameter == m_acceptedCode ? m_passwordAccepted : m_passwordRefused;
    if (request.command == QLatin1String("getServerInfo"))
        return m_serverInfo;
    // The trailing space counts: commands are stored untrimmed and compared exactly.
    if (request.command == QLatin1String("getListenedPort "))
        return m_portReport;
    return QByteArray();
}
