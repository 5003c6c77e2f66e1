#include "widgets/QuickCastShortcut.h"

#include "app/QsLog.h"
#include "app/SettingsFiles.h"
#include "platform/DesktopShortcut.h"
#include "platform/SafeFileName.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>

namespace {

const QString kShortcutPathKey = QStringLiteral("/other/ShortcutPath");
const QString kDescription = QStringLiteral("Zelmor lnk to share screen");
// Kept apart from the INI files, which other tools and backups read freely.
const QString kPasswordFileName = QStringLiteral("shortcut_passwords.json");
constexpr qint64 kMaxPasswordFileBytes = 256 * 1024;

QString passwordFilePath()
{
    return settingsfiles::dataFolder() + QLatin1Char('/') + kPasswordFileName;
}

QJsonObject readPasswords()
{
    QFile file(passwordFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > kMaxPasswordFileBytes) {
        QLOG_WARN() << "shortcut passwords:" << "file too large, ignored:" << file.size() << "bytes";
        return {};
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (!doc.isObject()) {
        QLOG_WARN() << "shortcut passwords:" << "unreadable file ignored:" << error.errorString();
        return {};
    }
    return doc.object();
}

// The program's icon as a file a launcher can name; the theme name when the
// picture is not embedded.
QString launcherIcon()
{
    const QString embedded = QStringLiteral(":/res/res/icon.png");
    const QString name = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("vexocastClient")
                                                                        : QCoreApplication::applicationName();
    if (!QFile::exists(embedded))
        return name;
    const QString path = settingsfiles::dataFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!QFile::exists(path) && !(settingsfiles::ensureDataFolder() && QFile::copy(embedded, path)))
        return name;
    return path;
}

} // namespace

namespace quickcast {

QString shortcutBaseName(const QString &name, const QString &address)
{
    QString base = platform::safeFileNameComponent(name);
    if (base.isEmpty())
        base = platform::safeFileNameComponent(address);
    // The product's own launcher may carry this name already.
    if (base == QLatin1String("Zelmor"))
        base = QStringLiteral("Zelmor(1)");
    return base;
}

QStringList shortcutArguments(const QString &address, int castMode, bool extend)
{
    QString mode = QStringLiteral("ShareScreen");
    if (extend || castMode == ShareExtendScreen)
        mode = QStringLiteral("ShareExtendScreen");
    else if (castMode == TvMirror)
        mode = QStringLiteral("TVMirror");
    return {address, mode, QStringLiteral("Shortcut")};
}

} // namespace quickcast

bool createQuickCastShortcut(const QString &name, const QString &address, const QString &password, int castMode,
                             bool extend)
{
    const QString linkPath = platform::desktopLauncherPath(quickcast::shortcutBaseName(name, address));
    if (linkPath.isEmpty()) {
        QLOG_WARN() << "createQuickCastShortcut:" << "no usable name for the receiver" << address;
        return false;
    }

    const QString previous = readShortcutPath();
    if (!previous.isEmpty() && !platform::removeDesktopLauncher(previous)) {
        QLOG_WARN() << "createQuickCastShortcut:" << "previous shortcut not removed:" << previous;
    }
    saveShortcutPath(linkPath);

    platform::DesktopLauncher launcher;
    launcher.name = name.isEmpty() ? address : name;
    launcher.program = QCoreApplication::applicationFilePath();
    launcher.arguments = quickcast::shortcutArguments(address, castMode, extend);
    launcher.workingFolder = QFileInfo(launcher.program).absolutePath();
    launcher.comment = kDescription;
    launcher.icon = launcherIcon();

    QLOG_DEBUG() << "lnkName:" << linkPath;
    QLOG_DEBUG() << "parameter:" << launcher.arguments.join(QLatin1Char(' '));
    QLOG_DEBUG() << "AppPath:" << launcher.program;
    QLOG_DEBUG() << "appDir:" << launcher.workingFolder;

    if (!storeShortcutPassword(address, password)) {
        QLOG_WARN() << "createQuickCastShortcut:" << "password for" << address << "not stored";
    }
    const bool written = platform::writeDesktopLauncher(linkPath, launcher);
    if (!written) {
        QLOG_WARN() << "createQuickCastShortcut:" << "cannot write" << linkPath;
    }
    return written;
}

QString readShortcutPath()
{
    QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    return settings.value(kShortcutPathKey, QString()).toString();
}

void saveShortcutPath(const QString &path)
{
    settingsfiles::ensureDataFolder();
    QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    settings.setValue(kShortcutPathKey, path);
    settings.sync();
}

QString shortcutPasswordFor(const QString &address)
{
    if (address.isEmpty())
        return QString();
    return readPasswords().value(address).toString();
}

bool storeShortcutPassword(const QString &address, const QString &password)
{
    if (address.isEmpty())
        return false;
    QJsonObject passwords = readPasswords();
    if (password.isEmpty()) {
        if (!passwords.contains(address))
            return true;
        passwords.remove(address);
    } else {
        passwords.insert(address, password);
    }
    if (!settingsfiles::ensureDataFolder())
        return false;
    QSaveFile file(passwordFilePath());
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    file.write(QJsonDocument(passwords).toJson(QJsonDocument::Compact));
    return file.commit();
}
