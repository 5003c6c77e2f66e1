// The receiver side of discovery (UDP 48689): answers each probe with its
// reply text "ZCloudBox516:<name>:8121:25123:56789:sn=<mask>:8", sent to the
// probe's source, and records every datagram it got with its arrival time
// and destination. It can fall silent, answer with garbage or oversized
// datagrams, or send a custom reply.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>

class FakeDiscoveryReceiver : public QObject
{
    Q_OBJECT
public:
    struct Datagram
    {
        QByteArray data;
        QHostAddress sender;
        quint16 senderPort = 0;
        QHostAddress destination;
        qint64 atMs = 0; // since the fake was created
    };
    enum class Mode { Answer, Silent, Garbage, Oversized, Custom };

    explicit FakeDiscoveryReceiver(QObject *parent = nullptr);

    bool bind(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    quint16 port() const { return m_socket.localPort(); }

    // The probe as receivers expect it: 50 bytes, zero except 00 00 00 0D at
    // offset 12 and "FindZCloudBox" at offset 20.
    static QByteArray expectedProbe();
    static QByteArray replyFor(const QString &name, const QString &mask);

    void setIdentity(const QString &name, const QString &mask) { m_name = name; m_mask = mask; }
    void setMode(Mode mode) { m_mode = mode; }
    void setCustomReply(const QByteArray &reply) { m_custom = reply; }
    // Answers only datagrams that are exactly the probe (default true).
    void setStrict(bool strict) { m_strict = strict; }

    // Sends a datagram of its own (for replies outside a probe).
    qint64 sendTo(const QByteArray &data, const QHostAddress &to, quint16 port);

    QList<Datagram> received() const { return m_received; }
    // Received datagrams equal to the probe (optionally to one destination).
    QList<Datagram> probes(const QHostAddress &destination = QHostAddress()) const;
    int replies() const { return m_replies; }

signals:
    void probeReceived();

private:
    void onReadyRead();

    QUdpSocket m_socket;
    QElapsedTimer m_clock;
    QList<Datagram> m_received;
    QString m_name = QStringLiteral("Room 1");
    QString m_mask = QStringLiteral("0x3043ff");
    QByteArray m_custom;
    Mode m_mode = Mode::Answer;
    bool m_strict = true;
    int m_replies = 0;
};
