/*
 * Runs a TCP client on a worker thread. Each pass of run() opens a fresh socket, lets sendLoop()
 * empty the queue until the connection ends or a stop comes, and clears up in endAttempt() before
 * the next pass. Callers reach the worker through the mutex-guarded queue and address and an
 * atomic disconnect flag. Received bytes go from read() through splitLines(), which carries an
 * unfinished line from one call to the next within a connection.
 */
#include "connect/SocketOwner.h"

#include "app/QsLog.h"
#include "app/socketPortTool.h"
#include "protocol/SocketWait.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpSocket>

SocketOwner::SocketOwner(const QString &ip, int port)
    : m_ip(ip)
    , m_port(port >= 0 ? port : socketPortTool::getInstance()->getMessengerPort())
{
}

SocketOwner::~SocketOwner()
{
    stopThread();
}

QByteArray SocketOwner::frame(const QByteArray &message)
{
    QByteArray line = message;
    line.replace('\n', QByteArray());
    line.append('\n');
    return line;
}

void SocketOwner::write(QByteArray data)
{
    const QByteArray line = frame(data);
    {
        QMutexLocker lock(&m_queueMutex);
        m_queue.enqueue(line);
    }
    wake();
}

void SocketOwner::connectServer(QString ip)
{
    QMutexLocker lock(&m_queueMutex);
    // Only stored: run() reads it when the next attempt starts, and a live connection stays as it
    // is. To move to another receiver, set the address before calling disconnectServer(), or the
    // next attempt may still read the old one.
    m_ip = ip;
}

void SocketOwner::disconnectServer()
{
    // The socket belongs to the worker thread; the send loop acts on this.
    m_disconnectRequest.storeRelease(1);
    wake();
}

QString SocketOwner::currentIp()
{
    QMutexLocker lock(&m_queueMutex);
    return m_ip;
}

bool SocketOwner::hasMessage()
{
    QMutexLocker lock(&m_queueMutex);
    return !m_queue.isEmpty();
}

bool SocketOwner::takeMessage(QByteArray *message)
{
    QMutexLocker lock(&m_queueMutex);
    if (m_queue.isEmpty())
        return false;
    *message = m_queue.dequeue();
    return true;
}

void SocketOwner::clearQueue()
{
    QMutexLocker lock(&m_queueMutex);
    if (!m_queue.isEmpty()) {
        QLOG_DEBUG() << "SocketOwner::clearQueue" << "dropped" << m_queue.size() << "unsent messages";
    }
    m_queue.clear();
}

void SocketOwner::run()
{
    QLOG_DEBUG() << "SocketOwner::run" << QThread::currentThreadId();
    const auto keepGoing = [this] { return keepRunning(); };
    while (keepRunning()) {
        QElapsedTimer attempt;
        attempt.start();
        const QString ip = currentIp();
        QLOG_DEBUG() << "SocketOwner::run" << "current_ip " << ip;

        // Line state belongs to one connection; half a line left from the last one would otherwise
        // be joined to the first bytes of this one.
        m_partialLine.clear();
        m_tailScanner.reset();
        m_tailDelivered = false;
        m_discardingLine = false;
        m_socket = new QTcpSocket(this);
        m_socket->connectToHost(QHostAddress(ip), quint16(m_port), QIODevice::ReadWrite);
        if (!SocketWait::connected(m_socket, m_connectTimeoutMs, keepGoing)) {
            QLOG_DEBUG() << "SocketOwner::run" << "Connect 57395 failed!" << ip << m_port
                         << m_socket->errorString();
        } else {
            QLOG_DEBUG() << "SocketOwner::run" << "connected " << ip << m_port;
            m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            // A direct connection runs read() in the thread that emits readyRead, the worker,
            // whatever thread this object belongs to.
            connect(m_socket, &QTcpSocket::readyRead, this, &SocketOwner::read, Qt::DirectConnection);
            emit socketConnectSignal();
            sendLoop();
            disconnect(m_socket, &QTcpSocket::readyRead, this, &SocketOwner::read);
        }
        endAttempt();

        // Only the rest of the interval is waited out: an attempt refused after 20 ms pauses about
        // 480 ms, a connection that lasted ten seconds not at all.
        while (keepRunning() && attempt.elapsed() < kMinAttemptIntervalMs)
            pauseUntil(QDeadlineTimer(kMinAttemptIntervalMs - attempt.elapsed(), Qt::PreciseTimer));
    }
    clearQueue();
}

