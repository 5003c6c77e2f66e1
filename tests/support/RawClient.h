// A blocking TCP client on plain sockets, for peers that run their own
// threads (the stream receiver's servers): it can bind a chosen loopback
// source address and read with a deadline.
#pragma once

#include <QByteArray>
#include <QString>

class RawClient
{
public:
    RawClient() = default;
    ~RawClient();
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    // Connects to 127.0.0.1:port from `source` (any port on it).
    bool connectTo(quint16 port, const QString &source = QStringLiteral("127.0.0.1"));
    bool send(const QByteArray &bytes);
    // Reads until `count` bytes have come, the peer closed or the deadline.
    QByteArray readAtLeast(int count, int timeoutMs = 5000);
    // Reads until `marker` has been seen `times` times (replies ending in the
    // empty line), the peer closed or the deadline.
    QByteArray readUntil(const QByteArray &marker, int times = 1, int timeoutMs = 5000);
    // True when the peer closes (end of stream or reset) within the deadline.
    bool waitClosed(int timeoutMs = 5000);
    // Removes and returns the first `count` bytes received.
    QByteArray take(int count);
    void close();
    int socket() const { return m_fd; }
    QByteArray received() const { return m_received; }

private:
    // One read with a deadline: >0 bytes, 0 closed, -1 timed out.
    int readSome(int timeoutMs);

    int m_fd = -1;
    QByteArray m_received;
};
