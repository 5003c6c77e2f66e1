// Reading the kernel's TCP socket tables (/proc/net/tcp and /proc/net/tcp6,
// which show the caller's network namespace).
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>

#include <optional>

namespace platform {

// One row of a table.
struct TcpSocketEntry
{
    QHostAddress localAddress;
    quint16 localPort = 0;
    QHostAddress remoteAddress;
    quint16 remotePort = 0;
    int state = 0;        // the kernel's TCP state (TCP_ESTABLISHED 1, TCP_LISTEN 10)
    quint32 uid = 0;      // owner of the socket
    quint64 inode = 0;    // the socket's inode, as in /proc/<pid>/fd links
};

constexpr int kTcpStateEstablished = 1;
constexpr int kTcpStateListen = 10;

// The rows of a table's text, in table order; the heading and lines that do
// not parse are skipped. IPv4 and IPv6 tables alike.
QList<TcpSocketEntry> parseTcpSocketTable(const QByteArray &table);

// The inodes of the sockets that listen on exactly this local port (any
// local address), in table order.
QList<quint64> listeningSocketInodes(const QByteArray &table, int port);

// The owner (uid) of the row whose local end is (local, localPort) and whose
// remote end is (remote, remotePort); IPv4-mapped IPv6 addresses compare
// equal to their IPv4 form. None when the table has no such row.
std::optional<quint32> connectionOwner(const QByteArray &table, const QHostAddress &local, quint16 localPort,
                                       const QHostAddress &remote, quint16 remotePort);

} // namespace platform
