// Starts the local control API when the user's settings ask for it: the
// key "api_port" of settings.ini names the TCP port (empty by default, and
// then the API stays off). The server listens on 127.0.0.1 only and admits
// programs of the user running the client only.
//
// GUI thread: the controller is made on the thread that starts the API.
#pragma once

#include <QtGlobal>

#include <memory>

class ApiMessageHandlers;
class ZelmorTCPServer;

class ApiStarter
{
public:
    static constexpr char kApiPortKey[] = "api_port";

    ApiStarter();
    // Stops the server first, then what the controller runs.
    ~ApiStarter();

    // The port "api_port" names; 0 when it is empty or not a port
    // 1..65535 (that is logged).
    static int portSetting();

    // Starts the API on the setting's port; false when the setting names
    // none or the port cannot be bound (logged).
    bool startFromSettings();
    // Starts the API on a port (0: one the system picks).
    bool start(int port);
    bool isRunning() const;
    quint16 port() const;

private:
    std::unique_ptr<ApiMessageHandlers> m_handlers;
    std::unique_ptr<ZelmorTCPServer> m_server;
};
