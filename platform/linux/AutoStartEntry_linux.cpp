/*
 * Switches a program's start at login on and off through a .desktop file in the user's autostart
 * folder. Writing, checking and removing share no state but the file: each call derives the same
 * path from the entry's name, so the caller must use one name throughout. The check reads the file
 * afresh, so it also sees changes made by the user or the desktop.
 */
#include "platform/AutoStartEntry.h"

#include "platform/linux/DesktopEntryText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace platform {

namespace {

constexpr qint64 kMaxEntryBytes = 64 * 1024;

} // namespace

QString autoStartEntryPath(const QString &name)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/")
           + name + QStringLiteral(".desktop");
}

QString desktopExecLine(const QString &program, const QStringList &arguments)
{
    return desktopentry::execLine(program, arguments);
}

// An entry counts as enabled if it has a command and no key switches it off. If Exec is repeated,
// the last one decides, while a single switch-off is final.
bool isAutoStartEntryEnabled(const QString &name)
{
    QFile file(autoStartEntryPath(name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool inEntry = false;
    bool hasExec = false;
    bool switchedOff = false;
    for (const QByteArray &raw : file.read(kMaxEntryBytes).split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.startsWith('[')) {
            inEntry = line == "[Desktop Entry]";
            continue;
        }
        if (!inEntry)
            continue;
        // Splits at the first '=' only, so "Exec=app --x=1" keeps "app --x=1" as its value. A line
        // without '=' or without a key is skipped.
        const int eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        const QByteArray value = line.mid(eq + 1).trimmed();
        if (key == "Exec")
            hasExec = !value.isEmpty();
        else if (key == "Hidden" && value == "true")
            switchedOff = true;
        else if (key == "X-GNOME-Autostart-enabled" && value == "false")
            switchedOff = true;
    }
    return hasExec && !switchedOff;
}

bool writeAutoStartEntry(const QString &name, const QString &program, const QStringList &arguments)
{
    const QString path = autoStartEntryPath(name);
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + desktopentry::escapeValue(name)
                         + QStringLiteral("\nExec=") + desktopExecLine(program, arguments)
                         + QStringLiteral("\nTerminal=false\nX-GNOME-Autostart-enabled=true\n");
    // Writes to a temporary file that replaces the old entry in commit(), so a failure leaves the
    // old one intact. An error in write() is remembered and makes commit() return false.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

// An entry that does not exist counts as removed.
bool removeAutoStartEntry(const QString &name)
{
    const QString path = autoStartEntryPath(name);
    return !QFile::exists(path) || QFile::remove(path);
}

} // namespace platform
