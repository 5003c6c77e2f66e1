// The receiver's side of a pushed stream, played against the PC's stream
// receiver on loopback: RTSP requests on the control port (OPTIONS, SETUP
// with binary-plist bodies naming stream type 110 or 96, TEARDOWN), frames
// behind 128-byte MirrorFrameHeaders on the data port the video SETUP reply
// names, and RTP datagrams to the audio ports the audio SETUP reply names.
//
// Blocking, on plain sockets, from the test's thread: the stream receiver
// runs its own threads. It can split what it writes into pieces with a
// stall between them, bind another loopback source address, and close
// early. Every wait has a deadline.
#pragma once

#include "tests/support/RawClient.h"
#include "tests/support/UdpSender.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class StreamPusher
{
public:
    struct AudioPorts
    {
        int data = -1;
        int control = -1;
    };

    explicit StreamPusher(const QString &source = QStringLiteral("127.0.0.1"));
    ~StreamPusher();
    StreamPusher(const StreamPusher &) = delete;
    StreamPusher &operator=(const StreamPusher &) = delete;

    // Later writes go out in pieces of `bytes` (0: whole) with `stallMs`
    // between pieces.
    void setSplit(int bytes, int stallMs);

    bool connectControl(quint16 port);
    // Sends one request and reads its reply (head and Content-Length body);
    // empty when none comes within the deadline or the peer closed first.
    QByteArray request(const QByteArray &method, const QByteArray &url, const QByteArray &body = QByteArray(),
                       const QByteArray &extraHeaders = QByteArray());
    QByteArray options();
    // The data port of the video SETUP reply, -1 without one.
    int setupVideo();
    AudioPorts setupAudio(quint64 audioFormat);
    QByteArray teardown(quint64 type);
    // True when the control connection is closed by the peer within the deadline.
    bool controlClosed(int timeoutMs = 5000);

    bool connectData(quint16 port);
    // The frame's first `sendBytes` bytes only (-1: all of it), to stop
    // in the middle of a frame.
    bool pushFrame(quint16 type, const QByteArray &payload, int sendBytes = -1);
    bool dataClosed(int timeoutMs = 5000);

    bool sendRtp(quint16 port, int seqnum, const QByteArray &payload);
    // A datagram to every UDP port of this process that listens on all
    // addresses and was not announced: the audio stream's timing socket,
    // whose port no reply names.
    int sendTimingToUnannounced(const QList<int> &announced);

    void closeAll();

    static QByteArray streamsPlist(quint64 type, qint64 audioFormat = -1);
    // "type", "dataPort" and "controlPort" of the first stream of a reply
    // body; -1 for a missing key.
    static QList<qint64> replyStream(const QByteArray &body);

private:
    bool write(RawClient &client, const QByteArray &bytes);

    QString m_source;
    RawClient m_control;
    RawClient m_data;
    std::unique_ptr<UdpSender> m_udp;
    int m_splitBytes = 0;
    int m_stallMs = 0;
    int m_cseq = 0;
};
