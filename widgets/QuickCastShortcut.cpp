/*
 * Creates the desktop launcher that reconnects to one receiver, and keeps that receiver's password
 * apart from it. createQuickCastShortcut() works out the launcher's path, removes the launcher
 * recorded in the INI file, records the new path, stores the password and writes the launcher
 * last. Passwords are keyed by receiver address and go to the Secret Service when it is available,
 * else into a JSON file. Lookups try the service first and then the file, so entries in either
 * place are found.
 */
#include "widgets/QuickCastShortcut.h"

#include "app/QsLog.h"
#include "app/SettingsFiles.h"
#include "platform/DesktopShortcut.h"
#include "platform/SafeFileName.h"
#include "platform/SecretStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>

#include <memory>

namespace {

const QString kShortcutPathKey = QStringLiteral("/other/ShortcutPath");
const QString kDescription = QStringLiteral("Zelmor lnk to share screen");
// Kept apart from the INI files, which other tools and backups read freely.
const QString kPasswordFileName = QStringLiteral("shortcut_passwords.json");
// 262144 bytes; a larger file is ignored without being read into memory.
constexpr qint64 kMaxPasswordFileBytes = 256 * 1024;

// In the desktop's Secret Service, a shortcut's password is found by the
// receiver's address.
const QString kSecretSchema = QStringLiteral("com.zelmor.pc.ShortcutPassword");
const QString kSecretAttribute = QStringLiteral("receiver");

QString passwordFilePath()
{
    return settingsfiles::dataFolder() + QLatin1Char('/') + kPasswordFileName;
}

// Made anew for each operation, so no connection or availability is remembered between calls.
std::unique_ptr<platform::SecretStore> secretStore()
{
    return platform::SecretStore::create(kSecretSchema, kSecretAttribute);
}

// A missing, oversized or malformed file, or one whose top level is not an object, gives an empty
// object, so callers just find no password.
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

bool writePasswords(const QJsonObject &passwords)
{
    if (!settingsfiles::ensureDataFolder())
        return false;
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failed
    // write leaves the old passwords in place. The permissions are narrowed before any content is
    // written, so the passwords are not readable by other users even briefly.
    QSaveFile file(passwordFilePath());
    if (!file.open(QIODevice::WriteOnly)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    file.write(QJsonDocument(passwords).toJson(QJsonDocument::Compact));
    // An earlier write error also makes commit() fail, which is why the result of write() needs no
    // check of its own.
    return file.commit();
}

// Stores (or, for an empty password, forgets) a password in the owner-only
// file.
bool storeInFile(const QString &address, const QString &password)
{
    QJsonObject passwords = readPasswords();
    if (password.isEmpty()) {
        // Nothing to forget counts as success and does not create or rewrite the file.
        if (!passwords.contains(address))
            return true;
        passwords.remove(address);
    } else {
        passwords.insert(address, password);
    }
    return writePasswords(passwords);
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
    // An icon copied earlier is used as it is. Otherwise the folder must exist before the copy,
    // and a failure of either falls back to the theme name.
    if (!QFile::exists(path) && !(settingsfiles::ensureDataFolder() && QFile::copy(embedded, path)))
        return name;
    return path;
}

} // namespace

namespace quickcast {

QString shortcutBaseName(const QString &name, const QString &address)
{
    // The name is reduced first and then tested, so a name made up only of unsuitable characters
    // also falls back to the address.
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
    // The extend flag outranks the mode: castMode 2 with extend set gives "ShareExtendScreen", not
    // "TVMirror".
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
    // Checked before anything is changed, so a receiver without a usable name leaves the previous
    // shortcut and its record intact.
    const QString linkPath = platform::desktopLauncherPath(quickcast::shortcutBaseName(name, address));
    if (linkPath.isEmpty()) {
        QLOG_WARN() << "createQuickCastShortcut:" << "no usable name for the receiver" << address;
        return false;
    }

    // The INI entry is the only record of the old launcher, so it must be read and used before
    // saveShortcutPath() overwrites it. A failed removal is logged and does not stop the new
    // shortcut.
    const QString previous = readShortcutPath();
    if (!previous.isEmpty() && !platform::removeDesktopLauncher(previous)) {
        QLOG_WARN() << "createQuickCastShortcut:" << "previous shortcut not removed:" << previous;
    }
    saveShortcutPath(linkPath);

    platform::DesktopLauncher launcher;
    // The visible name is the receiver's name as given; only the file name is reduced.
    launcher.name = name.isEmpty() ? address : name;
    launcher.program = QCoreApplication::applicationFilePath();
    launcher.arguments = quickcast::shortcutArguments(address, castMode, extend);
    launcher.workingFolder = QFileInfo(launcher.program).absolutePath();
    launcher.comment = kDescription;
    launcher.icon = launcherIcon();

    QLOG_DEBUG() << "lnkName:" << linkPath;
    // The password is not among the arguments, so it reaches neither the launcher nor this log
    // line.
    QLOG_DEBUG() << "parameter:" << launcher.arguments.join(QLatin1Char(' '));
    QLOG_DEBUG() << "AppPath:" << launcher.program;
    QLOG_DEBUG() << "appDir:" << launcher.workingFolder;

    // A password that could not be stored does not prevent the launcher from being written, and
    // the return value does not report it.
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
    QString password;
    // Any result other than Done, be it no service, no entry or an error, leads on to the file.
    if (secretStore()->lookup(address, &password) == platform::SecretStore::Result::Done)
        return password;
    // Kept in the file where no Secret Service ran (or by an older version).
    return readPasswords().value(address).toString();
}

bool storeShortcutPassword(const QString &address, const QString &password)
{
    if (address.isEmpty())
        return false;
    // The result is true only if the service accepted the change and the file no longer holds an
    // entry for the address. The file is cleared before the service's result is checked, so after
    // a refusal shortcutPasswordFor() cannot return an outdated password from it.
    const std::unique_ptr<platform::SecretStore> store = secretStore();
    if (store->available()) {
        const QString label = QCoreApplication::applicationName() + QStringLiteral(" shortcut password for ") + address;
        const platform::SecretStore::Result result =
            password.isEmpty() ? store->remove(address) : store->store(address, label, password);
        // Where a Secret Service runs, no password is left in clear text.
        const bool fileCleared = storeInFile(address, QString());
        if (result != platform::SecretStore::Result::Done) {
            QLOG_WARN() << "shortcut passwords:" << "the Secret Service did not take the password of" << address;
            return false;
        }
        QLOG_INFO() << "shortcut passwords:" << "the password of" << address
                    << (password.isEmpty() ? "is removed from" : "is kept in") << "the Secret Service";
        return fileCleared;
    }
    // Forgetting a password leaves nothing in the file, so only a real password is worth the
    // warning.
    if (!password.isEmpty()) {
        QLOG_WARN() << "shortcut passwords:" << "no Secret Service runs; the password of" << address
                    << "is kept in the owner-only file" << passwordFilePath();
    }
    return storeInFile(address, password);
}
