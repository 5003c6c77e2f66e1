// A per-user, named, exclusive marker held by one process at a time. The
// kernel drops it when the holding process ends, even by a crash, so a dead
// copy never blocks the next start.
#pragma once

#include <QString>

#include <memory>

namespace platform {

class InstanceLock
{
public:
    virtual ~InstanceLock() = default;
    // Takes the marker without waiting. True when this object now holds it
    // (or already held it); false while another process holds it.
    virtual bool tryAcquire() = 0;
    virtual bool isHeld() const = 0;
    virtual void release() = 0;
};

// name: a short token, made safe for a file name by the implementation.
std::unique_ptr<InstanceLock> createInstanceLock(const QString &name);

// The per-user folder for runtime markers and local sockets (created 0700).
QString userRuntimeDir();

// True when the process at the other end of a connected local socket runs
// as this process's user; false when it does not or cannot be told.
bool localPeerIsSameUser(qintptr socketDescriptor);

} // namespace platform
