// One fake receiver for the main-window tests: its command port (answers
// the password configuration, server information and port report), its
// keep-alive and its control channel, all on one address. On port 0 the
// port report points the client at the ports the fakes got; on the real
// ports (for the real program) it reports nothing new.
#pragma once

#include "tests/support/FakeCommandPort.h"
#include "tests/support/FakeControlChannel.h"
#include "tests/support/FakeKeepAlive.h"
#include "tests/support/FakeReceiver.h"

#include <QHostAddress>

struct ReceiverRig
{
    // Control channel (57395), keep-alive (51060), at least; the feature mask
    // asks the client to query server information and the listened ports.
    static constexpr const char *kMask = "0x11100300";

    FakeCommandPort commandPort;
    FakeReceiver receiver;
    FakeKeepAlive keepAlive{receiver.tcp(QStringLiteral("keepalive"))};
    FakeControlChannel control{receiver.tcp(QStringLiteral("control"))};

    // commandPortNumber, keepAlivePort, controlPort: 0 picks free ports.
    bool listen(const QHostAddress &address, quint16 commandPortNumber, quint16 keepAlivePort, quint16 controlPort)
    {
        if (!commandPort.listen(address, commandPortNumber)
            || !receiver.tcp(QStringLiteral("keepalive"))->listen(keepAlivePort, address)
            || !receiver.tcp(QStringLiteral("control"))->listen(controlPort, address))
            return false;
        commandPort.setPasswordConfigReply("nopass");
        commandPort.setServerInfo(
            FakeCommandPort::serverInfoJson(QStringLiteral("Room 1"), QString::fromLatin1(kMask)));
        commandPort.setPortReport(QStringLiteral(R"({"hasChanged":true,"ports":{"51060":%1,"57395":%2}})")
                                      .arg(receiver.tcp(QStringLiteral("keepalive"))->port())
                                      .arg(receiver.tcp(QStringLiteral("control"))->port())
                                      .toLatin1());
        return true;
    }

    FakeTcpService *controlService() { return receiver.tcp(QStringLiteral("control")); }
    FakeTcpService *keepAliveService() { return receiver.tcp(QStringLiteral("keepalive")); }
    bool linksOpen()
    {
        return controlService()->openConnectionCount() > 0 && keepAliveService()->openConnectionCount() > 0;
    }
    bool linksClosed()
    {
        return controlService()->openConnectionCount() == 0 && keepAliveService()->openConnectionCount() == 0;
    }
};
