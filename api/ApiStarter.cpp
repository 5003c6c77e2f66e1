/*
 * Builds the listening server and the request handlers behind it from one port number, and takes
 * them down again. The handlers come first because the server gets a plain pointer to them, and
 * they in turn pass commands to the ApiController singleton.
 */
#include "api/ApiStarter.h"

#include "api/ApiController.h"
#include "api/ApiMessageHandlers.h"
#include "api/ZelmorTCPServer.h"
#include "app/QsLog.h"
#include "app/SettingsFiles.h"

#include <QSettings>

ApiStarter::ApiStarter() = default;

ApiStarter::~ApiStarter()
{
    if (!m_server)
        return;
    // The server must be gone before the handlers it points to are freed; the controller that runs
    // their commands stops last.
    m_server->close();
    m_server.reset();
    m_handlers.reset();
    ApiController::instance()->shutDown();
}

int ApiStarter::portSetting()
{
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    const QString text = settings.value(QLatin1String(kApiPortKey)).toString().trimmed();
    // Unset is the normal case and gives 0 silently; "70000" or "80a" also give 0, but with a
    // warning.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535) {
        QLOG_WARN() << "ApiStarter:" << kApiPortKey << "is no port:" << text << "- the local API stays off";
        return 0;
    }
    return port;
}

bool ApiStarter::startFromSettings()
{
    const int port = portSetting();
    if (port == 0) {
        QLOG_DEBUG() << "ApiStarter: no" << kApiPortKey << "set - the local API stays off";
        return false;
    }
    return start(port);
}

bool ApiStarter::start(int port)
{
    // An existing server is kept, whatever port is passed now.
    if (m_server)
        return m_server->isListening();
    m_handlers = std::make_unique<ApiMessageHandlers>(ApiController::instance());
    m_server = std::make_unique<ZelmorTCPServer>(m_handlers.get());
    if (!m_server->startListen(port)) {
        QLOG_ERROR() << "ApiStarter: the local API cannot listen on 127.0.0.1 port" << port << ":"
                     << m_server->errorString();
        return false;
    }
    // Logs the bound port, which differs from the argument when that is 0.
    QLOG_INFO() << "ApiStarter: the local API listens on 127.0.0.1 port" << m_server->serverPort();
    return true;
}

bool ApiStarter::isRunning() const
{
    return m_server && m_server->isListening();
}

quint16 ApiStarter::port() const
{
    return m_server ? m_server->serverPort() : 0;
}
