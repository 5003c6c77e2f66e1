// The receiver's side of the JSON-lines control channel, on a FakeTcpService:
// splits what the client sends into lines, parses each as a JSON object and
// records both, answers the client information and heartbeats the way a
// receiver does, and sends messages in the channel's wire form (one object
// in Qt's indented form with its line breaks removed, then one "\n").
#pragma once

#include "tests/support/FakeReceiver.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>

class FakeControlChannel : public QObject
{
    Q_OBJECT
public:
    struct Line
    {
        int connection = -1;
        qint64 atMs = 0;       // since the fake was made
        QByteArray bytes;      // without the "\n"
        QJsonObject object;    // empty when the line is no JSON object
    };

    explicit FakeControlChannel(FakeTcpService *service, QObject *parent = nullptr);

    FakeTcpService *service() const { return m_service; }

    // Answer "reportClientInfo" with "replyClientInfo" / "heartbeat" with
    // "replyHeartbeat" (both on by default).
    void setConfirmClients(bool on) { m_confirmClients = on; }
    void setAnswerHeartbeats(bool on) { m_answerHeartbeats = on; }

    // The wire form of a message.
    static QByteArray wireLine(const QJsonObject &message);
    void sendMessage(const QJsonObject &message, int connection = -1);
    void sendRaw(const QByteArray &bytes, int connection = -1) { m_service->send(bytes, connection); }

    QList<Line> lines() const { return m_lines; }
    // Lines whose object has the key.
    QList<Line> linesWithKey(const QString &key) const;
    int countWithKey(const QString &key) const { return linesWithKey(key).size(); }

signals:
    void lineReceived(const FakeControlChannel::Line &line);

private:
    void onBytes(int connection, const QByteArray &bytes);

    FakeTcpService *m_service;
    QElapsedTimer m_clock;
    QHash<int, QByteArray> m_partial;
    QList<Line> m_lines;
    bool m_confirmClients = true;
    bool m_answerHeartbeats = true;
};
