// The receiver's side of a cast session, on loopback: the RTSP-style
// control port (SETUP video and audio with binary-plist bodies, OPTIONS
// heartbeats answered with JSON, SET_PARAMETER, TEARDOWN), the video data
// port (128-byte little-endian frame headers, each followed by its
// payload), the cursor port (UDP datagrams) and the mirror-state port (the
// receiver writes text commands such as "STOP_MIRROR").
//
// It records every request and frame with the time it arrived, answers
// from settable replies, and can misbehave: leave the control port closed,
// close the control connection after a given request, or stop answering.
// Lives on the test's thread.
#pragma once

#include "tests/support/FakeReceiver.h"

#include <QElapsedTimer>
#include <QMap>
#include <QVariantMap>

class FakeCastReceiver : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        int connection = -1;
        qint64 atMs = 0;
        QByteArray method;      // "SETUP", "OPTIONS", ...
        QByteArray requestLine;
        QMap<QByteArray, QByteArray> headers;
        QByteArray head;        // request line and headers with the empty line
        QByteArray body;
        QVariantMap plist;      // the body as a property list, when it is one
        int cseq() const { return headers.value("CSeq", "-1").toInt(); }
        int streamType() const; // "type" of the first stream, -1 when none
    };
    struct Frame
    {
        qint64 atMs = 0;
        quint32 length = 0;
        quint16 type = 0;
        bool zeroFields = true; // bytes 6-7 and 16-127 are all zero
        quint32 timeFraction = 0;
        quint32 timeSeconds = 0;
        QByteArray payload;
    };

    explicit FakeCastReceiver(QObject *parent = nullptr);

    // Listens on 127.0.0.1 (ports chosen by the system unless given) and
    // binds the cursor port.
    bool start(quint16 cursorPort = 0);

    FakeTcpService *control() const { return m_control; }
    FakeTcpService *video() const { return m_video; }
    FakeTcpService *mirrorState() const { return m_mirrorState; }
    FakeUdpService *cursor() const { return m_cursor; }

    // Video SETUP reply dictionary (values as text, as the receiver sends
    // them); an empty map sends a reply without a body.
    void setVideoSetupReply(const QVariantMap &values) { m_videoReply = values; }
    // Bytes sent right behind the video SETUP reply, in the same write (a
    // late duplicate of an earlier answer, say).
    void setVideoSetupReplyTail(const QByteArray &bytes) { m_videoReplyTail = bytes; }
    // Audio SETUP reply; mousePort < 0 leaves the key out.
    void setAudioSetupReply(int dataPort, int controlPort, int mousePort);
    // JSON body of the OPTIONS replies from now on (empty: no body).
    void setOptionsReplyBody(const QByteArray &json) { m_optionsBody = json; }
    // Answer each SETUP only this long after it came (0: at once).
    void setSetupReplyDelayMs(int ms) { m_setupDelayMs = ms; }
    // Read requests but never answer any.
    void setSilent(bool silent) { m_silent = silent; }
    // Close the control connection right after answering the n-th request
    // (0-based); -1 never.
    void setCloseAfterRequest(int index) { m_closeAfter = index; }

    QList<Request> requests() const { return m_requests; }
    QList<QByteArray> methods() const;
    QList<Frame> frames() const { return m_frames; }
    int badFrameHeaders() const { return m_badHeaders; }
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    // When the video data connection closed, -1 while open or never opened.
    qint64 videoClosedAtMs() const { return m_videoClosedAt; }

    // Binary property list <-> variant map (strings, data as QByteArray,
    // unsigned integers as qulonglong, booleans, arrays and dictionaries).
    static QVariant plistToVariant(const QByteArray &binary);
    static QByteArray variantToPlist(const QVariant &value);

signals:
    void requestReceived(const FakeCastReceiver::Request &request);
    void frameReceived(const FakeCastReceiver::Frame &frame);

private:
    FakeTcpService::Reply handleControl(int connection, const QByteArray &pending);
    QByteArray replyTo(const Request &request) const;
    void takeVideoBytes(int connection, const QByteArray &bytes);

    FakeTcpService *m_control;
    FakeTcpService *m_video;
    FakeTcpService *m_mirrorState;
    FakeUdpService *m_cursor;
    QElapsedTimer m_clock;
    QVariantMap m_videoReply;
    QVariantMap m_audioReply;
    QByteArray m_videoReplyTail;
    QByteArray m_optionsBody;
    bool m_silent = false;
    int m_setupDelayMs = 0;
    int m_closeAfter = -1;
    QList<Request> m_requests;
    QList<Frame> m_frames;
    QMap<int, QByteArray> m_videoPending;
    int m_badHeaders = 0;
    qint64 m_videoClosedAt = -1;
};
