/*
 * Holds a TCP connection to the receiver and runs one paced request-and-reply exchange after
 * another over it. run() connects, calls sendOptions() until the socket closes or too many
 * exchanges fail in a row, then starts over with a new socket. sendOptions() passes a non-empty
 * reply body to actOnBody(), which turns a start or stop command into a signal. Other threads
 * reach the loop through m_status, read afresh for each request, and through the stop that
 * keepRunning() reports.
 */
#include "connect/desktop_heartbeat.h"

#include "protocol/PeerJson.h"
#include "app/QsLog.h"
#include "app/SettingsFiles.h"
#include "app/socketPortTool.h"
#include "protocol/HeartbeatReplyReader.h"
#include "protocol/SocketWait.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonObject>
#include <QTcpSocket>
#include <QVariantMap>

#include <memory>

desktop_heartbeat::desktop_heartbeat(const char *ip)
    : desktop_heartbeat(ip ? QString::fromUtf8(ip) : QString(), Timing(), -1)
{
}

desktop_heartbeat::desktop_heartbeat(const QString &ip, const Timing &timing, int port)
    : m_ip(ip)
    , m_timing(timing)
    , m_port(port)
{
}

desktop_heartbeat::~desktop_heartbeat()
{
    // Stopped here and not left to the base class: run() uses members of this class, which are
    // gone once this destructor has finished.
    stopThread();
}

void desktop_heartbeat::setStatus(bool casting)
{
    // Sends nothing itself: the next request picks the value up.
    m_status.storeRelease(casting ? 1 : 0);
}

int desktop_heartbeat::port() const
{
    return m_port >= 0 ? m_port : socketPortTool::getInstance()->getHeartbeatPort();
}

QByteArray desktop_heartbeat::optionsRequest(const QString &ip, quint16 sequence, const QString &clientName,
                                             int status)
{
    QString name = clientName;
    // A name "PC\r\nStatus: 1" becomes "PCStatus: 1" and cannot add a header of its own.
    name.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QChar(0));
    // One pass over the format: with chained arg() calls a "%1" in the name
    // would itself be filled by the next call.
    return QStringLiteral("OPTIONS rtsp://%1 RTSP/1.0\r\nCSeq: %2\r\nName: %3\r\nStatus: %4\r\nSystem: 1\r\n"
                          "Content-Length: %5\r\n\r\n")
        .arg(ip, QString::number(sequence), name, QString::number(status), QStringLiteral("0"))
        .toUtf8();
}

void desktop_heartbeat::run()
{
    const auto keepGoing = [this] { return keepRunning(); };
    QElapsedTimer sinceSend; // survives reconnects
    while (keepRunning()) {
        QElapsedTimer attempt;
        attempt.start();
        std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
        const int targetPort = port();
        socket->connectToHost(QHostAddress(m_ip), quint16(targetPort), QIODevice::ReadWrite);
        if (SocketWait::connected(socket.get(), m_timing.connectTimeoutMs, keepGoing)) {
            QLOG_DEBUG() << "desktop_heartbeat::run" << "connected" << m_ip << targetPort;
            int failures = 0;
            while (keepRunning()) {
                // One wait until the next exchange is due; a stop ends it.
                if (sinceSend.isValid() && sinceSend.elapsed() < m_timing.minIntervalMs) {
                    pauseUntil(QDeadlineTimer(m_timing.minIntervalMs - sinceSend.elapsed(), Qt::PreciseTimer));
                    continue;
                }
                if (socket->state() != QAbstractSocket::ConnectedState) {
                    QLOG_INFO() << "desktop_heartbeat::run" << "connection closed" << m_ip << targetPort
                                << socket->errorString();
                    break;
                }
                // Taken before the send, so the wait for the reply counts towards the interval: by
                // default an answer after 200 ms leaves a 300 ms pause, and a reply timeout of
                // 1000 ms leaves none.
                sinceSend.start();
                // One success clears the count. With a silent receiver the defaults give up after
                // 6 waits of 1000 ms, about six seconds; an exchange cut short by a stop is not
                // counted.
                if (sendOptions(socket.get()) >= 0) {
                    failures = 0;
                } else if (keepRunning() && ++failures >= m_timing.failureLimit) {
                    QLOG_INFO() << "heartbeat timeout..." << m_ip << targetPort << failures << "exchanges failed";
                    break;
                }
            }
        } else if (keepRunning()) {
            QLOG_TRACE() << "desktop_heartbeat::run" << "no connection to" << m_ip << targetPort
                         << socket->errorString();
        }
        socket.reset();
        // Counted from the start of the attempt: a refusal after 20 ms waits another 480, while a
        // connection that outlasted the interval is replaced at once.
        while (keepRunning() && attempt.elapsed() < kMinAttemptIntervalMs)
            pauseUntil(QDeadlineTimer(kMinAttemptIntervalMs - attempt.elapsed(), Qt::PreciseTimer));
    }
}

int desktop_heartbeat::sendOptions(QTcpSocket *socket)
{
    // Wraps from 65535 to 0 and runs on across reconnects.
    const quint16 sequence = m_sequence++;
    // Bytes still unread, in Qt's buffer or in the kernel's, belong to an
    // earlier exchange (a late or doubled reply); they must not be taken for
    // this one's answer.
    if (const qint64 stale = SocketWait::dropStale(socket)) {
        QLOG_DEBUG() << "desktop_heartbeat::sendOptions" << "dropped" << stale << "stale reply bytes";
    }
    const QByteArray request = optionsRequest(m_ip, sequence, getClientName(), m_status.loadAcquire());
    if (socket->write(request) < 0) {
        QLOG_INFO() << "HeartBeat failed " << socket->errorString();
        return -1;
    }
    socket->flush();

    // One deadline covers the whole reply: if the first byte takes 300 of 1000 ms, the reader has
    // 700 left for the rest.
    const QDeadlineTimer deadline(m_timing.replyTimeoutMs, Qt::PreciseTimer);
    const auto keepGoing = [this] { return keepRunning(); };
    if (!SocketWait::readyRead(socket, m_timing.replyTimeoutMs, keepGoing) || socket->bytesAvailable() <= 0)
        return -1;

    const HeartbeatReplyReader::Result reply = HeartbeatReplyReader::read(socket, deadline, keepGoing);
    if (reply.body.isEmpty()) {
        // The usual reply: the receiver has no command for us.
        QLOG_TRACE() << "HeartBeat get body null!";
    } else {
        actOnBody(reply.body);
    }
    // Any bytes in time count as an answer, even when the body is empty or unusable; only a failed
    // write or silence returns -1.
    return 0;
}

void desktop_heartbeat::actOnBody(const QByteArray &body)
{
    QJsonObject object;
    QString error;
    if (!PeerJson::parseObject(body, &object, &error)) {
        QLOG_DEBUG() << "desktop_heartbeat::sendOptions" << "reply body is no JSON object:" << error;
        return;
    }
    const QVariantMap map = object.toVariantMap();
    if (!map.contains(QStringLiteral("command")))
        return;
    // A value that cannot be read as an integer gives 0 and falls to the default.
    switch (map.value(QStringLiteral("command")).toInt()) {
    case CommandStart:
        QLOG_INFO() << "recv start command from receiver";
        emit signalCmdFromAirplay(StateReceiverStartsCast);
        break;
    case CommandStop:
        QLOG_INFO() << "recv stop command from receiver";
        emit signalCmdFromAirplay(StateReceiverStopsCast);
        break;
    case CommandPause:
        QLOG_INFO() << "recv pause command from receiver";
        break;
    default:
        break;
    }
}
