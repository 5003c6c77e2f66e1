// A loopback HTTP peer that offers one file (or one canned answer): it
// answers every request (HEAD, GET, POST) with a canned status and body, in
// chunks a little apart, and can misbehave on purpose. Switches: the
// "Accept-Ranges" header ("bytes", "BYTES" or none), the Content-Length
// (present or not: then the end of the body is the close; on GET answers
// also a given false one), 206 with the asked range (with or without its
// Content-Range) or the whole body with 200 for a "Range: bytes=N-"
// request, another status for HEAD, and the modes below. It records every request's bytes (a POST with its
// body). Listens on 127.0.0.1 and lives on the test's thread.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

class LoopbackHttp : public QObject
{
public:
    enum class Mode {
        Whole,        // the whole answer
        CloseMidBody, // a GET's body stops half way and the peer closes
        Stall,        // nothing is answered
        StallMidBody, // a GET's body stops half way, the connection stays
        StallGet,     // HEAD is answered, GET is not
    };
    enum class Ranges { Absent, Bytes, BytesUpperCase };
    enum class RangeAnswer { Partial206, Whole200 };

    // Listens on 127.0.0.1, on a port the system picks.
    LoopbackHttp();
    ~LoopbackHttp() override;

    quint16 port() const { return m_server.serverPort(); }
    // The first request's bytes, empty before one came.
    QByteArray request() const { return m_requests.value(0); }
    QList<QByteArray> requests() const { return m_requests; }
    // The first request with this method ("GET", "HEAD", "POST"); empty if none.
    QByteArray request(const QByteArray &method) const;
    // The value of a header of a request, empty when absent.
    static QByteArray headerOf(const QByteArray &request, const QByteArray &name);
    static QByteArray bodyOf(const QByteArray &request);

    void setReply(int status, const QByteArray &body, Mode mode = Mode::Whole);
    void setRanges(Ranges ranges) { m_ranges = ranges; }
    void setRangeAnswer(RangeAnswer answer) { m_rangeAnswer = answer; }
    void setSendLength(bool send) { m_sendLength = send; }
    // What GET answers name as their Content-Length: the body's own length
    // (the default, when setSendLength allows it), none, or the given text.
    enum class GetLength { AsHead, Absent, Given };
    void setGetLength(GetLength length, const QByteArray &given = QByteArray())
    {
        m_getLength = length;
        m_givenLength = given;
    }
    // HEAD answers with this status instead (0: the same as every answer).
    void setHeadStatus(int status) { m_headStatus = status; }
    // Whether a 206 answer carries its Content-Range (default yes).
    void setSendContentRange(bool send) { m_sendContentRange = send; }
    void setContentType(const QByteArray &type) { m_contentType = type; }

private:
    void take(QTcpSocket *socket);
    void answer(QTcpSocket *socket, const QByteArray &request);

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<QByteArray> m_requests;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_contentType;
    Mode m_mode = Mode::Whole;
    Ranges m_ranges = Ranges::Bytes;
    RangeAnswer m_rangeAnswer = RangeAnswer::Partial206;
    bool m_sendLength = true;
    GetLength m_getLength = GetLength::AsHead;
    QByteArray m_givenLength;
    int m_headStatus = 0;
    bool m_sendContentRange = true;
};
