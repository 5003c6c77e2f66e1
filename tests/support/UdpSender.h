// Sends datagrams to a loopback port from a chosen loopback source address.
#pragma once

#include <QByteArray>
#include <QString>

class UdpSender
{
public:
    explicit UdpSender(const QString &source = QStringLiteral("127.0.0.1"));
    ~UdpSender();
    UdpSender(const UdpSender &) = delete;
    UdpSender &operator=(const UdpSender &) = delete;

    bool send(quint16 port, const QByteArray &datagram);

    // An RTP packet (version 2, payload type 96) whose payload starts with
    // the low byte of its sequence number.
    static QByteArray rtp(int seqnum, int payloadBytes = 16);
    // An RTP packet with the given payload.
    static QByteArray rtp(int seqnum, const QByteArray &payload);

private:
    int m_fd = -1;
};
