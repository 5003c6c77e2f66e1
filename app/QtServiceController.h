// Questions about a companion service: is it installed, is it running? Asks
// the system's service manager; never installs, starts or stops anything.
// When there is no service manager to ask, the service counts as not
// installed. Any thread; each question is synchronous and short.
#pragma once

#include <QString>

#include <memory>

namespace platform {
class ServiceManager;
}

// The companion remote-control service the casting code asks about.
inline constexpr char kCompanionServiceName[] = "ZSystemRemoteService";

class QtServiceController
{
public:
    explicit QtServiceController(const QString &name);
    // For tests: questions go to this manager.
    QtServiceController(const QString &name, std::unique_ptr<platform::ServiceManager> manager);
    virtual ~QtServiceController();

    QtServiceController(const QtServiceController &) = delete;
    QtServiceController &operator=(const QtServiceController &) = delete;

    QString serviceName() const;
    bool isInstalled() const;
    // Installed and in any state but stopped (starting and stopping count).
    bool isRunning() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
