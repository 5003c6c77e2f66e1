// The ports of a receiver's services, and of the stream receiver this PC
// offers to receivers: each number is written here once, and the parts that
// open these sockets take their defaults from here (tests point them at
// ports of their own).
//
// After a connection the receiver may report moved ports for the services
// of the port table (socketPortTool, keyed by these defaults as decimal
// text); the command port and the cursor port never move.
#pragma once

#include <QtGlobal>

struct ReceiverPorts
{
    // TCP: short text requests (receiver codes, password and PIN checks,
    // file offers, the goodbye to older receivers).
    static constexpr quint16 kCommand = 8121;
    // UDP: the cursor's position and picture during a cast.
    static constexpr quint16 kCursor = 51050;
    // UDP: discovery (probes are sent from and answered to this port on this
    // PC as well), and the stills of the receiver's screen ("getScreenCap").
    static constexpr quint16 kDiscovery = 48689;
    // TCP: the receiver's camera and microphone switch.
    static constexpr quint16 kCamera = 8600;

    // Defaults of the port table.
    static constexpr quint16 kVideoData = 51030;   // TCP: the cast's mirror data
    static constexpr quint16 kRtsp = 51040;        // TCP: the cast's RTSP control
    static constexpr quint16 kHeartbeat = 51060;   // TCP: keep-alive
    static constexpr quint16 kRemoteInput = 52020; // TCP: the receiver's touches, mouse and keys
    static constexpr quint16 kMirrorState = 52030; // TCP: mirror-state channel
    static constexpr quint16 kMessenger = 57395;   // TCP: the control channel
    static constexpr quint16 kSeventh = 54696;     // in the table, used by no part

    // The stream receiver on this PC, where a receiver pushes its screen and
    // camera.
    static constexpr quint16 kStreamReceiverControl = 51040; // TCP: RTSP
    static constexpr quint16 kStreamReceiverData = 51030;    // TCP: mirror data
};
