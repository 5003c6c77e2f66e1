/*
 * Answers UDP discovery probes from a single socket. Every datagram is timestamped and recorded
 * first; the strict check and the mode then decide whether a reply goes back to the sender. The
 * expected probe and the normal reply are built by static functions, so tests can compare against
 * the same bytes the fake uses.
 */
#include "tests/support/FakeDiscoveryReceiver.h"

#include <QNetworkDatagram>

FakeDiscoveryReceiver::FakeDiscoveryReceiver(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
    connect(&m_socket, &QUdpSocket::readyRead, this, &FakeDiscoveryReceiver::onReadyRead);
}

bool FakeDiscoveryReceiver::bind(const QHostAddress &address, quint16 port)
{
    return m_socket.bind(address, port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
}

QByteArray FakeDiscoveryReceiver::expectedProbe()
{
    QByteArray probe(50, '\0');
    probe[12] = 0x00;
    probe[13] = 0x00;
    probe[14] = 0x00;
    probe[15] = 0x0D;
    // The 13 letters fill bytes 20 to 32, and bytes 33 to 49 keep the zeros from the constructor.
    const char word[] = "FindZCloudBox";
    for (int i = 0; i < 13; ++i)
        probe[20 + i] = word[i];
    return probe;
}

QByteArray FakeDiscoveryReceiver::replyFor(const QString &name, const QString &mask)
{
    // With the default identity this gives "ZCloudBox516:Room 1:8121:25123:56789:sn=0x3043ff:8".
    // Passing both values to one arg call keeps a percent sequence in the name from being replaced
    // by the mask.
    return QStringLiteral("ZCloudBox516:%1:8121:25123:56789:sn=%2:8").arg(name, mask).toUtf8();
}

qint64 FakeDiscoveryReceiver::sendTo(const QByteArray &data, const QHostAddress &to, quint16 port)
{
    return m_socket.writeDatagram(data, to, port);
}

QList<FakeDiscoveryReceiver::Datagram> FakeDiscoveryReceiver::probes(const QHostAddress &destination) const
{
    QList<Datagram> out;
    const QByteArray probe = expectedProbe();
    for (const Datagram &d : m_received) {
        // A null destination, the default argument, matches probes sent to any address.
        if (d.data == probe && (destination.isNull() || d.destination == destination))
            out.append(d);
    }
    return out;
}

void FakeDiscoveryReceiver::onReadyRead()
{
    // Drain the socket completely, since readyRead is not emitted again while a datagram is left
    // unread.
    while (m_socket.hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_socket.receiveDatagram();
        Datagram d;
        d.data = datagram.data();
        d.sender = datagram.senderAddress();
        d.senderPort = quint16(datagram.senderPort());
        d.destination = datagram.destinationAddress();
        d.atMs = m_clock.elapsed();
        m_received.append(d);
        const bool isProbe = d.data == expectedProbe();
        if (isProbe)
            emit probeReceived();
        // Other datagrams stay in the record but get no reply in strict mode.
        if (m_strict && !isProbe)
            continue;
        QByteArray reply;
        switch (m_mode) {
        case Mode::Silent:
            // Continues the while loop, skipping both the send and the reply counter.
            continue;
        case Mode::Answer:
            reply = replyFor(m_name, m_mask);
            break;
        case Mode::Garbage:
            reply = QByteArray("\xff\xfe ZCloud\x01Box :::: =\x80", 20);
            break;
        case Mode::Oversized:
            // A well-formed reply comes first and the 8000 filler bytes follow it.
            reply = QByteArray(8000, 'Z').prepend(replyFor(m_name, m_mask));
            break;
        case Mode::Custom:
            reply = m_custom;
            break;
        }
        m_socket.writeDatagram(reply, d.sender, d.senderPort);
        ++m_replies;
    }
}
