// The receiver's command port as an older receiver's keeper meets it: reads
// "CHECKPASSWORD\r\n" + client name + "\r\n" requests, records the names,
// and answers by a chosen pattern. The answer's content does not matter to
// the client; any bytes show the receiver is there.
#pragma once

#include "tests/support/FakeReceiver.h"

#include <QElapsedTimer>
#include <QStringList>

class FakePasswordCheck : public QObject
{
    Q_OBJECT
public:
    enum class Answer { Always, FirstOnly, Never, CloseAfterFirst };

    explicit FakePasswordCheck(FakeTcpService *service, QObject *parent = nullptr);

    void setAnswer(Answer answer) { m_answer = answer; }
    void setReplyText(const QByteArray &text) { m_reply = text; }

    int requestCount() const { return m_requests.size(); }
    QList<QByteArray> requests() const { return m_requests; }       // each whole request
    QList<qint64> requestTimesMs() const { return m_times; }

private:
    FakeTcpService::Reply handle(int connection, const QByteArray &pending);

    FakeTcpService *m_service;
    QElapsedTimer m_clock;
    Answer m_answer = Answer::Always;
    QByteArray m_reply = "password error\r\n";
    QList<QByteArray> m_requests;
    QList<qint64> m_times;
};