void SocketOwner::sendLoop()
{
    for (;;) {
        // Reading and clearing in one atomic step keeps a request made meanwhile for the next
        // round. It comes ahead of queued messages: once the socket leaves ConnectedState the loop
        // returns, and endAttempt() drops what is left.
        if (m_disconnectRequest.fetchAndStoreAcquire(0)) {
            if (m_socket->state() == QAbstractSocket::ConnectedState) {
                m_socket->disconnectFromHost();
            } else {
                QLOG_DEBUG() << "socketOwner is disconnect";
            }
        }
        // A stop lets the queued messages go out first.
        QByteArray message;
        if (!takeMessage(&message)) {
            if (!keepRunning())
                return;
            if (m_socket->state() != QAbstractSocket::ConnectedState) {
                QLOG_DEBUG() << "SocketOwner::run" << " break socket disconnect" << m_socket->errorString();
                return;
            }
            // Received lines are handled (read()) while the events run;
            // a queued message, a disconnect request or a stop wakes it.
            runEventsUntil(QDeadlineTimer(QDeadlineTimer::Forever), [this] {
                return m_socket->state() != QAbstractSocket::ConnectedState || hasMessage();
            });
            continue;
        }
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            QLOG_DEBUG() << "SocketOwner::run" << " break socket disconnect" << m_socket->errorString();
            return;
        }
        QLOG_TRACE() << "SocketOwner::run" << "write pkt data" << message;
        m_socket->write(message);
        m_socket->flush();
        // flush() hands over what the system takes now; a slow receiver then holds the loop here
        // for at most kWriteWaitMs per message.
        if (m_socket->bytesToWrite() > 0)
            m_socket->waitForBytesWritten(kWriteWaitMs);
    }
}

void SocketOwner::endAttempt()
{
    clearQueue();
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->disconnectFromHost();
    } else {
        QLOG_DEBUG() << "socketOwner is disconnect";
    }
    // A request that came as this connection was ending is spent with it; left set, it would close
    // the next connection at once.
    m_disconnectRequest.storeRelease(0);
    delete m_socket;
    m_socket = nullptr;
}

void SocketOwner::read()
{
    QLOG_TRACE() << "SocketOwner::read" << " currentThreadId" << QThread::currentThreadId();
    if (!m_socket || m_socket->bytesAvailable() <= 0)
        return;
    const QString text = splitLines(m_socket->readAll());
    if (!text.isEmpty())
        emit receCmd(text);
}

// Example: the read '{"a":1}\n{"b":' returns the first line and keeps '{"b":'; a later '2}\n'
// completes it and returns '{"b":2}\n'. Text is decoded per line, so a UTF-8 character split
// between two reads stays whole.
QString SocketOwner::splitLines(const QByteArray &bytes)
{
    QString text;
    auto deliver = [&text](QByteArray line) {
        // Like the toolkit's conversion of a byte array: text up to a zero byte.
        const int zero = line.indexOf('\0');
        if (zero >= 0)
            line.truncate(zero);
        text += QString::fromUtf8(line);
        text += QLatin1Char('\n');
    };
    int pos = 0;
    while (pos < bytes.size()) {
        const int newline = bytes.indexOf('\n', pos);
        const int end = newline < 0 ? bytes.size() : newline;
        const int length = end - pos;
        // The limit is tested before anything is appended, so m_partialLine never exceeds it:
        // 65000 bytes kept plus 1000 new make 66000, over 65536, and the line is skipped up to its
        // newline.
        if (m_discardingLine) {
            m_discardedBytes += length;
        } else if (m_partialLine.size() + length > kMaxLineBytes) {
            QLOG_WARN() << "SocketOwner::read" << "line from" << currentIp() << "longer than" << kMaxLineBytes
                        << "bytes; dropping it";
            m_discardedBytes = m_partialLine.size() + length;
            m_partialLine.clear();
            m_discardingLine = true;
        } else {
            m_partialLine.append(bytes.constData() + pos, length);
            m_tailScanner.feed(bytes.constData() + pos, length);
        }
        if (newline < 0)
            break;
        if (m_discardingLine) {
            QLOG_WARN() << "SocketOwner::read" << "dropped a line of" << m_discardedBytes << "bytes";
            m_discardingLine = false;
            m_discardedBytes = 0;
        } else if (!(m_tailDelivered && m_partialLine.trimmed().isEmpty())) {
            // An empty line goes out as a lone "\n". Held back is only the blank rest of a line
            // already delivered as a tail: '{"a":1}' with "\r\n" in the next read gives one line,
            // not two.
            deliver(m_partialLine);
        }
        m_tailDelivered = false;
        m_partialLine.clear();
        m_tailScanner.reset();
        pos = newline + 1;
    }
    // A receiver may leave out the final "\n": a tail that already holds a
    // whole object is handled now instead of being glued to the next
    // message (which would lose both). White space up to the "\n" that may
    // still follow is no message of its own.
    if (!m_discardingLine && !m_partialLine.isEmpty() && m_tailScanner.closedAlone()) {
        deliver(m_partialLine.trimmed());
        m_partialLine.clear();
        m_tailScanner.reset();
        m_tailDelivered = true;
    }
    return text;
}
