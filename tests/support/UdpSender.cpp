/*
 * Sends UDP datagrams over one IPv4 socket that the constructor binds to the source address and
 * the destructor closes. When the socket cannot be made or bound, m_fd is -1 and send returns
 * false.
 */
#include "tests/support/UdpSender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

UdpSender::UdpSender(const QString &source)
{
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source.toLatin1().constData(), &from.sin_addr);
    if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr *>(&from), sizeof from) < 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

UdpSender::~UdpSender()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool UdpSender::send(quint16 port, const QByteArray &datagram)
{
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // True means the kernel took the datagram whole, not that a receiver got it.
    return m_fd >= 0
        && ::sendto(m_fd, datagram.constData(), size_t(datagram.size()), 0,
                    reinterpret_cast<sockaddr *>(&to), sizeof to) == datagram.size();
}

QByteArray UdpSender::rtp(int seqnum, const QByteArray &payload)
{
    QByteArray bytes(12, '\0');
    bytes[0] = char(0x80);
    bytes[1] = char(0x60);
    // High byte first: 4660 (0x1234) becomes 0x12, 0x34, and 65536 wraps to 0.
    bytes[2] = char(seqnum >> 8);
    bytes[3] = char(seqnum);
    return bytes + payload;
}

QByteArray UdpSender::rtp(int seqnum, int payloadBytes)
{
    QByteArray payload(payloadBytes, '\0');
    if (payloadBytes > 0)
        payload[0] = char(seqnum);
    return rtp(seqnum, payload);
}
