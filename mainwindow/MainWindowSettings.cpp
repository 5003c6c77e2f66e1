/*
 * Funnels the writers into writeKey(), which opens the INI file, sets the one key and syncs it. No
 * QSettings object or cached value outlives a call, so the two readers parse settings.ini anew
 * each time and supply their own default.
 */
#include "mainwindow/MainWindowSettings.h"

#include "app/SettingsFiles.h"

#include <QSettings>

namespace {

void writeKey(const QString &path, const QString &key, const QVariant &value)
{
    // Comes first because QSettings is about to create or rewrite a file inside that folder.
    settingsfiles::ensureDataFolder();
    QSettings settings(path, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

void saveFlag(const char *key, bool enable)
{
    // An integer is stored because a bool would be written as the text "true", which toInt() in
    // the readers turns into 0.
    writeKey(settingsfiles::settingsIniPath(), QString::fromLatin1(key), enable ? 1 : 0);
}

} // namespace

void saveSetting(const QString &key, const QString &value)
{
    writeKey(settingsfiles::settingsIniPath(), key, value);
}

void saveVolume(int volume)
{
    saveSetting(QLatin1String(settingsfiles::kVolumeKey), QString::number(volume));
}

void saveHardwareEncode(bool enable) { saveFlag(settingsfiles::kHardwareEncodeKey, enable); }
void saveInviteAutoAccept(bool enable) { saveFlag(settingsfiles::kInviteAutoAcceptKey, enable); }
void saveExtendScreenEnable(bool enable) { saveFlag(settingsfiles::kExtendScreenEnableKey, enable); }
void saveVirtualAudioEnable(bool enable) { saveFlag(settingsfiles::kVirtualAudioEnableKey, enable); }

void saveClientName(const QString &name)
{
    writeKey(settingsfiles::vexocastIniPath(), QLatin1String(settingsfiles::kClientNameKey), name);
}

int isInviteAutoAccept()
{
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    return settings.value(QLatin1String(settingsfiles::kInviteAutoAcceptKey), QStringLiteral("1")).toInt();
}

bool isNetworkCheckEnabled()
{
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    // Text that is no number also gives 0 here and so counts as switched off.
    return settings.value(QStringLiteral("network_check"), QStringLiteral("1")).toInt() != 0;
}
