/*
 * Creates and removes launcher files in the user's desktop folder. A base name becomes a path
 * through desktopLauncherPath(), the launcher's fields become escaped text, and
 * writeDesktopLauncher() puts that text in place in one step. Removal accepts a path only if it
 * names a visible launcher directly inside the desktop folder.
 */
#include "platform/DesktopShortcut.h"

#include "platform/SafeFileName.h"
#include "platform/linux/DesktopEntryText.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {

const QString kLauncherSuffix = QStringLiteral(".desktop");

} // namespace

QString desktopFolder()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
}

QString desktopLauncherPath(const QString &baseName)
{
    const QString safe = safeFileNameComponent(baseName, kMaxSafeFileNameBytes);
    // No usable name gives an empty path, which both the write and the remove function refuse.
    if (safe.isEmpty())
        return QString();
    return desktopFolder() + QLatin1Char('/') + safe + kLauncherSuffix;
}

QString desktopLauncherText(const DesktopLauncher &launcher)
{
    using desktopentry::escapeValue;
    // Outside text goes through escapeValue() or execLine(), so a line break in a name stays
    // inside its value and cannot begin a new key.
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + escapeValue(launcher.name)
                   + QStringLiteral("\nExec=") + desktopentry::execLine(launcher.program, launcher.arguments);
    if (!launcher.workingFolder.isEmpty())
        text += QStringLiteral("\nPath=") + escapeValue(launcher.workingFolder);
    if (!launcher.comment.isEmpty())
        text += QStringLiteral("\nComment=") + escapeValue(launcher.comment);
    if (!launcher.icon.isEmpty())
        text += QStringLiteral("\nIcon=") + escapeValue(launcher.icon);
    text += QStringLiteral("\nTerminal=false\n");
    return text;
}

bool writeDesktopLauncher(const QString &path, const DesktopLauncher &launcher)
{
    if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).path()))
        return false;
    // QSaveFile writes to a temporary file and renames it on commit(), so an early return leaves
    // an existing launcher as it was.
    QSaveFile file(path);
    // File managers start a desktop launcher only when it is executable.
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return false;
    // The result needs no check here: QSaveFile remembers a failed write and commit() then returns
    // false.
    file.write(desktopLauncherText(launcher).toUtf8());
    return file.commit();
}

bool removeDesktopLauncher(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    // The folder is compared after resolving links, the file itself is not
    // followed: a link is removed as a link.
    const QString folder = QFileInfo(desktopFolder()).canonicalFilePath();
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    // A folder that does not exist has an empty canonical path, so without the first test two
    // missing folders would count as equal.
    if (folder.isEmpty() || parent != folder || !info.fileName().endsWith(kLauncherSuffix)
        || info.fileName() == kLauncherSuffix || info.fileName().startsWith(QLatin1Char('.')))
        return false;
    // exists() follows links and is false for a dangling one, hence the second test. A launcher
    // that is already gone counts as removed.
    if (!info.exists() && !info.isSymLink())
        return true;
    // A real folder with a launcher's name is left alone; a link to a folder may go.
    if (info.isDir() && !info.isSymLink())
        return false;
    return QFile::remove(info.absoluteFilePath());
}

} // namespace platform
