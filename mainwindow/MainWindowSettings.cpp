#include "mainwindow/MainWindowSettings.h"

#include "app/SettingsFiles.h"

#include <QSettings>

namespace {

void writeKey(const QString &path, const QString &key, const QVariant &value)
{
    settingsfiles::ensureDataFolder();
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

void saveFlag(const char *key, bool enable)
{
    writeKey(settingsfiles::settingsIniPath(), QString::fromLatin1(key), enable ? 1 : 0);
}

} // namespace

void saveSetting(const QString &key, const QString &value)
{
    writeKey(settingsfiles::settingsIniPath(), key, value);
}

void saveVolume(int volume)
{
    saveSetting(QStringLiteral("/other/volume"), QString::number(volume));
}

void saveHardwareEncode(bool enable) { saveFlag("HardwareEncode", enable); }
void saveInviteAutoAccept(bool enable) { saveFlag("invate_cast_auto_accept", enable); }
void saveExtendScreenEnable(bool enable) { saveFlag("extend_screen_enable", enable); }
void saveVirtualAudioEnable(bool enable) { saveFlag("virtual_audio_enable", enable); }

void saveClientName(const QString &name)
{
    writeKey(settingsfiles::vexocastIniPath(), QStringLiteral("client_name"), name);
}

int isInviteAutoAccept()
{
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("invate_cast_auto_accept"), QStringLiteral("1")).toInt();
}

bool isNetworkCheckEnabled()
{
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    return settings.value(QStringLiteral("network_check"), QStringLiteral("1")).toInt() != 0;
}
