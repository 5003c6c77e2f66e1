/*
 * Keeps secrets in the desktop's Secret Service through libsecret, each found by one string
 * attribute whose value is the key. Every store, lookup and remove first asks available(), which
 * looks for a session bus and then for the service on it, so a missing service gives Unavailable
 * and a failed call gives Failed. The calls are synchronous and block the calling thread.
 */
#include "platform/SecretStore.h"

#include <QByteArray>
#include <QFileInfo>
#include <QLoggingCategory>

// GLib names struct members "signals", which Qt defines as a keyword.
#undef signals
#include <gio/gio.h>
#include <libsecret/secret.h>
// Put back for the Qt code that follows the GLib headers.
#define signals Q_SIGNALS

Q_LOGGING_CATEGORY(lcSecrets, "client.platform.secrets")

namespace platform {
namespace {

const char kSecretsName[] = "org.freedesktop.secrets";

// Frees a GError when it goes out of scope.
struct ErrorHolder
{
    // Has to be null when its address goes to a GLib call, so each holder serves one call that can
    // fail.
    GError *error = nullptr;
    ~ErrorHolder()
    {
        if (error)
            g_error_free(error);
    }
    QString text() const { return error ? QString::fromUtf8(error->message) : QString(); }
};

// Announced session bus only: GIO would otherwise try to launch one.
bool sessionBusAnnounced()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Without the variable, the bus socket in the runtime directory counts as an announcement.
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

// Whether the bus answers "yes" to a name question (NameHasOwner) or lists
// the name (ListActivatableNames).
bool busKnowsSecrets(GDBusConnection *bus)
{
    ErrorHolder error;
    GVariant *owner = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "NameHasOwner",
                                                  g_variant_new("(s)", kSecretsName), G_VARIANT_TYPE("(b)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 3000, nullptr, &error.error);
    // A failed call or a "no" is not final: the service may not be running yet but can be started
    // by the bus on demand, which the second question finds out. Each question waits at most 3000
    // ms.
    if (owner) {
        gboolean has = FALSE;
        g_variant_get(owner, "(b)", &has);
        g_variant_unref(owner);
        if (has)
            return true;
    }
    ErrorHolder listError;
    GVariant *names = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", "ListActivatableNames", nullptr,
                                                  G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NONE, 3000, nullptr,
                                                  &listError.error);
    if (!names)
        return false;
    bool found = false;
    GVariantIter *iter = nullptr;
    g_variant_get(names, "(as)", &iter);
    const gchar *name = nullptr;
    // "&s" lends the string from the variant, so name is not freed and is valid only while names
    // lives.
    while (g_variant_iter_loop(iter, "&s", &name)) {
        if (qstrcmp(name, kSecretsName) == 0)
            found = true;
    }
    g_variant_iter_free(iter);
    g_variant_unref(names);
    return found;
}

class LibsecretStore : public SecretStore
{
public:
    LibsecretStore(const QString &schema, const QString &attribute)
        : m_schemaName(schema.toUtf8())
        , m_attribute(attribute.toUtf8())
    {
        // The schema keeps bare pointers into the two byte arrays, so those members must stay
        // unchanged as long as the store exists. The entry with a null name ends the attribute
        // list.
        m_schema = {};
        m_schema.name = m_schemaName.constData();
        m_schema.flags = SECRET_SCHEMA_NONE;
        m_schema.attributes[0] = {m_attribute.constData(), SECRET_SCHEMA_ATTRIBUTE_STRING};
        m_schema.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    }

    // Asked anew each time, so a service that appears or goes away later is noticed.
    bool available() override
    {
        if (!sessionBusAnnounced())
            return false;
        ErrorHolder error;
        GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error.error);
        if (!bus) {
            qCDebug(lcSecrets) << "no session bus:" << error.text();
            return false;
        }
        const bool known = busKnowsSecrets(bus);
        // Drops only this reference; the session bus connection is shared within the process.
        g_object_unref(bus);
        return known;
    }

    Result store(const QString &key, const QString &label, const QString &secret) override
    {
        if (!available())
            return Result::Unavailable;
        ErrorHolder error;
        const QByteArray value = key.toUtf8();
        const QByteArray text = secret.toUtf8();
        // The attributes are variadic name and value pairs ended by nullptr, so they must be plain
        // char pointers, in UTF-8. An item with the same attributes is replaced.
        const gboolean stored = secret_password_store_sync(&m_schema, SECRET_COLLECTION_DEFAULT,
                                                           label.toUtf8().constData(), text.constData(), nullptr,
                                                           &error.error, m_attribute.constData(),
                                                           value.constData(), nullptr);
        if (!stored) {
            qCWarning(lcSecrets) << "Secret Service: not stored:" << error.text();
            return Result::Failed;
        }
        return Result::Done;
    }

    Result lookup(const QString &key, QString *secret) override
    {
        if (!available())
            return Result::Unavailable;
        ErrorHolder error;
        const QByteArray value = key.toUtf8();
        gchar *found = secret_password_lookup_sync(&m_schema, nullptr, &error.error, m_attribute.constData(),
                                                   value.constData(), nullptr);
        // A null result means either a failure or no such item; only the error tells them apart,
        // so it is tested first.
        if (error.error) {
            qCWarning(lcSecrets) << "Secret Service: lookup failed:" << error.text();
            return Result::Failed;
        }
        if (!found)
            return Result::NotFound;
        // With a null pointer the caller learns only whether the key exists.
        if (secret)
            *secret = QString::fromUtf8(found);
        // Unlike g_free, this wipes the password's memory before releasing it.
        secret_password_free(found);
        return Result::Done;
    }

    Result remove(const QString &key) override
    {
        if (!available())
            return Result::Unavailable;
        ErrorHolder error;
        const QByteArray value = key.toUtf8();
        // The return value is also false when nothing matched, so only the error counts: removing
        // an unknown key is Done.
        secret_password_clear_sync(&m_schema, nullptr, &error.error, m_attribute.constData(), value.constData(),
                                   nullptr);
        if (error.error) {
            qCWarning(lcSecrets) << "Secret Service: not removed:" << error.text();
            return Result::Failed;
        }
        return Result::Done;
    }

private:
    QByteArray m_schemaName;
    QByteArray m_attribute;
    SecretSchema m_schema;
};

} // namespace

// Never null and does not touch the bus; whether a service is there shows at the first call.
std::unique_ptr<SecretStore> SecretStore::create(const QString &schema, const QString &attribute)
{
    return std::make_unique<LibsecretStore>(schema, attribute);
}

} // namespace platform
