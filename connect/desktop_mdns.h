// Receiver discovery: a thread that broadcasts a fixed 50-byte probe on UDP
// 48689 every 4 seconds, listens on the same port, and hands the receivers
// heard in each pass to its owner in one notifyResults signal.
//
// Probe (50 bytes, zero except): bytes 12..15 = 00 00 00 0D, bytes 20..32 =
// "FindZCloudBox". Reply: text up to its first zero byte, fields split at
// ':'; field 1 is the name, field 5 (or 4 when there are exactly five) is
// "sn=<mask>". Despite the name there is no multicast DNS here.
//
// Threads: configure and startSearch()/stopSearch() from the owning thread;
// setPause() from any thread. The socket lives on the discovery thread;
// notifyResults is emitted there, so receivers on the GUI thread get it queued.
//
// One process, one discovery: two sockets on 48689 share the port, but each
// reply reaches only one of them, so they would starve one another. Every
// user of the receiver list (the device page, the local control API's list)
// takes the process-wide instance from acquireShared() and connects to
// notifyResults; the batch is a value, so each receiver gets its own copy.
#pragma once

#include "app/WorkerWait.h"
#include "connect/DeviceInfo.h"
#include "protocol/ReceiverPorts.h"

#include <QAtomicInt>
#include <QHostAddress>
#include <QList>
#include <QThread>

#include <functional>
#include <memory>

class QUdpSocket;

class desktop_mdns : public QThread
{
    Q_OBJECT
public:
    static constexpr quint16 kDiscoveryPort = ReceiverPorts::kDiscovery;
    static constexpr int kProbeIntervalMs = 4000;
    // Replies that arrive within this time of the first one are read in the
    // same pass (one notifyResults); it also bounds how often passes run.
    static constexpr int kGatherMs = 100;
    static constexpr int kProbeBytes = 50;
    // A reply is a short line of text; anything longer is dropped unread.
    static constexpr int kMaxDatagramBytes = 2048;
    // A pass reads at most this many datagrams; the rest wait for the next
    // pass, so a flood cannot keep one pass (or its result list) growing.
    static constexpr int kMaxDatagramsPerPass = 256;

    enum class ReplyResult { Record, NotReceiver, TooFewFields, MalformedMask, Oversized };

    using TargetProvider = std::function<QList<QHostAddress>()>;

    explicit desktop_mdns(QObject *parent = nullptr);
    ~desktop_mdns() override;

    // The process-wide discovery, created on first use (any thread; it is
    // handed to the application's thread) and shared by every holder. It is
    // not started here: a holder configures it, if it must, before the first
    // startSearch(), which later holders may call again harmlessly. When the
    // last holder lets go it is stopped and deleted, and the next call makes
    // a new one. A pause (setPause) holds for every holder.
    static std::shared_ptr<desktop_mdns> acquireShared();

    // Configuration, before startSearch. Defaults: bind 0.0.0.0:48689, probe
    // port 48689, every 4000 ms, to 255.255.255.255 and the broadcast address
    // of every interface that is up (defaultProbeTargets).
    void setListenAddress(const QHostAddress &address) { m_listenAddress = address; }
    void setListenPort(quint16 port) { m_listenPort = port; }
    void setProbePort(quint16 port) { m_probePort = port; }
    void setProbeIntervalMs(int ms) { m_probeIntervalMs = ms; }
    void setProbeTargetProvider(TargetProvider provider) { m_targets = std::move(provider); }

    // The port the socket is bound to; 0 until bound (or when binding failed).
    quint16 boundPort() const { return quint16(m_boundPort.loadAcquire()); }

    void startSearch();
    // Ends the loop after its current pass and waits for the thread. The
    // destructor does the same.
    void stopSearch();
    // Paused: a pass neither reads nor sends; replies wait in the socket.
    void setPause(bool paused);
    bool isPaused() const { return m_paused.loadAcquire() != 0; }

    static QByteArray probeDatagram();
    static QList<QHostAddress> defaultProbeTargets();
    // The dotted IPv4 text of a sender (an IPv4-mapped IPv6 sender gives its
    // IPv4 part; anything else what follows the last ':').
    static QString senderIpText(const QHostAddress &sender);
    // Reads one reply; out is filled for Record only.
    static ReplyResult parseReply(const QByteArray &datagram, const QString &senderIp, DeviceInfo *out);

signals:
    // One pass's records, in the order the datagrams were read; never empty.
    void notifyResults(const QList<DeviceInfo> &devices);

protected:
    void run() override;

private:
    // Discovery thread. Between passes the thread waits (m_wait) until a
    // datagram arrives, the next probe is due, the pause changes or a stop
    // comes; a pass begins with its first reply, not with any datagram.
    //
    // Reads at most limit datagrams into records; returns how many it read.
    int readPending(QUdpSocket *socket, const QByteArray &probe, int limit, QList<DeviceInfo> *records);
    void sendProbe(QUdpSocket *socket, const QByteArray &probe);

    QHostAddress m_listenAddress{QHostAddress::AnyIPv4};
    quint16 m_listenPort = kDiscoveryPort;
    quint16 m_probePort = kDiscoveryPort;
    int m_probeIntervalMs = kProbeIntervalMs;
    TargetProvider m_targets;

    QAtomicInt m_running{0};
    QAtomicInt m_paused{0};
    QAtomicInt m_boundPort{0};
    // Ended by a stop; a change of the pause wakes it.
    WorkerWait m_wait{[this] { return m_running.loadAcquire() != 0; }};
    QList<QHostAddress> m_failingTargets; // discovery thread only: log a failing send once
};
