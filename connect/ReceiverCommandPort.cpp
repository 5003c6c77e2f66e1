#include "connect/ReceiverCommandPort.h"

#include "app/QsLog.h"
#include "protocol/SocketWait.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTextCodec>
#include <QVariantMap>

ReceiverCommandPort::ReceiverCommandPort(const QString &host, quint16 port, const QAtomicInt *cancelFlag)
    : m_host(host)
    , m_port(port)
    , m_cancel(cancelFlag)
{
}

ReceiverCommandPort::~ReceiverCommandPort()
{
    close();
}

bool ReceiverCommandPort::isCancelled() const
{
    return m_cancel && m_cancel->loadAcquire() != 0;
}

bool ReceiverCommandPort::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void ReceiverCommandPort::close()
{
    if (!m_socket)
        return;
    m_socket->abort();
    delete m_socket;
    m_socket = nullptr;
}

bool ReceiverCommandPort::connectToReceiver(int timeoutMs)
{
    close();
    m_error.clear();
    const QHostAddress address(m_host);
    if (address.isNull()) {
        m_error = QStringLiteral("not an address: ") + m_host;
        return false;
    }
    m_socket = new QTcpSocket;
    m_socket->setReadBufferSize(kMaxReplyBytes + 1);
    m_socket->connectToHost(address, m_port, QIODevice::ReadWrite);
    if (SocketWait::connected(m_socket, timeoutMs, [this] { return !isCancelled(); }))
        return true;
    if (isCancelled())
        m_error = QStringLiteral("cancelled");
    else if (m_socket->state() == QAbstractSocket::UnconnectedState)
        m_error = m_socket->errorString();
    else
        m_error = QStringLiteral("no connection within %1 ms").arg(timeoutMs);
    close();
    return false;
}

QString ReceiverCommandPort::exchange(const QByteArray &request, int timeoutMs, ReplyKind kind,
                                      ReplyStatus *status)
{
    ReplyStatus ignored;
    ReplyStatus &result = status ? *status : ignored;
    if (isCancelled()) {
        result = ReplyStatus::Cancelled;
        close();
        return QString();
    }
    if (!isConnected()) {
        result = ReplyStatus::NotConnected;
        return QString();
    }
    const QString command = QString::fromLatin1(request.left(request.indexOf('\r')));
    // Whatever came in since the last reply was read (a reply that came
    // after its time-out, or the rest of one) answers no request of ours.
    if (const qint64 stale = SocketWait::dropStale(m_socket)) {
        QLOG_DEBUG() << "ReceiverCommandPort drops" << stale << "late bytes before" << command;
    }
    if (!isConnected()) {
        result = ReplyStatus::PeerClosed;
        return QString();
    }
    m_socket->write(request);
    m_socket->flush();

    const QDeadlineTimer deadline(qMax(0, timeoutMs), Qt::PreciseTimer);
    const auto keepGoing = [this] { return !isCancelled(); };
    QByteArray reply;
    PeerJson::ObjectScanner object(true);
    QElapsedTimer sinceBytes;
    for (;;) {
        if (m_socket->bytesAvailable() > 0) {
            const QByteArray more = m_socket->readAll();
            reply += more;
            object.feed(more);
            sinceBytes.start();
            if (reply.size() > kMaxReplyBytes) {
                QLOG_WARN() << "ReceiverCommandPort: reply to" << command << "from" << m_host << "exceeds"
                            << kMaxReplyBytes << "bytes; dropped";
                result = ReplyStatus::Oversized;
                close();
                return QString();
            }
        }
        if (replyComplete(reply, kind, object, sinceBytes)) {
            result = ReplyStatus::Complete;
            break;
        }
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            result = ReplyStatus::PeerClosed;
            break;
        }
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0) {
            result = ReplyStatus::TimedOut;
            break;
        }
        // Text without an end mark ends after a quiet spell; the other kinds
        // wait for their mark or the deadline.
        qint64 wait = remaining;
        if (kind == ReplyKind::Text && !reply.isEmpty())
            wait = qBound<qint64>(0, m_idleGapMs - sinceBytes.elapsed(), remaining);
        else if (kind == ReplyKind::PasswordCheck && !reply.isEmpty() && !mayBecomeAcceptance(reply))
            wait = qBound<qint64>(0, kPasswordQuietGapMs - sinceBytes.elapsed(), remaining);
        SocketWait::readyRead(m_socket, int(wait), keepGoing);
        if (isCancelled()) {
            result = ReplyStatus::Cancelled;
            close();
            return QString();
        }
    }
    if (result == ReplyStatus::TimedOut && !reply.isEmpty()) {
        QLOG_DEBUG() << "ReceiverCommandPort: reply to" << command << "incomplete after" << timeoutMs << "ms,"
                     << reply.size() << "bytes";
    }
    // A JSON reply is read from its first brace to its close: bytes before
    // it, or after it (a doubled reply), answer no request of ours.
    if (kind == ReplyKind::Json && object.start() >= 0) {
        const int zero = reply.indexOf('\0');
        if (zero < 0 || zero > object.start())
            reply = reply.mid(object.start(), object.closed() ? object.end() - object.start() : -1);
    }
    return replyText(reply);
}

