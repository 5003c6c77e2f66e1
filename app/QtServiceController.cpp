#include "app/QtServiceController.h"

#include "platform/ServiceManager.h"

struct QtServiceController::Private
{
    QString serviceName;
    std::unique_ptr<platform::ServiceManager> manager;
};

QtServiceController::QtServiceController(const QString &name)
    : QtServiceController(name, platform::createServiceManager())
{
}

QtServiceController::QtServiceController(const QString &name, std::unique_ptr<platform::ServiceManager> manager)
    : d(new Private{name, std::move(manager)})
{
}

QtServiceController::~QtServiceController() = default;

QString QtServiceController::serviceName() const
{
    return d->serviceName;
}

bool QtServiceController::isInstalled() const
{
    return d->manager && d->manager->state(d->serviceName) != platform::ServiceState::NotInstalled;
}

bool QtServiceController::isRunning() const
{
    return d->manager && d->manager->state(d->serviceName) == platform::ServiceState::Running;
}
