#include "connect/desktop_mdns.h"

#include "app/QsLog.h"
#include "app/WorkerThread.h"
#include "connect/LocalNetwork.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QUdpSocket>

#include <memory>

desktop_mdns::desktop_mdns(QObject *parent)
    : QThread(parent)
{
    DeviceInfo::registerMetaTypes();
    setObjectName(QStringLiteral("desktop_mdns"));
}

desktop_mdns::~desktop_mdns()
{
    stopSearch();
}

namespace {
QMutex g_sharedMutex;
std::weak_ptr<desktop_mdns> g_shared;

// Runs on whichever thread drops the last hold: the thread is joined there,
// the object itself is deleted on its own thread.
void releaseShared(desktop_mdns *discovery)
{
    discovery->stopSearch();
    if (discovery->QObject::thread() == QThread::currentThread() || !QCoreApplication::instance())
        delete discovery;
    else
        discovery->deleteLater();
}
} // namespace

std::shared_ptr<desktop_mdns> desktop_mdns::acquireShared()
{
    QMutexLocker lock(&g_sharedMutex);
    std::shared_ptr<desktop_mdns> shared = g_shared.lock();
    if (shared)
        return shared;
    auto *discovery = new desktop_mdns;
    // A first holder on a short-lived thread must not take the object's
    // events (its deferred deletion) with it.
    if (QCoreApplication *app = QCoreApplication::instance(); app && app->thread() != QThread::currentThread())
        discovery->moveToThread(app->thread());
    shared = std::shared_ptr<desktop_mdns>(discovery, releaseShared);
    g_shared = shared;
    return shared;
}

void desktop_mdns::startSearch()
{
    if (isRunning())
        return;
    m_running.storeRelease(1);
    start(QThread::InheritPriority);
}

void desktop_mdns::stopSearch()
{
    m_running.storeRelease(0);
    m_wait.wake();
    wait();
}

void desktop_mdns::setPause(bool paused)
{
    m_paused.storeRelease(paused ? 1 : 0);
    m_wait.wake();
}

QByteArray desktop_mdns::probeDatagram()
{
    QByteArray probe(kProbeBytes, '\0');
    probe[15] = 0x0D; // length of the word at offset 20, big-endian
    const QByteArray word("FindZCloudBox");
    probe.replace(20, word.size(), word);
    return probe;
}

QList<QHostAddress> desktop_mdns::defaultProbeTargets()
{
    QList<QHostAddress> targets{QHostAddress(QHostAddress::Broadcast)};
    for (const QHostAddress &address : localBroadcastAddresses()) {
        if (!targets.contains(address))
            targets.append(address);
    }
    return targets;
}

QString desktop_mdns::senderIpText(const QHostAddress &sender)
{
    bool isV4 = false;
    const quint32 v4 = sender.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4).toString();
    const QString text = sender.toString();
    return text.mid(text.lastIndexOf(QLatin1Char(':')) + 1);
}

desktop_mdns::ReplyResult desktop_mdns::parseReply(const QByteArray &datagram, const QString &senderIp,
                                                   DeviceInfo *out)
{
    if (datagram.size() > kMaxDatagramBytes)
        return ReplyResult::Oversized;
    const int zero = datagram.indexOf('\0');
    const QString text = QString::fromUtf8(zero >= 0 ? datagram.left(zero) : datagram);
    if (!text.contains(QLatin1String("ZCloudBox")))
        return ReplyResult::NotReceiver;
    const QStringList parts = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    QString maskField;
    if (parts.size() >= 6)
        maskField = parts.at(5);
    else if (parts.size() == 5)
        maskField = parts.at(4);
    else
        return ReplyResult::TooFewFields;
    const QStringList pieces = maskField.split(QLatin1Char('='), Qt::KeepEmptyParts);
    if (pieces.size() < 2)
        return ReplyResult::MalformedMask;
    if (out) {
        *out = DeviceInfo();
        out->name = parts.at(1);
        out->ip = senderIp;
        out->sn = pieces.at(1);
    }
    return ReplyResult::Record;
}