bool ReceiverCommandPort::send(const QByteArray &message, int timeoutMs)
{
    if (!isConnected())
        return false;
    // Such messages are a few lines each: no Nagle delay before they leave.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->write(message);
    const QDeadlineTimer deadline(qMax(0, timeoutMs), Qt::PreciseTimer);
    while (m_socket->bytesToWrite() > 0) {
        if (isCancelled()) {
            close();
            return false;
        }
        if (!isConnected())
            return false;
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0) {
            m_error = QStringLiteral("not sent within %1 ms").arg(timeoutMs);
            return false;
        }
        m_socket->waitForBytesWritten(int(qMin<qint64>(remaining, SocketWait::kSliceMs)));
    }
    return isConnected();
}

bool ReceiverCommandPort::idle(int timeoutMs)
{
    const QDeadlineTimer deadline(qMax(0, timeoutMs), Qt::PreciseTimer);
    const auto keepGoing = [this] { return !isCancelled(); };
    while (isConnected()) {
        SocketWait::dropStale(m_socket);
        if (isCancelled()) {
            close();
            return false;
        }
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0)
            return isConnected();
        SocketWait::readyRead(m_socket, int(remaining), keepGoing);
    }
    return false;
}

bool ReceiverCommandPort::replyComplete(const QByteArray &reply, ReplyKind kind,
                                        const PeerJson::ObjectScanner &object, const QElapsedTimer &sinceBytes) const
{
    if (reply.isEmpty())
        return false;
    if (reply.contains('\0'))
        return true; // the reply text ends at its first zero byte
    switch (kind) {
    case ReplyKind::Json:
        return object.closed();
    case ReplyKind::PasswordCheck:
        // A refusal has no end mark. It is decided once the text can no
        // longer become an acceptance: it ends in no beginning of "success"
        // (an acceptance in pieces, "login su" + "ccess", is waited for) and
        // the receiver has been quiet for a short spell.
        if (isPasswordAccepted(QString::fromUtf8(reply)))
            return true;
        return !mayBecomeAcceptance(reply) && sinceBytes.isValid() && sinceBytes.elapsed() >= kPasswordQuietGapMs
            && m_socket->bytesAvailable() == 0;
    case ReplyKind::Text:
        return sinceBytes.isValid() && sinceBytes.elapsed() >= m_idleGapMs && m_socket->bytesAvailable() == 0;
    }
    return false;
}

bool ReceiverCommandPort::mayBecomeAcceptance(const QByteArray &reply)
{
    static const QByteArray accepted = QByteArrayLiteral("success");
    for (int length = qMin(reply.size(), accepted.size() - 1); length > 0; --length) {
        if (reply.endsWith(accepted.left(length)))
            return true;
    }
    return false;
}

QString ReceiverCommandPort::replyText(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero >= 0 ? bytes.left(zero) : bytes);
}

QByteArray ReceiverCommandPort::latin1Request(const QString &text)
{
    QByteArray bytes = text.toLatin1();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return bytes;
}

QByteArray ReceiverCommandPort::passwordCheckRequest(const QString &password)
{
    // The password is one line of the request: line breaks in it (a pasted
    // or command-line code) would add request lines.
    QString oneLine = password;
    oneLine.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    QTextCodec *codec = QTextCodec::codecForLocale();
    return codec->fromUnicode(QStringLiteral("CHECKPASSWORD\r\n") + oneLine + QStringLiteral("\r\n\r\n"));
}

QByteArray ReceiverCommandPort::clientNameCheckRequest(const QString &clientName)
{
    // The name is one line of the request: line breaks in it would add lines.
    QString name = clientName;
    name.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return latin1Request(QStringLiteral("CHECKPASSWORD\r\n") + name + QStringLiteral("\r\n"));
}

QByteArray ReceiverCommandPort::goodbyeRequest(const QString &clientName)
{
    // Plain concatenation: with chained arg() calls a "%1" in the name would
    // itself be filled by the next call.
    QString name = clientName;
    name.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QChar(0));
    return QByteArrayLiteral("sayByebye\r\n") + name.toUtf8() + QByteArrayLiteral("\r\n2\r\n\r\n");
}

QByteArray ReceiverCommandPort::passwordConfigRequest()
{
    return QByteArrayLiteral("GETPASSWORDCONFIG\r\nzelmor\r\n\r\n");
}

QByteArray ReceiverCommandPort::serverInfoRequest()
{
    return QByteArrayLiteral("getServerInfo\r\n1\r\n\r\n");
}

QByteArray ReceiverCommandPort::listenedPortRequest()
{
    return QByteArrayLiteral("getListenedPort \r\n1\r\n\r\n");
}

ReceiverCommandPort::ServerInfo ReceiverCommandPort::parseServerInfo(const QString &reply)
{
    ServerInfo info;
    QJsonObject object;
    if (!PeerJson::parseObject(reply.toUtf8(), &object))
        return info;
    info.isObject = true;
    const QVariantMap map = object.toVariantMap();
    auto text = [&map](const char *key) {
        return map.value(QLatin1String(key)).toString().remove(QLatin1Char('"'));
    };
    info.hasProductType = map.contains(QStringLiteral("productType"));
    if (info.hasProductType)
        info.productType = text("productType");
    if (map.contains(QStringLiteral("name")) && map.contains(QStringLiteral("feature"))) {
        info.describesReceiver = true;
        info.name = text("name");
        info.feature = text("feature");
    }
    return info;
}
