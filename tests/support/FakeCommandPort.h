// The receiver side of the command port (TCP 8121): requests are a command
// line, one parameter line and usually an empty line, each ended by "\r\n".
// Answers "GETPASSWORDCONFIG", "CHECKPASSWORD", "getServerInfo" and
// "getListenedPort " from its settings, records every request, and per
// command can stay silent, send garbage or an oversized reply, or close the
// connection at once. Splitting and dribbling of replies come from the
// transport (service()->setReplyChunking).
#pragma once

#include "tests/support/FakeReceiver.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>

class FakeCommandPort : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        int connection = 0;
        QString command;    // the command line as sent, without "\r\n"
        QString parameter;
        bool emptyLine = false; // the request ended with an empty line
    };
    enum class Behaviour { Answer, Silent, Garbage, Oversized, CloseAtOnce };

    explicit FakeCommandPort(QObject *parent = nullptr);

    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const { return m_service.port(); }
    FakeTcpService *service() { return &m_service; }

    // Reply to "GETPASSWORDCONFIG" (empty: no reply).
    void setPasswordConfigReply(const QByteArray &reply) { m_passwordConfig = reply; }
    // "CHECKPASSWORD" with this parameter answers "login success", any
    // other "login failed".
    void setAcceptedCode(const QString &code) { m_acceptedCode = code; }
    // Replaces the two answers of "CHECKPASSWORD" (defaults "login success"
    // and "login failed").
    void setPasswordReplies(const QByteArray &accepted, const QByteArray &refused)
    {
        m_passwordAccepted = accepted;
        m_passwordRefused = refused;
    }
    // Reply to "getServerInfo" (empty: no reply).
    void setServerInfo(const QByteArray &reply) { m_serverInfo = reply; }
    // Reply to "getListenedPort " (empty: no reply).
    void setPortReport(const QByteArray &reply) { m_portReport = reply; }
    void setBehaviour(const QString &command, Behaviour behaviour) { m_behaviour.insert(command, behaviour); }

    // A server-information object.
    static QByteArray serverInfoJson(const QString &name, const QString &feature,
                                     const QString &productType = QString());

    QList<Request> requests() const { return m_requests; }
    QStringList commands() const;

signals:
    void requestReceived(const QString &command);

private:
    FakeTcpService::Reply handle(int connection, const QByteArray &pending);
    QByteArray answer(const Request &request, bool *close);

    FakeTcpService m_service;
    QByteArray m_passwordConfig;
    QString m_acceptedCode;
    QByteArray m_passwordAccepted = "login success";
    QByteArray m_passwordRefused = "login failed";
    QByteArray m_serverInfo;
    QByteArray m_portReport;
    QHash<QString, Behaviour> m_behaviour;
    QList<Request> m_requests;
};