int desktop_mdns::readPending(QUdpSocket *socket, const QByteArray &probe, int limit, QList<DeviceInfo> *records)
{
    int oversized = 0;
    qint64 largest = 0;
    QString oversizedFrom;
    int read = 0;
    for (; read < limit && socket->hasPendingDatagrams(); ++read) {
        const qint64 size = socket->pendingDatagramSize();
        QHostAddress sender;
        if (size < 0 || size > kMaxDatagramBytes) {
            // Discard unread: a reply is never this long.
            socket->readDatagram(nullptr, 0, &sender);
            ++oversized;
            largest = qMax(largest, size);
            oversizedFrom = sender.toString();
            continue;
        }
        QByteArray datagram(int(size), '\0');
        const qint64 got = socket->readDatagram(datagram.data(), datagram.size(), &sender);
        if (got < 0)
            continue;
        datagram.truncate(int(got));
        DeviceInfo record;
        switch (parseReply(datagram, senderIpText(sender), &record)) {
        case ReplyResult::Record:
            records->append(record);
            break;
        case ReplyResult::MalformedMask:
            QLOG_DEBUG() << "the mdns format is error !";
            break;
        case ReplyResult::NotReceiver:
            // A probe (this one's own, heard back on every send, or another
            // PC's) is no reply; not worth a log line every probe interval.
            if (datagram == probe)
                break;
            Q_FALLTHROUGH();
        case ReplyResult::TooFewFields:
        case ReplyResult::Oversized:
            QLOG_TRACE() << "desktop_mdns ignores a datagram of" << datagram.size() << "bytes from"
                         << sender.toString();
            break;
        }
    }
    if (oversized > 0) {
        QLOG_WARN() << "desktop_mdns dropped" << oversized << "oversized datagrams (largest" << largest
                    << "bytes, limit" << kMaxDatagramBytes << ") last from" << oversizedFrom;
    }
    return read;
}

void desktop_mdns::sendProbe(QUdpSocket *socket, const QByteArray &probe)
{
    const QList<QHostAddress> targets = m_targets ? m_targets() : defaultProbeTargets();
    for (const QHostAddress &target : targets) {
        const qint64 sent = socket->writeDatagram(probe, target, m_probePort);
        socket->flush();
        if (sent != probe.size()) {
            if (!m_failingTargets.contains(target)) {
                m_failingTargets.append(target);
                QLOG_DEBUG() << "desktop_mdns cannot send the probe to" << target.toString() << m_probePort
                             << socket->errorString();
            }
        } else {
            m_failingTargets.removeAll(target);
        }
    }
}

void desktop_mdns::run()
{
    workerthread::prepareThisThread();
    const QByteArray probe = probeDatagram();
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(m_listenAddress, m_listenPort,
                      QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        QLOG_WARN() << "desktop_mdns cannot bind" << m_listenAddress.toString() << m_listenPort
                    << socket->errorString();
    } else {
        m_boundPort.storeRelease(socket->localPort());
        QLOG_DEBUG() << "desktop_mdns listens on port" << socket->localPort();
    }
    // Expired until the first probe: it goes out in the first active pass.
    QDeadlineTimer nextProbe(0);
    const auto datagramWaiting = [&socket] { return socket->hasPendingDatagrams(); };

    // The records of the pass being gathered, and the datagrams it read.
    QList<DeviceInfo> pass;
    int passReads = 0;
    m_wait.begin();
    while (m_running.loadAcquire()) {
        if (m_paused.loadAcquire()) {
            m_wait.pauseUntil(QDeadlineTimer::Forever);
            continue;
        }
        passReads += readPending(socket.get(), probe, kMaxDatagramsPerPass - passReads, &pass);
        if (!pass.isEmpty())
            emit notifyResults(pass);
        pass.clear();
        passReads = 0;

        if (nextProbe.hasExpired()) {
            sendProbe(socket.get(), probe);
            nextProbe = QDeadlineTimer(m_probeIntervalMs, Qt::PreciseTimer);
        }
        // Asleep until a datagram comes or the next probe is due. The
        // socket's notifier is level-triggered: a datagram that came before
        // the wait ends it at once. A pause or a stop ends either wait.
        m_wait.runEventsUntil(nextProbe, datagramWaiting);
        if (!datagramWaiting() || m_paused.loadAcquire())
            continue;
        // Read at once: a probe heard back (this one's own comes back on
        // every send) or other noise starts no gathering. Replies that follow
        // the first reply within kGatherMs join its pass.
        passReads += readPending(socket.get(), probe, kMaxDatagramsPerPass - passReads, &pass);
        if (pass.isEmpty())
            continue;
        QDeadlineTimer gather(kGatherMs, Qt::PreciseTimer);
        if (nextProbe.deadlineNSecs() < gather.deadlineNSecs())
            gather = nextProbe;
        // Only a stop or a pause ends the gathering early.
        while (m_wait.pauseUntil(gather) && !m_paused.loadAcquire() && !gather.hasExpired()) {
        }
    }
    m_wait.end();
    socket.reset();
    m_boundPort.storeRelease(0);
}
