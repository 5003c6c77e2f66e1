/*
 * Tears down the connection helpers, keepAlive last, disconnecting each one's signals before
 * ending it; a repeated reset finds nulls and does nothing.
 */
#include "mainwindow/ConnectionObjects.h"

#include "connect/Messenger.h"
#include "connect/desktop_connect_manager_old.h"
#include "connect/desktop_heartbeat.h"

ConnectionObjects::ConnectionObjects() = default;

ConnectionObjects::~ConnectionObjects()
{
    reset();
}

void ConnectionObjects::reset()
{
    if (messenger) {
        messenger->disconnect();
        messenger->dealDisconnect();
        // Deletion waits for the event loop, so messenger outlives a reset called from its own
        // signal.
        messenger->deleteLater();
        messenger = nullptr;
    }
    if (olderKeeper) {
        olderKeeper->disconnect();
        olderKeeper->stopThread();
        olderKeeper.reset();
    }
    resetKeepAlive();
}

void ConnectionObjects::resetKeepAlive()
{
    if (keepAlive) {
        keepAlive->disconnect();
        keepAlive->stopThread();
        keepAlive.reset();
    }
}
