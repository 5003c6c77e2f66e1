// A loopback HTTP peer that offers one file: it answers each request with a
// canned status and body, in chunks a little apart, and can stop early or
// stall. It records the first request's bytes. Lives on the test's thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

class LoopbackHttp : public QObject
{
public:
    enum class Mode { Whole, CloseMidBody, Stall };

    // Listens on 127.0.0.1, on a port the system picks.
    LoopbackHttp();

    quint16 port() const { return m_server.serverPort(); }
    QByteArray request() const { return m_request; }
    void setReply(int status, const QByteArray &body, Mode mode = Mode::Whole);

private:
    void answer(QTcpSocket *socket);

    QTcpServer m_server;
    QByteArray m_request;
    bool m_answered = false;
    int m_status = 200;
    QByteArray m_body;
    Mode m_mode = Mode::Whole;
};
