#include "connect/PinCode.h"

#include "protocol/Ipv4Address.h"
#include "protocol/PeerJson.h"
#include "app/QsLog.h"
#include "app/SettingsFiles.h"

#include <QDebug>
#include <QHostAddress>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

const char PinCode::kUrlSettingKey[] = "PinCode/LookupUrl";
// ".invalid" never resolves: no lookup leaves the PC until the endpoint is set.
const char PinCode::kDefaultUrl[] = "http://pin-lookup.invalid/auth.php";

namespace {

const char kTooLargeProperty[] = "pinCodeReplyTooLarge";

QString firstIpv4Address()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.ip().toString();
        }
        break;
    }
    return QString();
}

QString toCode(quint32 number, int bitsPerDigit)
{
    static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz{}";
    const quint32 mask = (1u << bitsPerDigit) - 1;
    QString code;
    while (number != 0) {
        code.prepend(QLatin1Char(kDigits[number & mask]));
        number >>= bitsPerDigit;
    }
    while (code.size() < 7)
        code.prepend(QLatin1Char('0'));
    return code;
}

} // namespace

QString PinCode::configuredUrl()
{
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    const QString url = settings.value(QLatin1String(kUrlSettingKey)).toString().trimmed();
    return url.isEmpty() ? QString::fromLatin1(kDefaultUrl) : url;
}

PinCode::PinCode(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
    , m_lookupTimer(new QTimer(this))
    , m_checkTimer(new QTimer(this))
    , m_url(configuredUrl())
{
    connect(m_manager, &QNetworkAccessManager::finished, this, &PinCode::checkFinish);
    m_lookupTimer->setTimerType(Qt::PreciseTimer);
    m_checkTimer->setTimerType(Qt::PreciseTimer);
    m_lookupTimer->setSingleShot(true);
    connect(m_lookupTimer, &QTimer::timeout, this, &PinCode::AbortPost);
    m_checkTimer->setSingleShot(true);
    connect(m_checkTimer, &QTimer::timeout, this, [this] { finishCheck(StatusReceiverSilent); });
    qDebug() << "V4 IP Address:" << firstIpv4Address();
}

PinCode::~PinCode()
{
    // The manager and its replies go with this object; no status is
    // reported while it is being torn down.
    m_manager->disconnect(this);
}

void PinCode::setTimeouts(int lookupMs, int checkMs)
{
    m_lookupTimeoutMs = lookupMs;
    m_checkTimeoutMs = checkMs;
}

void PinCode::resetUrl()
{
    m_url = configuredUrl();
}

QString PinCode::getIpAddress() const
{
    return m_pinCode.isEmpty() ? QString() : m_ipAddress;
}

void PinCode::checkPinCode(const QString &pin)
{
    emit pincode_status(StatusLookupSent);
    m_pinCode = pin;

    QNetworkRequest request(QUrl(m_url, QUrl::TolerantMode));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QByteArray body = QByteArrayLiteral("tv_pin_code=") + QUrl::toPercentEncoding(pin);

    if (m_pending && m_reply)
        m_reply->abort(); // its completion reports -1
    QNetworkReply *reply = m_manager->post(request, body);
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64 total) {
        if (received > kMaxReplyBytes || total > kMaxReplyBytes) {
            reply->setProperty(kTooLargeProperty, true);
            reply->abort();
        }
    });
    m_reply = reply;
    m_pending = true;
    m_lookupTimer->start(m_lookupTimeoutMs);
    debugLog("start check pin code");
}

void PinCode::AbortPost()
{
    debugLog("time out!");
    if (m_pending && m_reply)
        m_reply->abort();
    m_lookupTimer->stop();
}

