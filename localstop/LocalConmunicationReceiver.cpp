#include "localstop/LocalConmunicationReceiver.h"

#include "app/GlobalConstants.h"
#include "app/QsLog.h"
#include "protocol/PeerJson.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>

namespace {

const QString kStopRunningKey = QStringLiteral("stopRunning");

// IPv4-mapped IPv6 senders (a dual-stack socket reports ::ffff:a.b.c.d) as
// plain IPv4, so they compare equal to the IPv4 list entries.
QHostAddress normalised(const QHostAddress &address)
{
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    if (mapped && address.protocol() == QAbstractSocket::IPv6Protocol)
        return QHostAddress(ipv4);
    QHostAddress plain = address;
    plain.setScopeId(QString());
    return plain;
}

} // namespace

LocalConmunicationReceiver::LocalConmunicationReceiver(quint16 port, QObject *parent)
    : QThread(parent), m_port(port)
{
    setObjectName(QStringLiteral("LocalStopListener"));
}

LocalConmunicationReceiver::~LocalConmunicationReceiver()
{
    stopReceiving();
}

void LocalConmunicationReceiver::startReceiving()
{
    if (isRunning())
        return;
    stopRequested.storeRelease(0);
    running.storeRelease(1);
    start(QThread::InheritPriority);
}

void LocalConmunicationReceiver::stopReceiving()
{
    if (!isRunning())
        return;
    stopRequested.storeRelease(1);
    // The worker waits in its event loop, so the request ends it at once; a
    // quit() that comes before the loop has started still ends it.
    quit();
    wait();
}

void LocalConmunicationReceiver::run()
{
    QUdpSocket udp;
    socket = &udp;
    if (udp.bind(QHostAddress::Any, m_port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        m_boundPort.storeRelease(udp.localPort());
        connect(&udp, &QUdpSocket::readyRead, &udp, [this] { readPending(); }, Qt::DirectConnection);
        QLOG_INFO() << "LocalConmunicationReceiver::run" << "listening on UDP port" << udp.localPort();
        emit bound(udp.localPort());
        readPending();
        if (!stopRequested.loadAcquire())
            exec();
    } else {
        // Another program holds the port without sharing it: stop requests
        // cannot reach this client.
        QLOG_ERROR() << "LocalConmunicationReceiver::run" << "cannot bind UDP port" << m_port << ":"
                     << udp.errorString();
        emit bound(0);
    }
    socket = nullptr;
    m_boundPort.storeRelease(0);
    running.storeRelease(0);
    stopRequested.storeRelease(0);
}

void LocalConmunicationReceiver::readPending()
{
    // A sender that floods the port would keep this loop busy for ever: a
    // stop request ends it between two datagrams.
    while (!stopRequested.loadAcquire() && socket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket->receiveDatagram();
        if (!datagram.isValid())
            break;
        const QHostAddress sender = datagram.senderAddress();
        if (!isSenderOnThisPc(sender, {})
            && !isSenderOnThisPc(sender, QNetworkInterface::allAddresses())) {
            QLOG_DEBUG() << "LocalConmunicationReceiver::run" << "dropped a datagram from"
                         << sender.toString();
            continue;
        }
        QLOG_DEBUG() << "LocalConmunicationReceiver::run" << "data:" << QsLogging::Excerpt(datagram.data());
        for (int i = stopRequestsIn(datagram.data()); i > 0; --i)
            emit signalNotifyStatus(kExitAppStatus);
    }
}

bool LocalConmunicationReceiver::isSenderOnThisPc(const QHostAddress &sender,
                                                  const QList<QHostAddress> &ownAddresses)
{
    const QHostAddress address = normalised(sender);
    if (address.isNull())
        return false;
    if (address.isLoopback())
        return true;
    for (const QHostAddress &own : ownAddresses) {
        if (normalised(own) == address)
            return true;
    }
    return false;
}

int LocalConmunicationReceiver::stopRequestsIn(const QByteArray &datagram)
{
    const int nul = datagram.indexOf('\0');
    const QString text = QString::fromUtf8(nul >= 0 ? datagram.left(nul) : datagram);
    int requests = 0;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.trimmed().isEmpty())
            continue; // a CRLF sender's empty line
        // Through the guarded reader: Qt's parser keeps the values of a
        // repeated key, and any local program may send datagrams here.
        QJsonDocument document;
        QString error;
        if (!PeerJson::parse(line.toUtf8(), &document, &error)) {
            QLOG_ERROR() << "JsonParseError::" << error << QsLogging::Excerpt(line.toUtf8());
            continue;
        }
        if (!document.isObject()) {
            QLOG_ERROR() << "Json is Null" << QsLogging::Excerpt(line.toUtf8());
            continue;
        }
        const QJsonObject message = document.object();
        for (const QString &key : gLocalCommandList) {
            // Only the presence matters: 0, false and "" are requests too.
            const auto value = message.constFind(key);
            if (value == message.constEnd() || value->isNull())
                continue;
            QLOG_INFO() << "LocalConmunicationReceiver::run" << "Message: " << QsLogging::Excerpt(line.toUtf8());
            if (key == kStopRunningKey)
                ++requests;
        }
    }
    return requests;
}
