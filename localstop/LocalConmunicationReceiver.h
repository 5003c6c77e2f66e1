// Listens for stop requests from other programs on this PC: JSON-lines
// datagrams on UDP 48700 carrying the key "stopRunning".
#pragma once

#include <QAtomicInt>
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QStringList>
#include <QThread>

class QUdpSocket;

class LocalConmunicationReceiver : public QThread
{
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 48700;
    // The layout state handed on for a stop request (the main window's
    // STATUS_EXIT_APP).
    static constexpr int kExitAppStatus = 38;

    // port 0 binds a free port (see boundPort()).
    explicit LocalConmunicationReceiver(quint16 port = kDefaultPort, QObject *parent = nullptr);
    ~LocalConmunicationReceiver() override;

    // Starts the worker thread, which binds the port on every local address
    // (shared with other sockets). Calling thread: the owner's.
    void startReceiving();
    // Ends the worker and waits for it; the socket is closed when this
    // returns, so the port can be bound again. Calling thread: the owner's.
    void stopReceiving();

    bool isReceiving() const { return running.loadAcquire() != 0; }
    // The bound port while the socket is bound, else 0. Any thread.
    quint16 boundPort() const { return quint16(m_boundPort.loadAcquire()); }

    // Whether a datagram from this sender comes from this PC: a loopback
    // address or one of ownAddresses, IPv4-mapped IPv6 senders compared as
    // IPv4.
    static bool isSenderOnThisPc(const QHostAddress &sender, const QList<QHostAddress> &ownAddresses);
    // The number of stop requests in one datagram: its text up to the first
    // NUL, split into lines; each line that is a JSON object holding
    // "stopRunning" with a non-null value counts once. Bad lines are logged
    // and skipped.
    static int stopRequestsIn(const QByteArray &datagram);

signals:
    // kExitAppStatus for every stop request; emitted on the worker thread.
    void signalNotifyStatus(int state);
    // The socket is bound (or the bind failed: port 0); emitted on the
    // worker thread.
    void bound(quint16 port);

protected:
    void run() override;

private:
    void readPending();

    const quint16 m_port;
    QUdpSocket *socket = nullptr; // lives on the worker thread, within run()
    QAtomicInt running;
    QAtomicInt stopRequested;
    QAtomicInt m_boundPort;
};
