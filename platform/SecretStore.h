// The desktop's store of secrets (the freedesktop Secret Service, which
// GNOME Keyring and KWallet provide) for passwords the program keeps for
// later. Each secret is found by one attribute value of ours (for example a
// receiver's address) under a schema name of ours.
//
// Calls block on the session bus; the store may first ask the user to
// unlock it. Any one thread at a time per object. Secrets never reach the
// log.
#pragma once

#include <QString>

#include <memory>

namespace platform {

class SecretStore
{
public:
    enum class Result {
        Done,        // stored, found or removed
        NotFound,    // lookup: nothing stored under the key
        Unavailable, // no Secret Service runs (or can be started) for this user
        Failed,      // one runs but refused (locked, prompt dismissed, error)
    };

    virtual ~SecretStore() = default;

    // Whether a Secret Service runs, or can be started, on the session bus.
    // A session bus is only looked for where one is announced
    // (DBUS_SESSION_BUS_ADDRESS, or the bus socket in XDG_RUNTIME_DIR): none
    // is launched for us.
    virtual bool available() = 0;
    // Stores (replaces) the secret of a key in the default collection.
    virtual Result store(const QString &key, const QString &label, const QString &secret) = 0;
    virtual Result lookup(const QString &key, QString *secret) = 0;
    // Removing a key with nothing stored is Done.
    virtual Result remove(const QString &key) = 0;

    // schema: a dotted name ("com.zelmor.pc.ShortcutPassword"); attribute:
    // the name of the key's attribute ("receiver"). A build without the
    // Secret Service client gives a store that is always Unavailable.
    static std::unique_ptr<SecretStore> create(const QString &schema, const QString &attribute);
};

} // namespace platform
