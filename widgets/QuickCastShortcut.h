// The desktop quick-cast shortcut: a launcher named after the receiver that
// starts the client, connects it to that receiver and starts one cast mode.
// Only the last launcher written is kept; its path is remembered in the
// per-user vexocast.ini ("/other/ShortcutPath").
//
// The receiver's password never goes into the launcher: it is kept per
// receiver address in the desktop's Secret Service (GNOME Keyring, KWallet)
// where one runs, else in an owner-only file of the per-user data folder
// (the log says so), and the command-line flow asks shortcutPasswordFor()
// when a shortcut start ("Shortcut") comes without a "pin:" token.
// GUI thread only.
#pragma once

#include <QString>
#include <QStringList>

namespace quickcast {

// The command-line action, as the main window numbers it.
enum CastMode { NoMode = 0, ShareScreen = 1, TvMirror = 2, ShareExtendScreen = 3 };

// The launcher's base name: the address when the name is empty (or nothing
// safe is left of it), "Zelmor(1)" for the name "Zelmor", else the name
// reduced to one safe file-name component.
QString shortcutBaseName(const QString &name, const QString &address);

// The arguments the launcher starts the client with: the address, the mode
// word ("ShareExtendScreen" when extend is set; else "TVMirror" for mode 2,
// "ShareExtendScreen" for 3, "ShareScreen" for any other) and "Shortcut".
QStringList shortcutArguments(const QString &address, int castMode, bool extend);

} // namespace quickcast

// Writes the launcher for the receiver (deleting the previous one first) and
// stores the password for its address (an empty password forgets it). True
// when the launcher was written.
bool createQuickCastShortcut(const QString &name, const QString &address, const QString &password, int castMode,
                             bool extend);

// "/other/ShortcutPath" of vexocast.ini; empty when none was written.
QString readShortcutPath();
void saveShortcutPath(const QString &path);

// The password stored with the last shortcut for this address; empty when
// none. Asked afresh at every call: the Secret Service first, then the
// owner-only file.
QString shortcutPasswordFor(const QString &address);
// Stores (or, for an empty password, forgets) the password of an address:
// in the Secret Service where one runs (any copy in the file is removed),
// else in the owner-only file. False when it could not be kept.
bool storeShortcutPassword(const QString &address, const QString &password);
