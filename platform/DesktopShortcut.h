// Launchers on the user's desktop: a file that starts a program with a fixed
// command line when the user opens it (a freedesktop desktop entry here).
// GUI thread or any one thread at a time; no state is kept between calls.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

struct DesktopLauncher
{
    QString name;          // shown under the icon
    QString program;       // absolute path of the program to start
    QStringList arguments; // passed to it one by one, never through a shell
    QString workingFolder; // the folder it starts in
    QString comment;       // tool tip
    QString icon;          // an icon theme name or an absolute path
};

// The user's desktop folder, without a trailing "/".
QString desktopFolder();

// The launcher file for a base name: the desktop folder, the base name
// reduced to one safe file-name component, and the launcher suffix. Empty
// when nothing usable is left of the base name.
QString desktopLauncherPath(const QString &baseName);

// The file's text, exposed for tests.
QString desktopLauncherText(const DesktopLauncher &launcher);

// Writes the launcher whole or not at all, readable and runnable by its owner
// only. False when it was not written.
bool writeDesktopLauncher(const QString &path, const DesktopLauncher &launcher);

// Deletes path only when it names a launcher file directly in the desktop
// folder; anything else is left alone. True when such a file was removed or
// was already gone; false when path is not a launcher there or removal failed.
bool removeDesktopLauncher(const QString &path);

} // namespace platform
