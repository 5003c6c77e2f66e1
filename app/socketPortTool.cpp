#include "app/socketPortTool.h"

#include "app/ZSingletonTemp.h"

#include "protocol/PeerJson.h"
#include "app/QsLog.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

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
    QJsonObject object;
    if (!PeerJson::parseObject(report.toUtf8(), &object))
        return;
    if (!object.value(QStringLiteral("hasChanged")).toBool(false))
        return;
    const QJsonObject ports = object.value(QStringLiteral("ports")).toObject();

    const struct {
        const char *key;
        int socketPortTool::*field;
    } entries[] = {
        {"51030", &socketPortTool::m_videoDataPort},   {"51040", &socketPortTool::m_rtspPort},
        {"51060", &socketPortTool::m_heartbeatPort},   {"52020", &socketPortTool::m_remoteInputPort},
        {"52030", &socketPortTool::m_mirrorStatePort}, {"57395", &socketPortTool::m_messengerPort},
    };
    for (const auto &entry : entries) {
        const QJsonValue value = ports.value(QLatin1String(entry.key));
        if (value.isUndefined() || value.isNull())
            continue;
        // Anything but a whole number in 1..65535 (or its decimal text)
        // would only make the later connection fail; keep the port the
        // table has.
        const int port = portFromPeer(value);
        if (port == 0) {
            QLOG_WARN() << "socketPortTool::pausePortJson ignores port" << entry.key << "value"
                        << value.toVariant().toString();
            continue;
        }
        this->*entry.field = port;
    }
}

int socketPortTool::portFromPeer(const QJsonValue &value)
{
    // Checked as sent: a cut to int first would turn 4294967297 into 1.
    if (value.isDouble()) {
        const double number = value.toDouble();
        return number >= 1 && number <= 65535 && std::floor(number) == number ? int(number) : 0;
    }
    if (value.isString()) {
        const QString text = value.toString();
        if (text.isEmpty() || text.size() > 5)
            return 0;
        for (const QChar c : text)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return 0;
        const int number = text.toInt();
        return number >= 1 && number <= 65535 ? number : 0;
    }
    return 0;
}
