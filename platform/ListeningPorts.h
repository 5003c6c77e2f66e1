// Who listens on a local TCP port: the start-up check of the ports the
// client itself will need.
#pragma once

#include <QtGlobal>

namespace platform {

// True when no process listens on the TCP port (any local address, IPv4 or
// IPv6), or only the process ownPid does. A listening socket whose owner
// cannot be seen (another user's process) counts as someone else's. Any
// thread; reads the system's tables afresh on every call.
bool isPortAvailable(int port, qint64 ownPid);

} // namespace platform
