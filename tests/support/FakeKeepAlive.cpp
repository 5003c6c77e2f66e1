/*
 * Answers RTSP-style requests through a script installed on the given service. Each complete head
 * is recorded with its arrival time, then the policy decides about the answer, and requestReceived
 * is emitted before the service sends the returned reply.
 */
#include "tests/support/FakeKeepAlive.h"

FakeKeepAlive::FakeKeepAlive(FakeTcpService *service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
    m_clock.start();
    // This replaces any script the service had, and the lambda holds this, so the fake must
    // outlive the service's use of it.
    m_service->setScript([this](int connection, const QByteArray &pending) { return handle(connection, pending); });
}

QByteArray FakeKeepAlive::reply(const QByteArray &cseq, const QByteArray &body)
{
    return "RTSP/1.0 200 OK\r\nCSeq: " + cseq + "\r\nContent-Length: " + QByteArray::number(body.size())
           + "\r\n\r\n" + body;
}

QList<FakeKeepAlive::Request> FakeKeepAlive::requestsOn(int connection) const
{
    QList<Request> found;
    for (const Request &r : m_requests)
        if (r.connection == connection)
            found.append(r);
    return found;
}

FakeTcpService::Reply FakeKeepAlive::handle(int connection, const QByteArray &pending)
{
    FakeTcpService::Reply out;
    const RequestHead head = readRequestHead(pending);
    if (!head.complete)
        return out;
    Request request;
    request.connection = connection;
    // Taken before the append and counted across all connections.
    request.index = m_requests.size();
    request.atMs = m_clock.elapsed();
    request.raw = pending.left(head.length);
    request.requestLine = head.requestLine;
    request.headers = head.headers;
    m_requests.append(request);
    // Consumed even when the policy refuses, so an unanswered request is not handed in again.
    out.consumed = head.length;
    if (!m_policy || m_policy(request)) {
        // A raw reply goes out as it is, without the request's CSeq. The header lookup is
        // case-sensitive, because names are kept as sent.
        out.bytes = m_rawReply.isEmpty() ? reply(request.headers.value("CSeq"), m_body) : m_rawReply;
        out.close = m_closeAfterReply;
    }
    emit requestReceived(request);
    return out;
}
