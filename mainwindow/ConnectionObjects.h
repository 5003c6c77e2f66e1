// The objects that live for one connection to a receiver: the keep-alive,
// and either the control channel (current receivers) or the older
// receivers' password keeper. reset() ends them in one fixed order.
//
// GUI thread only.
#pragma once

#include "connect/Messenger.h"

#include <QPointer>

#include <memory>

class desktop_heartbeat;
class desktop_connect_manager_old;

class ConnectionObjects
{
public:
    ConnectionObjects();
    ~ConnectionObjects();
    ConnectionObjects(const ConnectionObjects &) = delete;
    ConnectionObjects &operator=(const ConnectionObjects &) = delete;

    std::unique_ptr<desktop_heartbeat> keepAlive;
    // Deleted through the event loop: its signals may still be queued.
    QPointer<Messenger> messenger;
    std::unique_ptr<desktop_connect_manager_old> olderKeeper;

    bool isConnected() const { return keepAlive || messenger || olderKeeper; }

    // Closes the control channel, stops the older keeper, then the
    // keep-alive. Sends nothing: the goodbye is the caller's.
    void reset();
    // Only the keep-alive (a new connection replaces it).
    void resetKeepAlive();
};
