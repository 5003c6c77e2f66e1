// The process-wide table of the ports on which the connected receiver offers
// its services. Reset to the defaults at every connection attempt started
// from the receiver list or typed text, and updated from the receiver's port
// report. The receiver's command port is fixed and not in the table.
//
// Threads: written by the connect attempt before its connect request reaches
// the GUI thread through a queued signal; read by the connection's parts
// when they open their sockets afterwards.
#pragma once

#include "protocol/ReceiverPorts.h"

#include <QString>

class QJsonValue;

template <typename T>
class ZSingletonTemp;

class socketPortTool
{
public:
    static constexpr int kDefaultVideoDataPort = ReceiverPorts::kVideoData;
    static constexpr int kDefaultRtspPort = ReceiverPorts::kRtsp;
    static constexpr int kDefaultHeartbeatPort = ReceiverPorts::kHeartbeat;
    static constexpr int kDefaultRemoteInputPort = ReceiverPorts::kRemoteInput;
    static constexpr int kDefaultMirrorStatePort = ReceiverPorts::kMirrorState;
    static constexpr int kDefaultMessengerPort = ReceiverPorts::kMessenger;
    static constexpr int kDefaultSeventhPort = ReceiverPorts::kSeventh;

    static socketPortTool *getInstance();

    void init();
    // Applies the receiver's port report: {"hasChanged": true, "ports": {"51060": 51061, ...}}.
    void pausePortJson(const QString &report);
    // A port as the receiver sent it: a JSON number or decimal text holding
    // a whole number in 1..65535; anything else gives 0.
    static int portFromPeer(const QJsonValue &value);

    int getVideoDataPort() const { return m_videoDataPort; }
    int getRtspPort() const { return m_rtspPort; }
    int getHeartbeatPort() const { return m_heartbeatPort; }
    int getRemoteInputPort() const { return m_remoteInputPort; }
    int getMirrorStatePort() const { return m_mirrorStatePort; }
    int getMessengerPort() const { return m_messengerPort; }

    void setVideoDataPort(int port) { m_videoDataPort = port; }
    void setRtspPort(int port) { m_rtspPort = port; }
    void setHeartbeatPort(int port) { m_heartbeatPort = port; }
    void setRemoteInputPort(int port) { m_remoteInputPort = port; }
    void setMirrorStatePort(int port) { m_mirrorStatePort = port; }
    void setMessengerPort(int port) { m_messengerPort = port; }

private:
    friend class ZSingletonTemp<socketPortTool>;
    socketPortTool();

    int m_videoDataPort;
    int m_rtspPort;
    int m_heartbeatPort;
    int m_remoteInputPort;
    int m_mirrorStatePort;
    int m_messengerPort;
    int m_seventhPort;
};
