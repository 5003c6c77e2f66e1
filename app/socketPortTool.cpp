/*
 * Keeps the current port number of each receiver service and replaces it when the receiver reports
 * another. Construction and init() both load the defaults, and pausePortJson() then overwrites
 * single entries with values that portFromPeer() accepts. A report changes only the ports it
 * names, so init() has to run before a new receiver's report, or ports of the previous one would
 * remain.
 */
#include "app/socketPortTool.h"

#include "app/ZSingletonTemp.h"

#include "protocol/PeerJson.h"
#include "app/QsLog.h"

#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

socketPortTool::socketPortTool()
{
    // The int members have no initialisers, so they would be indeterminate without this.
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
    // Only a JSON true passes; a missing key, 1 or "true" counts as unchanged.
    if (!object.value(QStringLiteral("hasChanged")).toBool(false))
        return;
    // A missing or non-object "ports" gives an empty object, so the loop below changes nothing.
    const QJsonObject ports = object.value(QStringLiteral("ports")).toObject();

    // The report names each service by its default port.
    const struct {
        int defaultPort;
        int socketPortTool::*field;
    } entries[] = {
        {kDefaultVideoDataPort, &socketPortTool::m_videoDataPort},
        {kDefaultRtspPort, &socketPortTool::m_rtspPort},
        {kDefaultHeartbeatPort, &socketPortTool::m_heartbeatPort},
        {kDefaultRemoteInputPort, &socketPortTool::m_remoteInputPort},
        {kDefaultMirrorStatePort, &socketPortTool::m_mirrorStatePort},
        {kDefaultMessengerPort, &socketPortTool::m_messengerPort},
    };
    for (const auto &entry : entries) {
        // The key stays the default even after a move: with 51060 now at 51061, the next report
        // still uses "51060".
        const QString key = QString::number(entry.defaultPort);
        const QJsonValue value = ports.value(key);
        if (value.isUndefined() || value.isNull())
            continue;
        // Anything but a whole number in 1..65535 (or its decimal text)
        // would only make the later connection fail; keep the port the
        // table has.
        const int port = portFromPeer(value);
        if (port == 0) {
            QLOG_WARN() << "socketPortTool::pausePortJson ignores port" << key << "value"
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
        // 7000.5 gives 0 because its floor is 7000; the range test comes first, so the cast always
        // fits.
        return number >= 1 && number <= 65535 && std::floor(number) == number ? int(number) : 0;
    }
    if (value.isString()) {
        const QString text = value.toString();
        // Five digits hold 65535 and keep toInt() from overflowing; "000080" is refused, "00080"
        // gives 80.
        if (text.isEmpty() || text.size() > 5)
            return 0;
        // toInt() alone would also take a sign or surrounding spaces, as in "+80".
        for (const QChar c : text)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return 0;
        const int number = text.toInt();
        return number >= 1 && number <= 65535 ? number : 0;
    }
    return 0;
}
