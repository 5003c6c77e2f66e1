// Who is at the other end of a TCP connection between two programs on this
// PC: the local API admits only programs of the user running the client.
#pragma once

#include "platform/ProcessTable.h"  // currentUserId()

#include <QHostAddress>

#include <optional>

namespace platform {

// The user id owning the socket at (peer, peerPort) that is connected to
// (local, localPort); none when the system shows no such socket (it has
// closed meanwhile, or lives in another network namespace). Any thread;
// reads the system's tables afresh on every call.
std::optional<uint> localTcpPeerOwner(const QHostAddress &peer, quint16 peerPort, const QHostAddress &local,
                                      quint16 localPort);

} // namespace platform
