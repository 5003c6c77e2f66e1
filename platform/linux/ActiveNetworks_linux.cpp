// NetworkManager over the system bus: its state and its active connections.
#include "platform/ActiveNetworks.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QVariantMap>

namespace platform {

// Builds one NetworkState from a chain of blocking property reads on the system bus: the manager
// first, then each active connection it names, then the access point of a wireless one. Every read
// goes through getAll(), and the small converters after it unwrap the forms in which Qt delivers
// D-Bus values. A failed manager read gives no result at all, while a failed read further down
// costs only that connection or its better name. One timer started before the first call shrinks
// the time-out of the later ones.
Q_LOGGING_CATEGORY(lcActiveNetworks, "client.platform.network")

namespace {

const QString kService = QStringLiteral("org.freedesktop.NetworkManager");
const QString kManagerPath = QStringLiteral("/org/freedesktop/NetworkManager");
const QString kManagerInterface = QStringLiteral("org.freedesktop.NetworkManager");
const QString kActiveInterface = QStringLiteral("org.freedesktop.NetworkManager.Connection.Active");
const QString kAccessPointInterface = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

constexpr uint kStateConnectedLocal = 50;  // NM_STATE_CONNECTED_LOCAL and above have a link
constexpr uint kActiveStateActivated = 2;  // NM_ACTIVE_CONNECTION_STATE_ACTIVATED

// The time left of the caller's budget, at least 1 ms.
int remaining(const QElapsedTimer &timer, int timeoutMs)
{
    // The floor matters once the budget is spent: with 500 ms allowed and 620 ms gone the
    // difference is -120, and QtDBus takes -1 as its long default time-out. Each remaining call
    // can therefore still overrun the budget slightly.
    return int(qMax<qint64>(1, timeoutMs - timer.elapsed()));
}

std::optional<QVariantMap> getAll(const QString &path, const QString &interface, int timeoutMs,
                                  QString *error)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, path, kPropertiesInterface,
                                                       QStringLiteral("GetAll"));
    call << interface;
    // Ask only a manager that runs; never have the bus start one.
    call.setAutoStartService(false);
    const QDBusMessage reply = QDBusConnection::systemBus().call(call, QDBus::Block, timeoutMs);
    // Errors and time-outs arrive as a message of another type. The check for empty arguments
    // guards constFirst(), which needs a non-empty list.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        if (error)
            *error = reply.errorName() + QLatin1Char(' ') + reply.errorMessage();
        return std::nullopt;
    }
    const QVariant first = reply.arguments().constFirst();
    // A map of variants usually arrives still marshalled, and toMap() on that would give an empty
    // map.
    if (first.canConvert<QDBusArgument>())
        return qdbus_cast<QVariantMap>(first.value<QDBusArgument>());
    return first.toMap();
}

QString objectPath(const QVariant &value)
{
    if (value.canConvert<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

QList<QDBusObjectPath> objectPaths(const QVariant &value)
{
    // An absent property is an invalid QVariant and falls through to an empty list.
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QList<QDBusObjectPath>>(value.value<QDBusArgument>());
    return value.value<QList<QDBusObjectPath>>();
}

QByteArray bytes(const QVariant &value)
{
    if (value.canConvert<QDBusArgument>())
        return qdbus_cast<QByteArray>(value.value<QDBusArgument>());
    return value.toByteArray();
}

} // namespace

std::optional<NetworkState> queryNetworkManager(int timeoutMs)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return std::nullopt;
    QElapsedTimer timer;
    timer.start();
    QString error;
    const std::optional<QVariantMap> manager = getAll(kManagerPath, kManagerInterface, timeoutMs, &error);
    if (!manager) {
        qCDebug(lcActiveNetworks) << "no network manager:" << error;
        return std::nullopt;
    }
    NetworkState state;
    // A missing State reads as 0 and so counts as offline.
    state.online = manager->value(QStringLiteral("State")).toUInt() >= kStateConnectedLocal;
    const QList<QDBusObjectPath> paths = objectPaths(manager->value(QStringLiteral("ActiveConnections")));
    for (const QDBusObjectPath &path : paths) {
        // A connection can vanish after the manager listed it, so a failed read skips this one and
        // keeps the rest.
        const std::optional<QVariantMap> active =
            getAll(path.path(), kActiveInterface, remaining(timer, timeoutMs), &error);
        if (!active) {
            qCDebug(lcActiveNetworks) << "active connection" << path.path() << "unreadable:" << error;
            continue;
        }
        if (active->value(QStringLiteral("State")).toUInt() != kActiveStateActivated)
            continue;
        ActiveNetwork network;
        const QString type = active->value(QStringLiteral("Type")).toString();
        network.name = active->value(QStringLiteral("Id")).toString();
        if (type == QLatin1String("802-11-wireless")) {
            network.bearer = ActiveNetwork::Bearer::Wlan;
            const QString accessPoint = objectPath(active->value(QStringLiteral("SpecificObject")));
            // Only a path below the manager's access points is queried; with any other, such as
            // "/", the network keeps the connection's Id as its name.
            if (accessPoint.startsWith(kManagerPath + QStringLiteral("/AccessPoint/"))) {
                const std::optional<QVariantMap> ap =
                    getAll(accessPoint, kAccessPointInterface, remaining(timer, timeoutMs), &error);
                // An SSID is raw bytes, not text. If it is empty or unreadable, the Id set above
                // stays.
                const QByteArray ssid = ap ? bytes(ap->value(QStringLiteral("Ssid"))) : QByteArray();
                if (!ssid.isEmpty())
                    network.name = QString::fromUtf8(ssid);
            }
        } else if (type == QLatin1String("802-3-ethernet")) {
            network.bearer = ActiveNetwork::Bearer::Ethernet;
        } else {
            network.bearer = ActiveNetwork::Bearer::Other;
        }
        state.active.append(network);
    }
    // An empty list of networks is still an answer, distinct from the nullopt of an unreachable
    // manager.
    return state;
}

} // namespace platform
