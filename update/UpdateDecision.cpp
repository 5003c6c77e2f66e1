/*
 * Turns the service's reply into a decision and supplies the small checks around it, all without
 * network, stored state or widgets. decide() parses the body, fills the Decision field by field,
 * then runs its tests in a fixed order: success and need, skipped version, package URL, MD5. The
 * first test that applies sets the result, and Offer is reached only past all of them. The other
 * functions build what is posted, judge URLs and name the package's suffix.
 */
#include "update/UpdateDecision.h"

#include "protocol/PeerJson.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace updatedecision {

QByteArray formBody(const QString &appKey, const QString &versionCode, const QString &macAddress)
{
    // Encoding each value keeps a "&", "=" or "+" inside it from being read as form syntax: the
    // key "a&b" goes out as "app_key=a%26b".
    return "app_key=" + QUrl::toPercentEncoding(appKey) + "&version_code=" + QUrl::toPercentEncoding(versionCode)
           + "&mac_address=" + QUrl::toPercentEncoding(macAddress);
}

QString macForService(const QString &macText)
{
    // "aa:bb:cc:00:11:22" becomes "AABBCC001122".
    return macText.toUpper().remove(QLatin1Char(':'));
}

bool isAllowedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

bool isMd5Text(const QString &text)
{
    // Counted and checked digit by digit: a pattern's "$" would also match
    // before a final line end.
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
                      || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
           });
}

QString decodeUpdateInfo(const QString &text)
{
    // The bytes are decoded before the UTF-8 is read, since one character may span several
    // escapes: "%C3%A9" is two bytes and one "é". A "+" stays a plus.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

QString packageSuffix(const QUrl &packageUrl)
{
    const QString name = packageUrl.fileName().toLower();
    for (const char *suffix : {".deb", ".rpm", ".appimage", ".tar.gz"}) {
        // The length test wants a name before the suffix, so a file called just ".deb" gets
        // ".bin". Matching is done in lower case, hence the AppImage spelling is put back.
        if (name.endsWith(QLatin1String(suffix)) && name.size() > int(qstrlen(suffix)))
            return QLatin1String(suffix) == QLatin1String(".appimage") ? QStringLiteral(".AppImage")
                                                                         : QString::fromLatin1(suffix);
    }
    return QStringLiteral(".bin");
}

namespace {

// Success is "code" 0 exactly: the JSON number 0 or the text "0". Every
// other value (true, null, 0.5, 1e300, [0], "00", missing) is no success.
bool isSuccessCode(const QJsonValue &value)
{
    if (value.isString())
        return value.toString() == QLatin1String("0");
    return value.isDouble() && value.toDouble() == 0.0;
}

// "versionCode" is text holding a decimal integer; anything else reads 0.
int versionOf(const QJsonValue &value)
{
    if (!value.isString())
        return 0;
    bool ok = false;
    // "12" gives 12; "1.2", an empty text or a value beyond int fails the conversion and gives 0.
    const int version = value.toString().toInt(&ok, 10);
    return ok ? version : 0;
}

} // namespace

Decision decide(const QByteArray &body, std::optional<int> skippedVersion)
{
    // A Decision starts as BadReply, so the early returns that set only a problem report a bad
    // reply.
    Decision d;
    QJsonDocument doc;
    QString error;
    if (!PeerJson::parse(body, &doc, &error)) {
        d.problem = QStringLiteral("not JSON: ") + error;
        return d;
    }
    if (!doc.isObject()) {
        d.problem = QStringLiteral("not a JSON object");
        return d;
    }
    const QJsonObject reply = doc.object();
    d.versionCode = versionOf(reply.value(QStringLiteral("versionCode")));
    d.forceUpdate = reply.value(QStringLiteral("force_update")).toBool(false);
    d.md5Code = reply.value(QStringLiteral("md5Code")).toString();
    d.packageUrl = QUrl(reply.value(QStringLiteral("packageUrl")).toString().trimmed(), QUrl::TolerantMode);
    d.updateInfo = decodeUpdateInfo(reply.value(QStringLiteral("updateInfo")).toString());
    // Only a JSON true counts as needUpdate; the text "true" reads false and ends as Newest.
    if (!isSuccessCode(reply.value(QStringLiteral("code"))) || !reply.value(QStringLiteral("needUpdate")).toBool(false)) {
        d.outcome = Outcome::Newest;
        return d;
    }
    // Equality, not order: with 12 skipped, 12 is held back while 13 is offered.
    if (skippedVersion && *skippedVersion == d.versionCode) {
        d.outcome = Outcome::Skipped;
        return d;
    }
    // Nothing is offered that could not be checked after the download.
    if (!isAllowedUrl(d.packageUrl)) {
        d.problem = QStringLiteral("the package URL is not https: ") + d.packageUrl.toDisplayString();
        return d;
    }
    if (!isMd5Text(d.md5Code)) {
        d.problem = QStringLiteral("the package's MD5 is not 32 hexadecimal digits");
        return d;
    }
    d.outcome = Outcome::Offer;
    return d;
}

} // namespace updatedecision
