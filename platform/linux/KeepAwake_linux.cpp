// org.freedesktop.ScreenSaver Inhibit / UnInhibit on the session bus.
#include "platform/KeepAwake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutex>

namespace platform {

namespace {

// Bounds how long a caller is blocked by a service that does not answer, as g_mutex stays locked
// during the call.
constexpr int kCallTimeoutMs = 2000;

QMutex g_mutex;
uint g_cookie = 0; // 0: nothing inhibited

QDBusMessage screenSaverCall(const char *method, const QVariantList &args)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QString::fromLatin1(method));
    message.setArguments(args);
    return QDBusConnection::sessionBus().call(message, QDBus::Block, kCallTimeoutMs);
}

} // namespace

bool setKeepAwake(bool awake)
{
    // Without an address the bus library would try to launch a bus of its own.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    // Held across the bus call too, so two threads cannot both see a zero cookie and inhibit
    // twice.
    QMutexLocker lock(&g_mutex);
    if (!QDBusConnection::sessionBus().isConnected())
        return false;
    if (awake) {
        // Requests are not counted: after two calls with true, a single false ends the inhibition.
        if (g_cookie != 0)
            return true;
        const QDBusMessage reply = screenSaverCall(
            "Inhibit", {QStringLiteral("vexocastClient"), QStringLiteral("Casting the screen")});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        // toUInt() gives 0 for a value it cannot convert, which then reads as nothing inhibited
        // and returns false.
        g_cookie = reply.arguments().first().toUInt();
        return g_cookie != 0;
    }
    if (g_cookie == 0)
        return true;
    const QDBusMessage reply = screenSaverCall("UnInhibit", {g_cookie});
    // Forgotten even when the call failed, so the next true asks for a new cookie.
    g_cookie = 0;
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace platform
