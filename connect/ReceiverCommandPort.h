// One connection to a receiver's command port (TCP 8121): short text
// requests framed as a command line, parameter lines and usually an empty
// line, each ended by "\r\n"; the reply is text up to its first zero byte.
//
// Blocking: connect and every exchange wait with a time-out, so the object is
// for worker threads only (create, use and destroy it on one thread). Replies
// are read with the socket's own blocking waits: nothing depends on an event
// loop running between two requests. A cancel flag, when given, is polled
// during every wait; once it is set the connection is aborted and every wait
// returns at once.
#pragma once

#include "protocol/PeerJson.h"
#include "protocol/ReceiverPorts.h"

#include <QAtomicInt>
#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QString>

class QTcpSocket;

class ReceiverCommandPort
{
public:
    static constexpr quint16 kDefaultPort = ReceiverPorts::kCommand;
    // Replies are a few hundred bytes; a peer sending more is dropped.
    static constexpr int kMaxReplyBytes = 64 * 1024;
    // A text reply is complete once the receiver has been quiet this long
    // after its last bytes.
    static constexpr int kDefaultReplyIdleGapMs = 150;
    // A password check is refused once the receiver has been quiet this long
    // after text that cannot become "success" any more.
    static constexpr int kPasswordQuietGapMs = 300;

    // How a reply's end is found (besides a zero byte, the peer closing or
    // the time-out):
    // Text: a quiet spell of the idle gap after the last bytes.
    // Json: the close of the first object; bytes before its '{' are dropped.
    // PasswordCheck: the text holds "success"; a refusal has no end mark and
    //   is decided once the text ends in no beginning of "success" and the
    //   receiver was quiet for kPasswordQuietGapMs, so an acceptance in
    //   pieces is not lost and a refusal does not wait out the time-out.
    enum class ReplyKind { Text, Json, PasswordCheck };
    enum class ReplyStatus { Complete, TimedOut, PeerClosed, Oversized, Cancelled, NotConnected };

    struct ServerInfo
    {
        bool isObject = false;          // the reply parsed as a JSON object
        bool hasProductType = false;
        QString productType;
        bool describesReceiver = false; // "name" and "feature" both present
        QString name;
        QString feature;                // hexadecimal mask text
    };

    ReceiverCommandPort(const QString &host, quint16 port = kDefaultPort,
                        const QAtomicInt *cancelFlag = nullptr);
    ~ReceiverCommandPort();

    ReceiverCommandPort(const ReceiverCommandPort &) = delete;
    ReceiverCommandPort &operator=(const ReceiverCommandPort &) = delete;

    void setReplyIdleGapMs(int ms) { m_idleGapMs = ms; }

    bool connectToReceiver(int timeoutMs);
    bool isConnected() const;
    bool isCancelled() const;
    QString errorString() const { return m_error; }
    void close();

    // Writes one request and reads its reply (the text up to the first zero
    // byte, as UTF-8). Whatever the socket holds before the request (in Qt's
    // buffer or still in the kernel) is left over from an earlier reply and
    // dropped first, so it is never taken for this reply. A reply split over
    // several reads is read until complete, the peer closes, or timeoutMs
    // passes since the request was written. Empty when nothing usable came.
    QString exchange(const QByteArray &request, int timeoutMs, ReplyKind kind,
                     ReplyStatus *status = nullptr);

    // For messages the receiver does not answer: writes the bytes and waits
    // until they are all handed to the system. False when not connected, the
    // peer closed, or timeoutMs passed first.
    bool send(const QByteArray &message, int timeoutMs);
    // Keeps the connection for timeoutMs, dropping whatever the peer sends.
    // False once the peer closed or the cancel flag is set.
    bool idle(int timeoutMs);

    // Requests, byte for byte.
    // "CHECKPASSWORD\r\n" + password + "\r\n\r\n", in the local 8-bit encoding;
    // line breaks in the password are left out.
    static QByteArray passwordCheckRequest(const QString &password);
    // "CHECKPASSWORD\r\n" + client name + "\r\n" (no empty line): a presence probe.
    static QByteArray clientNameCheckRequest(const QString &clientName);
    // "sayByebye\r\n" + client name + "\r\n2\r\n\r\n" in UTF-8: an older
    // receiver's goodbye; the name is one line, taken as it is.
    static QByteArray goodbyeRequest(const QString &clientName);
    static QByteArray passwordConfigRequest(); // "GETPASSWORDCONFIG\r\nzelmor\r\n\r\n"
    static QByteArray serverInfoRequest();     // "getServerInfo\r\n1\r\n\r\n"
    static QByteArray listenedPortRequest();   // "getListenedPort \r\n1\r\n\r\n"

    // Reading of replies.
    static QString replyText(const QByteArray &bytes);
    static bool isPasswordAccepted(const QString &reply) { return reply.contains(QLatin1String("success")); }
    static bool needsPassword(const QString &reply)
    {
        return !reply.isEmpty() && reply.contains(QLatin1String("password"));
    }
    static ServerInfo parseServerInfo(const QString &reply);

private:
    bool replyComplete(const QByteArray &reply, ReplyKind kind, const PeerJson::ObjectScanner &object,
                       const QElapsedTimer &sinceBytes) const;
    static QByteArray latin1Request(const QString &text);
    // True when the reply ends in a beginning of "success" ("su", "succes").
    static bool mayBecomeAcceptance(const QByteArray &reply);

    QString m_host;
    quint16 m_port;
    const QAtomicInt *m_cancel;
    QTcpSocket *m_socket = nullptr;
    int m_idleGapMs = kDefaultReplyIdleGapMs;
    QString m_error;
};
