// The software update's settings: where the update service is and the key
// the program shows it (both in settings.ini, with built-in defaults), and
// the version the user chose to skip ("Update/SkipVersionNumber" in the
// roaming Zelmor.ini). Each call opens its INI file afresh.
#pragma once

#include <QString>

#include <optional>

namespace updatesettings {

// "updateServiceUrl": the service the check is posted to. The default names
// a host that never resolves, so an unconfigured client reaches nobody.
extern const char kServiceUrlKey[];
extern const char kDefaultServiceUrl[]; // "https://update.invalid/app_update.php"
// "updateAppKey": the application key sent as "app_key". Never logged.
extern const char kAppKeyKey[];
extern const char kDefaultAppKey[];

QString updateServiceUrl();
QString updateAppKey();

} // namespace updatesettings

// The version code the user chose to skip; nullopt when none was chosen
// (or the stored text is not a number).
std::optional<int> readSkippedVersion();
void writeSkippedVersion(int versionCode);
