// The connections the system's network manager has active, for showing the
// user which network the PC is on. Blocks for at most the given time; any
// thread may call.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace platform {

struct ActiveNetwork
{
    enum class Bearer { Ethernet = 1, Wlan, Other };
    Bearer bearer = Bearer::Other;
    QString name; // the wireless network's name (SSID), else the connection's name
};

struct NetworkState
{
    bool online = false;         // the manager reports connectivity
    QList<ActiveNetwork> active; // in the manager's order
};

// The network manager's view; nullopt when no network manager answers (none
// installed, no system bus, or no reply within timeoutMs).
std::optional<NetworkState> queryNetworkManager(int timeoutMs);

} // namespace platform
