// One API client connection's message handler: cuts what the client sends
// into JSON-lines messages, finds the commands of each message and posts
// them, in the order of gApiCommandList, each with the whole message as its
// parameters; writes every reply line of the command target to its client.
//
// Framing: bytes up to a NUL byte count (the rest of that chunk is
// dropped); every "\n" ends a message and empty lines are skipped; text
// after the last "\n" waits for the next chunk, unless it already parses as
// a whole JSON object (clients that send no line end), which is handled at
// once. A line longer than kMaxPendingBytes is logged and dropped, however
// the reads cut it: whole in one read, or still growing (then the rest of
// it goes too, up to its line end). Lines are read by PeerJson, so an
// object that repeats a key is refused as broken.
//
// Commands run one at a time on the target's thread: a client whose
// commands waiting to run cost more than kMaxQueuedCommandBytes is logged
// and its connection closed (those already queued still run).
//
// Replies: every reply line goes to the client as it comes; a client that
// leaves more than kMaxUnsentReplyBytes of them unread is logged and its
// connection closed.
//
// Threads: created, fed and deleted on the connection's thread; replies
// reach write() queued from the target's thread.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "api/ApiCommandTarget.h"

class QTcpSocket;

class ApiMessageHandler : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxPendingBytes = 1024 * 1024;
    // What a client's commands that wait to run may cost (each command
    // counts its message's size, at least kQueuedCommandMinBytes) before the
    // client is dropped.
    static constexpr qint64 kMaxQueuedCommandBytes = 8 * 1024 * 1024;
    static constexpr qint64 kQueuedCommandMinBytes = 64;
    // Reply bytes a client may leave unread before it is dropped.
    static constexpr int kMaxUnsentReplyBytes = 4 * 1024 * 1024;

    ApiMessageHandler(QTcpSocket *socket, const QString &key, ApiCommandTarget *target);
    ~ApiMessageHandler() override;

    void dealMessage(QTcpSocket *socket, const QByteArray &data);
    // The bytes kept after the last line end, waiting for the next read.
    int pendingBytes() const { return m_pending.size(); }

public slots:
    void write(QByteArray Data);

private:
    // The bytes the client sent since the last line end that the framing
    // saw, NULs and the rest of a read after a NUL included: the log shows a
    // broken line from these, so a key that the drop after a NUL cut in two
    // is still seen whole, and masked. Only the first kRawHeadBytes are kept.
    struct RawLine
    {
        static constexpr int kRawHeadBytes = 4096;
        QByteArray head;
        qint64 bytes = 0;
        void append(const char *data, qint64 size);
    };

    void handleLine(const QByteArray &line, const RawLine &raw);
    void scanPending();
    void dropConnection();

    // How far the text after the last line end has been followed.
    struct PendingScan
    {
        int scanned = 0;
        int depth = 0;
        bool inString = false;
        bool escaped = false;
        bool closed = false; // the object it began with has closed
        bool spoilt = false; // it cannot become one whole object (or was parsed)
    };

    ApiCommandTarget *m_target;
    QTcpSocket *m_socket;
    QString m_key;
    QByteArray m_pending;
    RawLine m_raw; // the bytes sent since the last line end
    PendingScan m_scan;
    bool m_droppingLine = false; // the rest of an overlong line is still coming
    bool m_dropping = false;     // the connection is being closed (see write(), handleLine())
    ApiCommandTarget::QueuedCost m_queued = std::make_shared<std::atomic<qint64>>(0);
};
