// The update check's pure parts: the form that is posted, which URLs may be
// used, what the service's reply decides, and the name the package is saved
// under. No network, no widgets: the update manager and the tests share them.
//
// The reply is one JSON object: "code" (success is the number 0 or the text
// "0"; anything else is not), "needUpdate" (boolean), "versionCode" (a decimal integer as text),
// "packageUrl", "md5Code" (the package's MD5 as exactly 32 hexadecimal digits),
// "updateInfo" (release notes, may be percent-encoded UTF-8) and
// "force_update" (boolean, only logged).
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace updatedecision {

enum class Outcome {
    Newest = 1, // nothing newer (or "code" not 0)
    Skipped,    // a newer version the user chose to skip
    Offer,      // a newer version to offer
    BadReply,   // not a JSON object, or an offer that cannot be checked
};

struct Decision
{
    Outcome outcome = Outcome::BadReply;
    int versionCode = 0;
    QUrl packageUrl;
    QString md5Code;
    QString updateInfo; // decoded
    bool forceUpdate = false;
    QString problem; // why a reply is bad, for the log
};

// "app_key=..&version_code=..&mac_address=..", every value percent-encoded
// (all but letters, digits and "-._~").
QByteArray formBody(const QString &appKey, const QString &versionCode, const QString &macAddress);
// The MAC text as sent: upper case, without ":" ("UNKNOWN MAC" stays).
QString macForService(const QString &macText);

// https anywhere; plain http only to this PC (loopback addresses and
// "localhost"), where nobody can change the bytes on the way.
bool isAllowedUrl(const QUrl &url);
// Exactly 32 hexadecimal digits, either case, nothing before or after.
bool isMd5Text(const QString &text);
// Percent-encoded UTF-8 bytes decoded (other text stays as it is).
QString decodeUpdateInfo(const QString &text);
// The package's suffix when the URL's file name ends in one the desktop
// installs from (".deb", ".rpm", ".AppImage", ".tar.gz"); else ".bin".
QString packageSuffix(const QUrl &packageUrl);

Decision decide(const QByteArray &body, std::optional<int> skippedVersion);

} // namespace updatedecision
