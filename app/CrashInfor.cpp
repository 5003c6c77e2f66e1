/*
 * Turns a crash dump into a text report, puts it into the crash log and posts it as a web form.
 * Formatting and stack resolving feed one report string, which goes to the log first and to the
 * network second, so a dead server cannot cost the local copy. The upload is asynchronous: posting
 * resets the result flags, the finished slot sets them, and the wait runs a local event loop
 * between the two. Any identity override has to be set before the report is written.
 */
#include "app/CrashInfor.h"

#include "app/QsLog.h"
#include "platform/PrivateFile.h"
#include "protocol/PeerJson.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>

namespace {

// The fixed version text of every report.
const char *const kReportVersion = "V2.1.0314";
const char *const kReportPath = "/log.php";
constexpr qint64 kMaxAnswerBytes = 64 * 1024;

// Pads to at least eight upper-case digits but never cuts: 11 gives "0000000B", while the 64-bit
// address 0x7F1234567890 keeps all twelve digits.
QString hex8(quint64 value)
{
    return QString::number(value, 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

QString firstMacAddress()
{
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        const QString mac = iface.hardwareAddress();
        if (!mac.isEmpty() && mac != QLatin1String("00:00:00:00:00:00"))
            return mac;
    }
    return QStringLiteral("UNKNOWN MAC");
}

// Searches separately from the MAC lookup, so the two values can come from different interfaces,
// for example when the first active one has no IPv4 address. Empty when no interface fits.
QString firstIpAddress()
{
    for (const QNetworkInterface &iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : iface.addressEntries()) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return QString();
}

} // namespace

CrashInfor::CrashInfor(const QUrl &url, QObject *parent)
    : QObject(parent), postUrl(url), m_macAddress(firstMacAddress()), m_ipAddress(firstIpAddress())
{
}

CrashInfor::~CrashInfor()
{
    // The manager is created without a parent, so it has to be freed here; deleting null is
    // harmless when nothing was ever posted.
    delete reportManager;
}

QUrl CrashInfor::postUrlFromSettings(const QString &dataFolder)
{
    QSettings settings(dataFolder + QStringLiteral("/vexocast.ini"), QSettings::IniFormat);
    QString server = settings.value(QStringLiteral("crash/ReportServer")).toString().trimmed();
    if (server.isEmpty())
        return QUrl();
    if (!server.contains(QLatin1String("://")))
        server.prepend(QStringLiteral("http://"));
    QUrl url(server, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        QLOG_WARN() << "CrashInfor: crash/ReportServer is not an http(s) address:" << server;
        return QUrl();
    }
    // Whatever path, query, fragment or login the setting carries is dropped, so that the setting
    // chooses just scheme, host and port.
    url.setPath(QString::fromLatin1(kReportPath));
    url.setQuery(QString());
    url.setFragment(QString());
    url.setUserInfo(QString());
    return url;
}

void CrashInfor::setIdentity(const QString &macAddress, const QString &ipAddress)
{
    m_macAddress = macAddress;
    m_ipAddress = ipAddress;
}

CrashExceptionTexts CrashInfor::formatExceptionTexts(const platform::CrashDump &dump)
{
    CrashExceptionTexts texts;
    // The casts to 32 bits keep negative values at eight digits: a signal code of -6 becomes
    // "FFFFFFFA" instead of sixteen digits.
    texts.code = hex8(quint32(dump.signalNumber));
    texts.address = hex8(dump.instructionAddress);
    texts.flags = hex8(quint32(dump.signalCode));
    return texts;
}

QVector<CrashStackFrame> CrashInfor::walkStack(const platform::CrashDump &dump)
{
    QVector<CrashStackFrame> frames;
    for (const platform::CrashFrameInfo &info : platform::resolveCrashFrames(dump)) {
        CrashStackFrame frame;
        frame.module = info.module;
        frame.symbol = info.symbol;
        frame.file = info.file;
        frame.line = info.line;
        frames.append(frame);
    }
    return frames;
}

QString CrashInfor::buildReportText(const CrashExceptionTexts &texts, const QVector<CrashStackFrame> &frames)
{
    const QString crlf = QStringLiteral("\r\n");
    QString report = QStringLiteral("ErrorCode:") + texts.code + crlf + QStringLiteral("Address:")
                     + texts.address + crlf + QStringLiteral("Flags:") + texts.flags + crlf
                     + QStringLiteral("Version:") + QString::fromLatin1(kReportVersion) + crlf
                     + QStringLiteral("CallStack:") + crlf;
    const int count = qMin(frames.size(), kMaxFrameLines);
    for (int i = 0; i < count; ++i) {
        const CrashStackFrame &f = frames[i];
        // A frame with symbol "main", module "app", file "main.cpp" and line "12" gives
        // "main():[app](File:main.cpp@Line12)".
        report += f.symbol + QStringLiteral("():[") + f.module + QStringLiteral("](File:") + f.file
                  + QStringLiteral("@Line") + f.line + QStringLiteral(")") + crlf;
    }
    return report;
}

QByteArray CrashInfor::buildUploadBody(const QString &macAddress, const QString &ipAddress,
                                       const QString &deviceName, const QString &logCode,
                                       const QString &logMessage)
{
    const QPair<const char *, QString> fields[] = {
        {"tv_mac_address", macAddress}, {"tv_ip_address", ipAddress},
        {"tv_device_name", deviceName}, {"tv_check_table", QStringLiteral("1")},
        {"log_code", logCode},          {"log_message", logMessage},
    };
    QByteArray body;
    for (const auto &field : fields) {
        if (!body.isEmpty())
            body += '&';
        body += field.first;
        body += '=';
        // The value is encoded, the field name is not, as the names above need no escaping. "a+b
        // c" becomes "a%2Bb%20c", and the report's line ends become "%0D%0A", so no value can
        // break up the form.
        body += QUrl::toPercentEncoding(field.second);
    }
    return body;
}

bool CrashInfor::writeCrashLog(const platform::CrashDump &dump, const QString &report)
{
    if (dump.crashLogPath.isEmpty()) {
        QLOG_ERROR() << "CrashInfor::writeCrashReport: the dump names no crash log";
        return false;
    }
    QDir().mkpath(QFileInfo(dump.crashLogPath).absolutePath());
    // Done before the open below, which would otherwise create a missing file with default
    // permissions.
    platform::createOwnerOnlyFile(dump.crashLogPath);
    QFile file(dump.crashLogPath);
    // ReadWrite keeps the existing content; WriteOnly alone would empty the file and lose the
    // earlier reports.
    if (!file.open(QIODevice::ReadWrite)) {
        QLOG_ERROR() << "CrashInfor::writeCrashReport: cannot open" << dump.crashLogPath << file.errorString();
        return false;
    }
    // The handler appended a raw copy of this report at the recorded offset;
    // the resolved one takes its place. Reports before it stay.
    qint64 at = file.size();
    // In a log of 5000 bytes an offset of 4200 cuts the file there and writes the report in that
    // place. An offset of -1 or 6000 does not fit the file, so the report is appended at 5000.
    if (dump.crashLogOffset >= 0 && dump.crashLogOffset <= file.size())
        at = dump.crashLogOffset;
    if (!file.resize(at) || !file.seek(at)) {
        QLOG_ERROR() << "CrashInfor::writeCrashReport: cannot rewrite" << dump.crashLogPath << file.errorString();
        return false;
    }
    const QByteArray bytes = report.toUtf8();
    return file.write(bytes) == bytes.size();
}

void CrashInfor::writeCrashReport(const platform::CrashDump &dump)
{
    const CrashExceptionTexts texts = formatExceptionTexts(dump);
    const QVector<CrashStackFrame> frames = walkStack(dump);
    const QString report = buildReportText(texts, frames);
    if (writeCrashLog(dump, report)) {
        QLOG_INFO() << "CrashInfor::writeCrashReport: crash log" << dump.crashLogPath;
    }
    // Posted even if the log could not be written, so that one of the two copies can still get
    // through.
    postCrashMessage(QStringLiteral("101"), report);
    waitForUpload();
}

void CrashInfor::postCrashMessage(const QString &logCode, const QString &logMessage)
{
    // Cleared before the address check, so a call that uploads nothing does not leave the result
    // of an earlier one standing.
    m_uploadFinished = false;
    m_uploadAccepted = false;
    if (!postUrl.isValid() || postUrl.isEmpty()) {
        QLOG_INFO() << "CrashInfor::postCrashMessage: no report server set (crash/ReportServer); not uploaded";
        return;
    }
    // Created on first use and kept, so the finished signal is connected once and the slot runs
    // once for each reply.
    if (!reportManager) {
        reportManager = new QNetworkAccessManager();
        connect(reportManager, &QNetworkAccessManager::finished, this, &CrashInfor::sendCrashMessage_Finish);
    }
    QNetworkRequest request(postUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    const QByteArray body = buildUploadBody(m_macAddress, m_ipAddress, QHostInfo::localHostName(), logCode, logMessage);
    reportReply = reportManager->post(request, body);
    QLOG_DEBUG() << "carsh message:" << logMessage;
}

void CrashInfor::waitForUpload()
{
    // Without a pending reply, as when no server is set, no uploadDone would come and the loop
    // would just sit out the full wait.
    if (!reportReply || m_uploadFinished)
        return;
    // The network classes need a running event loop to make progress. The loop is also the timer's
    // context, so a timer still pending when this method returns is dropped with it.
    QEventLoop loop;
    connect(this, &CrashInfor::uploadDone, &loop, &QEventLoop::quit);
    QTimer::singleShot(m_uploadWaitMs, &loop, &QEventLoop::quit);
    loop.exec();
    if (!m_uploadFinished && reportReply) {
        QLOG_WARN() << "CrashInfor: no answer from" << postUrl.toString() << "within" << m_uploadWaitMs << "ms";
        // Aborting also raises the finished signal, so the slot below still does the clean-up and
        // logs the upload as failed.
        reportReply->abort();
    }
}

void CrashInfor::sendCrashMessage_Finish(QNetworkReply *reply)
{
    qDebug() << "sendCrashMessage_Finish";
    if (reply == reportReply)
        reportReply = nullptr;
    // Finished means ended, with or without success; acceptance is recorded separately and stays
    // false on a network error or an answer that is not a JSON object.
    m_uploadFinished = true;
    if (reply->error() == QNetworkReply::NoError) {
        const QByteArray answer = reply->read(kMaxAnswerBytes);
        qDebug() << answer;
        QJsonObject json;
        if (PeerJson::parseObject(answer, &json)) {
            m_uploadAccepted = json.value(QStringLiteral("status")) == QLatin1String("OK");
            qDebug() << (m_uploadAccepted ? " result status OK" : " result status error");
        }
        QLOG_INFO() << "CrashInfor: report uploaded, accepted:" << m_uploadAccepted;
    } else {
        QLOG_WARN() << "CrashInfor: upload failed:" << reply->errorString();
    }
    // The reply is still emitting the signal that led here, so it must not be deleted directly.
    // The flags are already set when uploadDone ends the wait.
    reply->deleteLater();
    emit uploadDone();
}