void PinCode::checkFinish(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_reply) {
        // A lookup replaced by a newer one: it was aborted.
        emit pincode_status(StatusLookupFailed);
        return;
    }
    m_lookupTimer->stop();
    m_pending = false;
    m_reply = nullptr;

    if (reply->property(kTooLargeProperty).toBool()) {
        QLOG_WARN() << "PinCode::checkFinish" << "lookup reply larger than" << kMaxReplyBytes << "bytes";
        emit pincode_status(StatusBadReply);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        QLOG_INFO() << "PinCode::checkFinish" << "lookup failed:" << reply->errorString();
        emit pincode_status(StatusLookupFailed);
        return;
    }
    const QByteArray body = reply->readAll();
    QJsonObject object;
    QString error;
    const bool isObject = PeerJson::parseObject(body, &object, &error);
    QString ip = object.value(QStringLiteral("ipAddress")).toString();
    ip.remove(QLatin1Char('"'));
    const bool ok = isObject && object.value(QStringLiteral("status")).toString() == QLatin1String("OK")
                    && !ip.isEmpty();
    if (!ok) {
        QLOG_INFO() << "PinCode::checkFinish" << "lookup reply refused:" << body.size() << "bytes,"
                    << (isObject ? QStringLiteral("no match") : error);
        emit pincode_status(StatusBadReply);
        return;
    }
    // The address comes from outside: only a dotted quad is connected to
    // ("127.0.0.010" is no octal 8, "127.1" no short form).
    if (!Ipv4Address::isDottedQuad(ip)) {
        QLOG_WARN() << "PinCode::checkFinish" << "lookup reply holds no address:" << ip.left(64);
        emit pincode_status(StatusBadReply);
        return;
    }
    qDebug() << "ip is :::::" << ip;
    m_ipAddress = ip;
    doWork();
}

void PinCode::doWork()
{
    qDebug() << "start check..." << m_ipAddress;
    if (m_checkSocket) {
        m_checkSocket->disconnect(this);
        m_checkSocket->abort();
        m_checkSocket->deleteLater();
    }
    QTcpSocket *socket = new QTcpSocket(this);
    m_checkSocket = socket;
    connect(socket, &QTcpSocket::connected, this, [this] { finishCheck(StatusReceiverAnswers); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this] { finishCheck(StatusReceiverSilent); });
    m_checkTimer->start(m_checkTimeoutMs);
    socket->connectToHost(QHostAddress(m_ipAddress), m_commandPort, QIODevice::ReadWrite);
}

void PinCode::finishCheck(int status)
{
    if (!m_checkSocket)
        return;
    m_checkTimer->stop();
    QTcpSocket *socket = m_checkSocket;
    m_checkSocket = nullptr;
    socket->disconnect(this);
    if (status == StatusReceiverAnswers) {
        qDebug() << "start send pincode...";
    } else {
        QLOG_INFO() << "PinCode::doWork" << "no connection to" << m_ipAddress << m_commandPort
                    << socket->errorString();
    }
    socket->abort();
    socket->deleteLater();
    emit pincode_status(status);
}

quint64 PinCode::ipToNumber(const QString &ip)
{
    quint64 value = 0;
    const QStringList parts = ip.split(QLatin1Char('.'));
    for (const QString &part : parts)
        value = value * 256 + (quint64(part.toLongLong()) & 0xFF);
    return value;
}

QString PinCode::numberToIp(quint64 number)
{
    QString hex = QString::number(number, 16);
    if (hex.size() < 8)
        hex.prepend(QLatin1Char('0'));
    QString ip;
    for (int i = 0; i < hex.size(); i += 2)
        ip += QString::number(hex.mid(i, 2).toInt(nullptr, 16)) + QLatin1Char('.');
    ip.chop(1);
    return ip;
}

QString PinCode::toHexCode(quint32 number)
{
    return toCode(number, 4);
}

QString PinCode::toBase32Code(quint32 number)
{
    return toCode(number, 5);
}

quint64 PinCode::codeToNumber(const QString &code)
{
    quint64 value = 0;
    for (const QChar c : code) {
        const ushort u = c.unicode();
        qint64 digit;
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (u >= 'A' && u <= 'Z')
            digit = u - 'A' + 10;
        else
            digit = qint64(u) - 48;
        value = (value << 5) | quint64(digit);
    }
    return value;
}
