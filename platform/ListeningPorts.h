// Who listens on a local TCP port: the start-up check of the ports the
// client itself will need, and the port-conflict release's wait.
#pragma once

#include <QtGlobal>

namespace platform {

// True when no process listens on the TCP port (any local address, IPv4 or
// IPv6, exactly that port), or only the process ownPid does. Each listening
// socket is traced to its process through the processes' open files, walked
// in pid order; the holder's program name is logged. A listening socket
// whose owner cannot be found (another user's process) counts as held. Any
// thread; reads the system's tables afresh on every call.
bool isPortAvailable(int port, qint64 ownPid);

} // namespace platform
