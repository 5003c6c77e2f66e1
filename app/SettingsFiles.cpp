#include "app/SettingsFiles.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace settingsfiles {

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DataLocation);
}

QString roamingFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString settingsIniPath() { return dataFolder() + QStringLiteral("/settings.ini"); }
QString vexocastIniPath() { return dataFolder() + QStringLiteral("/vexocast.ini"); }
QString dataZelmorIniPath() { return dataFolder() + QStringLiteral("/Zelmor.ini"); }
QString roamingZelmorIniPath() { return roamingFolder() + QStringLiteral("/Zelmor.ini"); }
QString captureIniPath() { return vexocastIniPath(); }
QString driverFolder() { return dataFolder() + QStringLiteral("/driver"); }

bool ensureDataFolder()
{
    return QDir().mkpath(dataFolder());
}

} // namespace settingsfiles

namespace {

const QString kCastShortcutKey = QStringLiteral("/other/CastShortcut");
const QString kPauseCastShortcutKey = QStringLiteral("/other/PauseCastShortcut");
const QString kMuteShortcutKey = QStringLiteral("/other/MuteShortcut");

QString readVexocastText(const QString &key)
{
    QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    return settings.value(key, QString()).toString();
}

void writeVexocastText(const QString &key, const QString &value)
{
    settingsfiles::ensureDataFolder();
    QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

} // namespace

QString getClientName()
{
    return readVexocastText(QLatin1String(settingsfiles::kClientNameKey));
}

QString getCastShortcut()
{
    const QString text = readVexocastText(kCastShortcutKey);
    return text.isEmpty() ? QStringLiteral("Ctrl+E") : text;
}

QString getPauseCastShortcut()
{
    const QString text = readVexocastText(kPauseCastShortcutKey);
    return text.isEmpty() ? QStringLiteral("Ctrl+P") : text;
}

QString getMuteShortcut()
{
    const QString text = readVexocastText(kMuteShortcutKey);
    return text.isEmpty() ? QStringLiteral("Ctrl+Alt+M") : text;
}

void saveCastShortcut(const QString &keys) { writeVexocastText(kCastShortcutKey, keys); }
void savePauseCastShortcut(const QString &keys) { writeVexocastText(kPauseCastShortcutKey, keys); }
void saveMuteShortcut(const QString &keys) { writeVexocastText(kMuteShortcutKey, keys); }

int getVolumeSetting()
{
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    return settings.value(QLatin1String(settingsfiles::kVolumeKey), QStringLiteral("100")).toInt();
}
