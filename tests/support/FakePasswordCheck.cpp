/*
 * Answers two-line requests through a script on the given service, recording the bytes and arrival
 * time of each. The chosen pattern decides only about the reply; every complete request is
 * consumed and recorded, and the command word itself is not checked.
 */
#include "tests/support/FakePasswordCheck.h"

FakePasswordCheck::FakePasswordCheck(FakeTcpService *service, QObject *parent)
    : QObject(parent)
    , m_service(service)
{
    m_clock.start();
    m_service->setScript([this](int connection, const QByteArray &pending) { return handle(connection, pending); });
}

FakeTcpService::Reply FakePasswordCheck::handle(int, const QByteArray &pending)
{
    // Command line and one parameter line, no empty line after them.
    FakeTcpService::Reply out;
    const int first = pending.indexOf("\r\n");
    if (first < 0)
        return out;
    const int second = pending.indexOf("\r\n", first + 2);
    if (second < 0)
        return out;
    m_requests.append(pending.left(second + 2));
    m_times.append(m_clock.elapsed());
    // For "CHECKPASSWORD\r\nAnna\r\n" first is 13 and second is 19, so 21 bytes are used.
    out.consumed = second + 2;
    // First means the first on any connection, so a client that reconnects does not get a fresh
    // first answer.
    const bool firstRequest = m_requests.size() == 1;
    switch (m_answer) {
    case Answer::Always: out.bytes = m_reply; break;
    case Answer::FirstOnly: if (firstRequest) out.bytes = m_reply; break;
    case Answer::Never: break;
    case Answer::CloseAfterFirst:
        if (firstRequest) {
            out.bytes = m_reply;
            out.close = true;
        }
        break;
    }
    return out;
}
