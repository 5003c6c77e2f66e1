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
QString readVexocastText(const QString &key)
{
    QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    return settings.value(key, QString()).toString();
}
} // namespace

QString getClientName()
{
    return readVexocastText(QStringLiteral("client_name"));
}

QString getCastShortcut()
{
    const QString text = readVexocastText(QStringLiteral("/other/CastShortcut"));
    return text.isEmpty() ? QStringLiteral("Ctrl+E") : text;
}

QString getPauseCastShortcut()
{
    const QString text = readVexocastText(QStringLiteral("/other/PauseCastShortcut"));
    return text.isEmpty() ? QStringLiteral("Ctrl+P") : text;
}

int getVolumeSetting()
{
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("/other/volume"), QStringLiteral("100")).toInt();
}
