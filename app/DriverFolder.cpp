/*
 * Unpacks helper programs from the built-in resources into a per-user folder and keeps a record of
 * that folder's path in the user's settings. Extraction records the path first and then copies the
 * files, leaving copies that already exist as they are. Folder creation happens whenever the
 * folder's path is asked for, so no separate set-up call is needed.
 */
#include "app/DriverFolder.h"

#include "app/QsLog.h"
#include "platform/PrivateFolder.h"

#include <QFile>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

const char *const kResourceFolder = ":/res/exe/";
const char *const kInstallPathKey = "path";

// The user's "Zelmor" settings stand where the registry key
// HKEY_CURRENT_USER\Software\Zelmor stands on other systems.
QSettings *openInstallRecord()
{
    // The caller owns the returned object; both users hold it in a scoped pointer.
    return new QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelmor"));
}

} // namespace

void saveInstallPath(const QString &path)
{
    QScopedPointer<QSettings> settings(openInstallRecord());
    settings->setValue(QString::fromLatin1(kInstallPathKey), path);
    // Writes the value out at once, so another process can read it without waiting for this one.
    settings->sync();
}

QString installPath()
{
    QScopedPointer<QSettings> settings(openInstallRecord());
    return settings->value(QString::fromLatin1(kInstallPathKey)).toString();
}

QString getDriverDir()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QStringLiteral("/driver/");
    if (!platform::createOwnerOnlyFolder(dir)) {
        QLOG_ERROR() << "getDriverDir: cannot create" << dir;
    }
    // The path is returned even if the folder could not be made; a copy into it then fails at its
    // own open. The trailing slash lets callers append a file name directly.
    return dir;
}

bool copyFileToLocal(const QString &name, bool force)
{
    QLOG_DEBUG() << "copyFileToLocal" << " filename " << name;
    // The name is joined to both the resource prefix and the target folder, so "../x" or ".."
    // would lead out of them.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String("..")) {
        QLOG_ERROR() << "copyFileToLocal: not a plain file name:" << name;
        return false;
    }
    const QString target = getDriverDir() + name;
    if (QFile::exists(target) && !force)
        return false;

    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // A copy marked read-only would refuse to be replaced.
    if (QFile::exists(target))
        QFile::setPermissions(target, ownerOnly);

    bool copied = false;
    QFile source(QString::fromLatin1(kResourceFolder) + name);
    if (source.open(QIODevice::ReadOnly)) {
        QSaveFile out(target);
        // Permissions go onto the temporary file before its content, so the finished copy appears
        // under its name with them already set.
        if (out.open(QIODevice::WriteOnly) && out.setPermissions(ownerOnly)) {
            const QByteArray bytes = source.readAll();
            // After a short write commit is skipped, and the temporary file is discarded when out
            // goes away.
            copied = out.write(bytes) == bytes.size() && out.commit();
        }
        if (!copied) {
            QLOG_ERROR() << "copyFileToLocal: cannot write" << target << out.errorString();
        }
    } else {
        QLOG_ERROR() << "copyFileToLocal: no resource" << source.fileName();
    }
    QLOG_DEBUG() << "Update file " << name << " " << copied;
    return copied;
}

int extractHelperPrograms()
{
    // The copy results are not passed on: 0 comes back even when a copy failed or was skipped.
    const QString dir = getDriverDir();
    saveInstallPath(dir);
    copyFileToLocal(QStringLiteral("ZDisplayDriverInstall.exe"), false);
    copyFileToLocal(QStringLiteral("RemoteControlService.exe"), false);
    return 0;
}
