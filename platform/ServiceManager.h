// Questions to the system's service manager about an installed service. Only
// asks; never starts, stops or changes anything.
#pragma once

#include <QString>

#include <memory>

namespace platform {

enum class ServiceState {
    NotInstalled = 1, // unknown to the manager, or no manager to ask
    Stopped,          // installed and not running (or failed)
    Running,          // any other state: running, starting, stopping, reloading
};

// Any thread; each call is synchronous and bounded by a short time-out.
class ServiceManager
{
public:
    virtual ~ServiceManager() = default;
    virtual ServiceState state(const QString &serviceName) = 0;
};

// systemd on the system bus. busAddress, when given, names another bus (a
// private one in tests). Without a bus or without systemd on it every service
// is NotInstalled.
std::unique_ptr<ServiceManager> createServiceManager(const QString &busAddress = QString());

} // namespace platform
