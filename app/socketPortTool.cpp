#include "app/socketPortTool.h"

#include "app/ZSingletonTemp.h"

#include "app/QsLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVariantMap>

socketPortTool::socketPortTool()
{
    init();
}

socketPortTool *socketPortTool::getInstance()
{
    return ZSingletonTemp<socketPortTool>::instance();
}

void socketPortTool::init()
{
    m_videoDataPort = kDefaultVideoDataPort;
    m_rtspPort = kDefaultRtspPort;
    m_heartbeatPort = kDefaultHeartbeatPort;
    m_remoteInputPort = kDefaultRemoteInputPort;
    m_mirrorStatePort = kDefaultMirrorStatePort;
    m_messengerPort = kDefaultMessengerPort;
    m_seventhPort = kDefaultSeventhPort;
}

void socketPortTool::pausePortJson(const QString &report)
{
    QLOG_DEBUG() << "socketPortTool::pausePortJson" << " content " << report;
    if (report.isEmpty())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(report.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject object = document.object();
    if (!object.value(QStringLiteral("hasChanged")).toBool(false))
        return;
    const QVariantMap ports = object.value(QStringLiteral("ports")).toObject().toVariantMap();

    const struct {
        const char *key;
        int socketPortTool::*field;
    } entries[] = {
        {"51030", &socketPortTool::m_videoDataPort},   {"51040", &socketPortTool::m_rtspPort},
        {"51060", &socketPortTool::m_heartbeatPort},   {"52020", &socketPortTool::m_remoteInputPort},
        {"52030", &socketPortTool::m_mirrorStatePort}, {"57395", &socketPortTool::m_messengerPort},
    };
    for (const auto &entry : entries) {
        const QVariant value = ports.value(QLatin1String(entry.key));
        if (!value.isValid() || value.isNull())
            continue;
        bool ok = false;
        const int port = value.toInt(&ok);
        // A port outside 1..65535 (or no number at all) would only make the
        // later connection fail; keep the port the table has.
        if (!ok || port < 1 || port > 65535) {
            QLOG_WARN() << "socketPortTool::pausePortJson ignores port" << entry.key << "value"
                        << value.toString();
            continue;
        }
        this->*entry.field = port;
    }
}
