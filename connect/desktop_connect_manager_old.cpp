/*
 * Watches one receiver over a single TCP connection: run() connects, then sends requests and waits
 * for answers until the connection closes, the receiver stays silent too long or a stop comes. It
 * does not reconnect; after StatusTimeout or StatusDisconnected the work is over. A stop ends it
 * without a final code.
 */
#include "connect/desktop_connect_manager_old.h"

#include "connect/ReceiverCommandPort.h"

#include "app/QsLog.h"
#include "app/SettingsFiles.h"
#include "protocol/SocketWait.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

desktop_connect_manager_old::desktop_connect_manager_old(const QString &ip, quint16 port)
    : desktop_connect_manager_old(ip, port, Timing())
{
}

desktop_connect_manager_old::desktop_connect_manager_old(const QString &ip, quint16 port, const Timing &timing)
    : m_ip(ip)
    , m_port(port)
    , m_timing(timing)
{
}

desktop_connect_manager_old::~desktop_connect_manager_old()
{
    // Stopped here because the address and timing that run() reads are destroyed before a base
    // destructor runs.
    stopThread();
}

QByteArray desktop_connect_manager_old::checkPasswordRequest(const QString &clientName)
{
    return ReceiverCommandPort::clientNameCheckRequest(clientName);
}

// True means Qt has accepted the whole request, not that it arrived. run() ignores the result and
// goes by the socket state instead.
bool desktop_connect_manager_old::sendCheckPassword(QTcpSocket *socket)
{
    const QByteArray request = checkPasswordRequest(getClientName());
    const bool written = socket->write(request) == request.size();
    socket->flush();
    return written;
}

void desktop_connect_manager_old::run()
{
    const auto keepGoing = [this] { return keepRunning(); };
    std::unique_ptr<QTcpSocket> socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(QHostAddress(m_ip), m_port, QIODevice::ReadWrite);
    emit report_status_signal(StatusConnecting);
    if (!SocketWait::connected(socket.get(), m_timing.connectTimeoutMs, keepGoing)) {
        if (!keepRunning())
            return; // stopped while connecting: no code
        QLOG_INFO() << "desktop_connect_manager_old::run" << "no connection to" << m_ip << m_port
                    << socket->errorString();
        emit report_status_signal(StatusTimeout);
        return;
    }

    int count = 0;
    bool answered = false;
    QElapsedTimer sinceSend;
    bool sentOnce = false;
    while (keepRunning()) {
        // The first request goes out at once; testing sentOnce first keeps elapsed() from being
        // read on a timer not yet started.
        if (!sentOnce || sinceSend.elapsed() >= m_timing.pollIntervalMs) {
            sendCheckPassword(socket.get());
            sinceSend.start();
            sentOnce = true;
            ++count;
        }
        if (socket->state() != QAbstractSocket::ConnectedState) {
            QLOG_INFO() << "desktop_connect_manager_old::run" << "the socket is not Connected" << m_ip
                        << socket->errorString();
            emit report_status_signal(StatusDisconnected);
            break;
        }
        SocketWait::readyRead(socket.get(), m_timing.pollIntervalMs, keepGoing);
        if (!keepRunning())
            break;
        if (socket->bytesAvailable() > 0) {
            if (!answered) {
                answered = true;
                emit report_status_signal(StatusConnected);
            }
            socket->readAll(); // the content is not read: any answer shows presence
            count = 0;
        } else {
            QLOG_TRACE() << "desktop_connect_manager_old::run" << "count ++";
            // Requests and empty waits both count, so with the defaults five silent rounds of
            // request and wait reach 10 after about five seconds. The test is >= because, after an
            // earlier answer, a request can itself bring the count to 10 and the next empty wait
            // makes it 11.
            if (++count >= m_timing.countLimit) {
                QLOG_INFO() << "desktop_connect_manager timeout..." << m_ip;
                emit report_status_signal(StatusDisconnected);
                break;
            }
        }
    }
}
