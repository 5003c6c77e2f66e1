// Programs the desktop starts when the user logs in (the freedesktop
// autostart folder: a desktop entry per program).
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The entry's file for a name ("<config>/autostart/<name>.desktop").
QString autoStartEntryPath(const QString &name);

// True when the entry exists, runs something and is not switched off.
bool isAutoStartEntryEnabled(const QString &name);

// Writes the entry to start program with arguments (each quoted as the
// desktop-entry rules ask, so blanks and special characters stay in one
// argument). Written whole or not at all; owner-only. False when not written.
bool writeAutoStartEntry(const QString &name, const QString &program, const QStringList &arguments);

// Removes the entry; true when no entry is left.
bool removeAutoStartEntry(const QString &name);

// The Exec value for a command line; exposed for tests.
QString desktopExecLine(const QString &program, const QStringList &arguments);

} // namespace platform
