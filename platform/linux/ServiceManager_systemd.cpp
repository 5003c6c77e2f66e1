// systemd over D-Bus: Manager.LoadUnit for the unit's object, then its
// LoadState ("not-found" when there is no such unit) and ActiveState.
#include "platform/ServiceManager.h"

#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QRegularExpression>

namespace platform {

namespace {

const char *const kService = "org.freedesktop.systemd1";
const char *const kManagerPath = "/org/freedesktop/systemd1";
const char *const kManagerInterface = "org.freedesktop.systemd1.Manager";
const char *const kUnitInterface = "org.freedesktop.systemd1.Unit";
constexpr int kCallTimeoutMs = 2000;

// A service name without a unit suffix means its ".service" unit. Names
// outside systemd's unit-name characters are never asked for.
QString unitName(const QString &serviceName)
{
    // The pattern is compiled once and shared by later calls. A slash, a space or an empty string
    // fails it, and the 250-character limit counts the name before any suffix is added.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9:_.\\\\@-]{1,250}$"));
    if (!valid.match(serviceName).hasMatch())
        return QString();
    // A dot anywhere counts as a suffix: "cron" becomes "cron.service", while "cron.timer" goes
    // through unchanged.
    if (serviceName.contains(QLatin1Char('.')))
        return serviceName;
    return serviceName + QStringLiteral(".service");
}

// Keeps only the bus address between calls. Nothing is cached, so each state() call asks systemd
// afresh.
class SystemdServiceManager : public ServiceManager
{
public:
    explicit SystemdServiceManager(const QString &busAddress) : m_busAddress(busAddress) {}

    ServiceState state(const QString &serviceName) override
    {
        const QString unit = unitName(serviceName);
        if (unit.isEmpty())
            return ServiceState::NotInstalled;

        // A connection of its own per question, so any thread may ask.
        static QAtomicInteger<quint64> serial;
        // Qt files connections under their name and hands back the existing one when a name is
        // reused, so two threads must not get the same name. The counter needs only uniqueness,
        // not ordering, hence the relaxed increment.
        const QString name = QStringLiteral("vexocast-service-query-%1").arg(serial.fetchAndAddRelaxed(1));
        ServiceState result = ServiceState::NotInstalled;
        {
            // The inner scope destroys this handle before disconnectFromBus() drops Qt's own
            // reference; a handle still alive there would keep the connection open. An empty
            // address selects the system bus.
            QDBusConnection bus = m_busAddress.isEmpty()
                                      ? QDBusConnection::connectToBus(QDBusConnection::SystemBus, name)
                                      : QDBusConnection::connectToBus(m_busAddress, name);
            // With no bus the result stays NotInstalled, so callers cannot tell an unreachable bus
            // from a missing unit.
            if (bus.isConnected())
                result = ask(bus, unit);
        }
        QDBusConnection::disconnectFromBus(name);
        return result;
    }

private:
    static QDBusMessage call(QDBusConnection &bus, const QString &path, const QString &interface,
                             const QString &method, const QList<QVariant> &args)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(QString::fromLatin1(kService), path, interface, method);
        message.setArguments(args);
        // Blocks the calling thread. A timeout comes back as an error message, which is why
        // callers check for ReplyMessage before reading arguments. ask() makes up to three calls,
        // so it can wait about 3 x 2000 ms = 6 s.
        return bus.call(message, QDBus::Block, kCallTimeoutMs);
    }

    static QString unitProperty(QDBusConnection &bus, const QString &path, const char *property)
    {
        const QDBusMessage reply =
            call(bus, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QString::fromLatin1(kUnitInterface), QString::fromLatin1(property)});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QString();
        // Properties.Get wraps its value in a D-Bus variant, so that has to be unwrapped before
        // the string can be read.
        return qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toString();
    }

    static ServiceState ask(QDBusConnection &bus, const QString &unit)
    {
        const QDBusMessage loaded = call(bus, QString::fromLatin1(kManagerPath), QString::fromLatin1(kManagerInterface),
                                         QStringLiteral("LoadUnit"), {unit});
        if (loaded.type() != QDBusMessage::ReplyMessage || loaded.arguments().isEmpty())
            return ServiceState::NotInstalled;
        const QString path = qvariant_cast<QDBusObjectPath>(loaded.arguments().first()).path();
        if (path.isEmpty())
            return ServiceState::NotInstalled;
        // LoadUnit can return an object path even for a unit that has no file, so a path alone
        // does not prove the service is installed.
        const QString loadState = unitProperty(bus, path, "LoadState");
        if (loadState.isEmpty() || loadState == QLatin1String("not-found"))
            return ServiceState::NotInstalled;
        const QString activeState = unitProperty(bus, path, "ActiveState");
        // The unit is known to exist by now, so an unreadable state counts as Stopped. Any other
        // state, including "activating" and "deactivating", counts as Running.
        if (activeState.isEmpty() || activeState == QLatin1String("inactive")
            || activeState == QLatin1String("failed"))
            return ServiceState::Stopped;
        return ServiceState::Running;
    }

    QString m_busAddress;
};

} // namespace

std::unique_ptr<ServiceManager> createServiceManager(const QString &busAddress)
{
    return std::make_unique<SystemdServiceManager>(busAddress);
}

} // namespace platform
