// The receiver's side of the RTSP-style keep-alive, on a FakeTcpService:
// reads each OPTIONS request (request line, headers, empty line), records
// it, and answers "RTSP/1.0 200 OK" with a JSON body that may carry a
// start (768), stop (769) or pause (770) command. A policy decides per
// request whether to answer, so tests can make exchanges fail.
#pragma once

#include "tests/support/FakeReceiver.h"

#include <QElapsedTimer>
#include <QMap>

#include <functional>

class FakeKeepAlive : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        int connection = -1;
        int index = 0;             // 0 for the first request the fake got
        qint64 atMs = 0;
        QByteArray raw;
        QByteArray requestLine;
        QMap<QByteArray, QByteArray> headers;
    };
    // Decides whether to answer a request (default: always).
    using AnswerPolicy = std::function<bool(const Request &)>;

    explicit FakeKeepAlive(FakeTcpService *service, QObject *parent = nullptr);

    FakeTcpService *service() const { return m_service; }

    void setReplyBody(const QByteArray &body) { m_body = body; }
    void setAnswerPolicy(AnswerPolicy policy) { m_policy = std::move(policy); }
    // The whole reply instead of the built one (for broken or odd replies).
    void setRawReply(const QByteArray &reply) { m_rawReply = reply; }
    void setCloseAfterReply(bool close) { m_closeAfterReply = close; }

    static QByteArray reply(const QByteArray &cseq, const QByteArray &body);

    QList<Request> requests() const { return m_requests; }
    int requestCount() const { return m_requests.size(); }
    QList<Request> requestsOn(int connection) const;

signals:
    void requestReceived(const FakeKeepAlive::Request &request);

private:
    FakeTcpService::Reply handle(int connection, const QByteArray &pending);

    FakeTcpService *m_service;
    QElapsedTimer m_clock;
    QList<Request> m_requests;
    QByteArray m_body;
    QByteArray m_rawReply;
    AnswerPolicy m_policy;
    bool m_closeAfterReply = false;
};
