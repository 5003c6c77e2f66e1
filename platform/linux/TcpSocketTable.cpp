/*
 * Turns the text of a kernel socket table into typed rows and answers two questions from them:
 * which inodes listen on a port, and which uid owns one connection. Both queries hand the text to
 * parseTcpSocketTable, which splits it into lines and gives the two address columns to
 * parseEndpoint. Nothing is cached, so each query parses its text afresh.
 */
#include "platform/linux/TcpSocketTable.h"

#include <cstring>

namespace platform {

namespace {

// "0100007F:1F91": the address as the kernel prints it (each 32-bit word of
// the network-order address read as a host-order number, 8 hex digits),
// then the port in hex.
bool parseEndpoint(const QByteArray &text, QHostAddress *address, quint16 *port)
{
    const int colon = text.indexOf(':');
    // The colon's position is the address width: 8 digits for IPv4, 32 for IPv6. Text without a
    // colon gives -1 and is refused here too.
    if (colon != 8 && colon != 32)
        return false;
    bool ok = false;
    const uint portValue = text.mid(colon + 1).toUInt(&ok, 16);
    if (!ok || portValue > 0xffff)
        return false;
    quint8 bytes[16] = {};
    for (int word = 0; word < colon / 8; ++word) {
        const quint32 value = text.mid(word * 8, 8).toUInt(&ok, 16);
        if (!ok)
            return false;
        // value is the word as a host-order number, so copying its memory restores network byte
        // order: on a little-endian machine 0100007F becomes 7F 00 00 01, which is 127.0.0.1.
        std::memcpy(bytes + word * 4, &value, 4);
    }
    if (colon == 8) {
        *address = QHostAddress(quint32((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]));
    } else {
        *address = QHostAddress(bytes);
    }
    *port = quint16(portValue);
    return true;
}

} // namespace

QList<TcpSocketEntry> parseTcpSocketTable(const QByteArray &table)
{
    // "sl local_address rem_address st tx_queue:rx_queue tr:tm->when
    //  retrnsmt uid timeout inode ..."
    constexpr int kLocalField = 1;
    constexpr int kRemoteField = 2;
    constexpr int kStateField = 3;
    constexpr int kUidField = 7;
    constexpr int kInodeField = 9;
    QList<TcpSocketEntry> entries;
    for (const QByteArray &line : table.split('\n')) {
        // simplified() folds the padding between columns into single spaces, so the field numbers
        // hold for every row.
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() <= kInodeField || !fields.first().endsWith(':'))
            continue; // the heading, or a broken line
        TcpSocketEntry entry;
        bool stateOk = false;
        bool uidOk = false;
        bool inodeOk = false;
        entry.state = fields.at(kStateField).toInt(&stateOk, 16);
        entry.uid = fields.at(kUidField).toUInt(&uidOk);
        entry.inode = fields.at(kInodeField).toULongLong(&inodeOk);
        if (!stateOk || !uidOk || !inodeOk
            || !parseEndpoint(fields.at(kLocalField), &entry.localAddress, &entry.localPort)
            || !parseEndpoint(fields.at(kRemoteField), &entry.remoteAddress, &entry.remotePort))
            continue;
        entries.append(entry);
    }
    return entries;
}

QList<quint64> listeningSocketInodes(const QByteArray &table, int port)
{
    QList<quint64> inodes;
    for (const TcpSocketEntry &entry : parseTcpSocketTable(table)) {
        // The 16-bit localPort is widened to int here, so a port outside 0 to 65535 matches no
        // row.
        if (entry.state == kTcpStateListen && entry.localPort == port)
            inodes.append(entry.inode);
    }
    return inodes;
}

std::optional<quint32> connectionOwner(const QByteArray &table, const QHostAddress &local, quint16 localPort,
                                       const QHostAddress &remote, quint16 remotePort)
{
    const auto mode = QHostAddress::ConvertV4MappedToIPv4;
    for (const TcpSocketEntry &entry : parseTcpSocketTable(table)) {
        if (entry.localPort == localPort && entry.remotePort == remotePort
            && entry.localAddress.isEqual(local, mode) && entry.remoteAddress.isEqual(remote, mode))
            return entry.uid;
    }
    return std::nullopt;
}

} // namespace platform
