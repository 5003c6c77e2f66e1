/*
 * Looks up the update service's address and key, falling back to a built-in value when the entry
 * is missing or empty, and stores the skipped version in a separate INI file. The skipped version
 * has no default: its absence reaches the caller as nullopt.
 */
#include "update/UpdateSettings.h"

#include "app/SettingsFiles.h"

#include <QSettings>

namespace updatesettings {

const char kServiceUrlKey[] = "updateServiceUrl";
const char kDefaultServiceUrl[] = "https://update.invalid/app_update.php";
const char kAppKeyKey[] = "updateAppKey";
const char kDefaultAppKey[] = "Qp3xZr8LbN2vTy6WmK4sJd9FgH1cXe7U";

QString updateServiceUrl()
{
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    const QString url = settings.value(QLatin1String(kServiceUrlKey)).toString().trimmed();
    return url.isEmpty() ? QString::fromLatin1(kDefaultServiceUrl) : url;
}

QString updateAppKey()
{
    QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    const QString key = settings.value(QLatin1String(kAppKeyKey)).toString();
    return key.isEmpty() ? QString::fromLatin1(kDefaultAppKey) : key;
}

} // namespace updatesettings

namespace {
// QSettings takes the part before the slash as the INI section.
const QString kSkipVersionKey = QStringLiteral("Update/SkipVersionNumber");
}

std::optional<int> readSkippedVersion()
{
    QSettings settings(settingsfiles::roamingZelmorIniPath(), QSettings::IniFormat);
    if (!settings.contains(kSkipVersionKey))
        return std::nullopt;
    bool ok = false;
    // A stored 0 is a real version code; only ok tells it from text that is not a number.
    const int version = settings.value(kSkipVersionKey).toInt(&ok);
    return ok ? std::optional<int>(version) : std::nullopt;
}

void writeSkippedVersion(int versionCode)
{
    QSettings settings(settingsfiles::roamingZelmorIniPath(), QSettings::IniFormat);
    settings.setValue(kSkipVersionKey, versionCode);
    // Writes the choice to the file before returning.
    settings.sync();
}
