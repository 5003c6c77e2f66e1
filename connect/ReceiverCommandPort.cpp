#include "connect/ReceiverCommandPort.h"

#include "app/QsLog.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTextCodec>
#include <QTimer>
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

ReceiverCommandPort::Wake ReceiverCommandPort::waitForEvent(int timeoutMs)
{
    if (isCancelled())
        return Wake::Cancelled;
    if (timeoutMs <= 0)
        return Wake::Deadline;
    QEventLoop loop;
    Wake wake = Wake::Event;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        wake = Wake::Deadline;
        loop.quit();
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (isCancelled()) {
            wake = Wake::Cancelled;
            loop.quit();
        }
    });
    QObject::connect(m_socket, &QTcpSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(m_socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(m_socket, &QTcpSocket::bytesWritten, &loop, &QEventLoop::quit);
    QObject::connect(m_socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(m_socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    poll.start(kCancelPollMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return wake;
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
    QElapsedTimer clock;
    clock.start();
    while (m_socket->state() != QAbstractSocket::ConnectedState) {
        if (m_socket->state() == QAbstractSocket::UnconnectedState) {
            m_error = m_socket->errorString();
            close();
            return false;
        }
        const Wake wake = waitForEvent(timeoutMs - int(clock.elapsed()));
        if (wake == Wake::Cancelled) {
            m_error = QStringLiteral("cancelled");
            close();
            return false;
        }
        if (wake == Wake::Deadline && m_socket->state() != QAbstractSocket::ConnectedState) {
            m_error = QStringLiteral("no connection within %1 ms").arg(timeoutMs);
            close();
            return false;
        }
    }
    return true;
}

namespace {

// Where a reply that starts as a JSON object or array ends: true once the
// outermost bracket has closed. Text that is no such value is never
// complete by this test.
bool jsonValueClosed(const QByteArray &bytes, bool *jsonShaped)
{
    int i = 0;
    while (i < bytes.size() && (bytes.at(i) == ' ' || bytes.at(i) == '\r' || bytes.at(i) == '\n' || bytes.at(i) == '\t'))
        ++i;
    *jsonShaped = i < bytes.size() && (bytes.at(i) == '{' || bytes.at(i) == '[');
    if (!*jsonShaped)
        return false;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            ++depth;
        else if ((c == '}' || c == ']') && --depth == 0)
            return true;
    }
    return false;
}

} // namespace

bool ReceiverCommandPort::replyLooksComplete(const QByteArray &bytes, ReplyKind kind) const
{
    if (bytes.contains('\0'))
        return true;
    bool jsonShaped = false;
    return kind == ReplyKind::Json && jsonValueClosed(bytes, &jsonShaped);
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
    const QByteArray command = request.left(request.indexOf('\r'));
    if (m_socket->bytesAvailable() > 0) {
        const QByteArray stale = m_socket->readAll();
        QLOG_DEBUG() << "ReceiverCommandPort drops" << stale.size() << "late bytes before" << QString::fromLatin1(command);
    }
    m_socket->write(request);
    m_socket->flush();

    QElapsedTimer clock;
    clock.start();
    QByteArray reply;
    for (;;) {
        if (m_socket->bytesAvailable() > 0) {
            reply += m_socket->readAll();
            if (reply.size() > kMaxReplyBytes) {
                QLOG_WARN() << "ReceiverCommandPort: reply to" << QString::fromLatin1(command) << "from" << m_host
                            << "exceeds" << kMaxReplyBytes << "bytes; dropped";
                result = ReplyStatus::Oversized;
                close();
                return QString();
            }
        }
        if (!reply.isEmpty() && replyLooksComplete(reply, kind)) {
            result = ReplyStatus::Complete;
            break;
        }
        if (m_socket->state() != QAbstractSocket::ConnectedState) {
            result = ReplyStatus::PeerClosed;
            break;
        }
        const int remaining = timeoutMs - int(clock.elapsed());
        if (remaining <= 0) {
            result = ReplyStatus::TimedOut;
            break;
        }
        // Text has no end marker: once bytes came, a short quiet spell ends it.
        bool jsonShaped = false;
        jsonValueClosed(reply, &jsonShaped);
        const bool idleEnds = !reply.isEmpty() && !(kind == ReplyKind::Json && jsonShaped);
        const int wait = idleEnds ? qMin(remaining, m_idleGapMs) : remaining;
        const Wake wake = waitForEvent(wait);
        if (wake == Wake::Cancelled) {
            result = ReplyStatus::Cancelled;
            close();
            return QString();
        }
        if (wake == Wake::Deadline && idleEnds && m_socket->bytesAvailable() == 0) {
            result = ReplyStatus::Complete;
            break;
        }
    }
    if (result == ReplyStatus::TimedOut && !reply.isEmpty()) {
        QLOG_DEBUG() << "ReceiverCommandPort: reply to" << QString::fromLatin1(command) << "incomplete after"
                     << timeoutMs << "ms," << reply.size() << "bytes";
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
    m_socket->flush();
    QElapsedTimer clock;
    clock.start();
    while (m_socket->bytesToWrite() > 0) {
        if (!isConnected())
            return false;
        const Wake wake = waitForEvent(timeoutMs - int(clock.elapsed()));
        if (wake == Wake::Cancelled) {
            close();
            return false;
        }
        if (wake == Wake::Deadline && m_socket->bytesToWrite() > 0) {
            m_error = QStringLiteral("not sent within %1 ms").arg(timeoutMs);
            return false;
        }
    }
    return isConnected();
}

bool ReceiverCommandPort::idle(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (isConnected()) {
        if (m_socket->bytesAvailable() > 0)
            m_socket->readAll();
        const Wake wake = waitForEvent(timeoutMs - int(clock.elapsed()));
        if (wake == Wake::Cancelled) {
            close();
            return false;
        }
        if (wake == Wake::Deadline)
            return isConnected();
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
    QTextCodec *codec = QTextCodec::codecForLocale();
    return codec->fromUnicode(QStringLiteral("CHECKPASSWORD\r\n") + password + QStringLiteral("\r\n\r\n"));
}

QByteArray ReceiverCommandPort::clientNameCheckRequest(const QString &clientName)
{
    // The name is one line of the request: line breaks in it would add lines.
    QString name = clientName;
    name.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return latin1Request(QStringLiteral("CHECKPASSWORD\r\n") + name + QStringLiteral("\r\n"));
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
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return info;
    info.isObject = true;
    const QVariantMap map = document.object().toVariantMap();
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
