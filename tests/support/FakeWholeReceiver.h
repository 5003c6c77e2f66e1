// A whole receiver for flow tests: discovery, command port, control channel,
// keep-alive and the cast session's ports (control, video data, cursor,
// mirror state) plus a plain service on the remote-input port, all on
// 127.0.0.1 with ports chosen by the system. pointPortTable() points the
// client's port table at them in one call; portReport() is the same table
// as the receiver's answer to "getListenedPort ", so a connect attempt that
// asks for the ports lands on the fake too.
//
// Every side stays reachable for misbehaviour through its own fake (silence,
// late or split replies through its FakeTcpService, raw bytes without a line
// end through FakeControlChannel::sendRaw, ...). Lives on the test's thread.
#pragma once

#include "tests/support/FakeCastReceiver.h"
#include "tests/support/FakeCommandPort.h"
#include "tests/support/FakeControlChannel.h"
#include "tests/support/FakeDiscoveryReceiver.h"
#include "tests/support/FakeKeepAlive.h"

#include <QHostAddress>
#include <QObject>

class FakeWholeReceiver : public QObject
{
    Q_OBJECT
public:
    explicit FakeWholeReceiver(QObject *parent = nullptr);

    // Opens every side; false (and a warning naming the side) when one
    // could not be opened. The command port answers the port report with
    // portReport() unless a test sets another.
    bool start();
    // The same with the command port and the cursor port on given numbers
    // (the real program reaches the command port on 8121 and sends cursor
    // datagrams to the receiver's cursor port).
    bool start(quint16 commandPort, quint16 cursorPort);

    // Points socketPortTool's table at the fake's ports.
    void pointPortTable() const;
    // {"hasChanged": true, "ports": {"51030": <video data>, ...}} for the
    // fake's ports.
    QByteArray portReport() const;

    QHostAddress address() const { return QHostAddress::LocalHost; }
    QString ip() const { return QStringLiteral("127.0.0.1"); }

    FakeDiscoveryReceiver *discovery() { return &m_discovery; }
    FakeCommandPort *commandPort() { return &m_commandPort; }
    FakeControlChannel *controlChannel() { return &m_controlChannel; }
    FakeKeepAlive *keepAlive() { return &m_keepAlive; }
    FakeCastReceiver *cast() { return &m_cast; }
    FakeTcpService *remoteInput() { return &m_remoteInputService; }

    quint16 discoveryPort() const { return m_discovery.port(); }
    quint16 commandPortNumber() const { return m_commandPort.port(); }
    quint16 controlChannelPort() const { return m_controlService.port(); }
    quint16 keepAlivePort() const { return m_keepAliveService.port(); }

private:
    FakeDiscoveryReceiver m_discovery;
    FakeCommandPort m_commandPort;
    FakeTcpService m_controlService;
    FakeControlChannel m_controlChannel;
    FakeTcpService m_keepAliveService;
    FakeKeepAlive m_keepAlive;
    FakeCastReceiver m_cast;
    FakeTcpService m_remoteInputService;
};
