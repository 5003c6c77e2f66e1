/*
 * Turns URLs and local paths into the strings that an offer or a share needs. For an incoming
 * offer, one function vets the URL and another extracts a display name from it. For an outgoing
 * share, a path yields its MIME type through a linear table search, and its percent-encoded form
 * becomes the path field of the open message. The caller looks up the type and passes it in. The
 * only shared state is constant, so no call depends on an earlier one.
 */
#include "fileexchange/FileExchange.h"

#include <QFileInfo>
#include <QUrl>

namespace FileExchange {

namespace {

// Both pointers refer to string literals, so rows own nothing and stay valid for the whole run.
struct MimeRow
{
    const char *extension; // with its leading dot
    const char *type;
};

// The receiver's table, in its order. Some extensions are listed twice or
// three times; the first row wins, so the later rows never answer. They are
// kept so the table reads as the receiver's.
const MimeRow kMimeTable[] = {
    {".mp1", "audio/cedara"}, {".mp2", "audio/cedara"}, {".ra", "audio/cedara"},
    {".m4r", "audio/cedara"}, {".omg", "audio/cedara"}, {".dts", "audio/cedara"},
    {".ac3", "audio/cedara"}, {".flac", "audio/cedara"},
    {".fl", "application/x-android-drm-fl"},
    {".flv", "video/cedarx"}, {".f4v", "video/cedarx"}, {".vob", "video/cedarx"},
    {".pmp", "video/cedarx"}, {".3dm", "video/cedarx"}, {".3dv", "video/cedarx"},
    {".3gp", "video/3gpp"}, {".3gpp", "video/3gpp"},
    {".3g2", "video/3gpp2"}, {".3gpp2", "video/3gpp2"},
    {".ape", "audio/cedara"},
    {".apk", "application/vnd.android.package-archive"},
    {".asf", "video/x-ms-asf"}, {".aac", "audio/aac"},
    {".asf", "video/x-ms-asf"}, {".aac", "audio/aac-adts"},
    {".amr", "audio/amr"}, {".awb", "audio/amr-wb"},
    {".avi", "video/x-msvideo"}, {".bmp", "image/bmp"},
    {".c", "text/plain"}, {".csv", "text/csv"},
    {".conf", "text/plain"}, {".cpp", "text/plain"},
    {".doc", "application/msword"}, {".docx", "application/msword"},
    {".xls", "application/msexcel"}, {".xlsx", "application/msexcel"},
    {".epub", "application/epub"}, {".fb2", "application/fb2"},
    {".gif", "image/gif"}, {".gtar", "application/x-gtar"},
    {".gz", "application/x-gzip"}, {".h", "text/plain"},
    {".htm", "text/html"}, {".html", "text/html"},
    {".java", "text/plain"}, {".jpeg", "image/jpeg"}, {".png", "image/png"},
    {".jpg", "image/jpeg"}, {".js", "application/x-javascript"},
    {".log", "text/plain"}, {".m3u", "audio/x-mpegurl"},
    {".m4a", "audio/mp4a-latm"}, {".m4b", "audio/mp4a-latm"}, {".m4p", "audio/mp4a-latm"},
    {".m4u", "video/vnd.mpegurl"}, {".m4v", "video/x-m4v"},
    {".mov", "video/quicktime"},
    {".mp2", "audio/x-mpeg"}, {".mp3", "audio/x-mpeg"},
    {".mp4", "video/mp4"}, {".mpc", "application/vnd.mpohun.certificate"},
    {".mpe", "video/mpeg"}, {".mpeg", "video/mpeg"}, {".mpg", "video/mpeg"},
    {".mpg4", "video/mp4"}, {".mpga", "audio/mpeg"},
    {".msg", "application/vnd.ms-outlook"}, {".mka", "audio/x-matroska"},
    {".mid", "audio/midi"}, {".midi", "audio/midi"},
    {".m3u", "audio/x-mpegurl"}, {".m3u", "application/x-mpegurl"},
    {".pls", "audio/x-scpls"},
    {".m3u8", "application/vnd.apple.mpegurl"}, {".m3u8", "audio/mpegur"},
    {".m3u8", "audio/x-mpegurl"},
    {".xmf", "audio/midi"}, {".rtttl", "audio/midi"},
    {".smf", "audio/sp-midi"}, {".imy", "audio/imelody"},
    {".rtx", "audio/midi"}, {".ota", "audio/midi"}, {".mxmf", "audio/midi"},
    {".ogg", "audio/x-mpeg"}, {".oga", "audio/x-mpeg"},
    {".ogv", "video/ogg"}, {".pdf", "application/pdf"},
    {".pps", "application/vnd.ms-powerpoint"}, {".ppt", "application/vnd.ms-powerpoint"},
    {".pptx", "application/vnd.ms-powerpoint"},
    {".prop", "text/plain"}, {".ram", "audio/x-pn-realaudio"},
    {".rar", "application/x-rar-compressed"}, {".rc", "text/plain"},
    {".rmvb", "video/vnd.rn-realvideo"}, {".rm", "audio/x-pn-realaudio"},
    {".rtf", "application/rtf"}, {".sh", "text/plain"},
    {".tar", "application/x-tar"}, {".tgz", "application/x-compressed"},
    {".txt", "text/plain"},
    {".ts", "video/mp2ts"}, {".tp", "video/mp2ts"}, {".m2ts", "video/mp2ts"},
    {".wav", "audio/x-wav"}, {".wma", "audio/x-ms-wma"}, {".webm", "video/webm"},
    {".wmv", "video/x-ms-wmv"}, {".wbmp", "image/vnd.wap.wbmp"}, {".webp", "image/webp"},
    {".wps", "application/vnd.ms-works"}, {".wpl", "application/vnd.ms-wpl"},
    {".xml", "text/plain"}, {".z", "application/x-compress"}, {".zip", "application/zip"},
    {".mkv", "video/*"},
    {"", "*/*"},
};

// Explicit ASCII ranges keep the result independent of the locale. Bytes of multi-byte UTF-8
// characters fail every test, whether char is signed or not.
bool isUnreserved(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
           || c == '.' || c == '_' || c == '~';
}

} // namespace

QString offeredFileName(const QString &url)
{
    if (url.isEmpty())
        return QString();
    // Decoding comes before the split, so an escaped slash separates too: "a%2Fb.txt" yields
    // "b.txt", and the name never contains a slash. A URL ending in a slash yields an empty name.
    const QString decoded = QString::fromUtf8(QByteArray::fromPercentEncoding(url.toUtf8()));
    return QFileInfo(decoded).fileName();
}

bool isDownloadableUrl(const QString &url)
{
    // FileOfferHandler parses the accepted URL in the same tolerant mode, so the check and the
    // download read it alike. Keep the two in step.
    const QUrl parsed(url, QUrl::TolerantMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !parsed.host().isEmpty();
}

QString mimeTypeForSuffix(const QString &suffix)
{
    for (const MimeRow &row : kMimeTable) {
        // Rows carry the dot but callers pass the suffix without it, hence the step past it. "mp2"
        // stops at the early audio/cedara row and never reaches audio/x-mpeg, so reordering rows
        // can change answers.
        const char *extension = row.extension[0] == '.' ? row.extension + 1 : row.extension;
        if (suffix == QLatin1String(extension))
            return QString::fromLatin1(row.type);
    }
    return QString();
}

QString mimeTypeForFile(const QString &localPath)
{
    // Only the part after the last dot counts: "a.tar.GZ" becomes "gz" and gives
    // application/x-gzip. An unlisted suffix gives the same empty result as a missing one.
    const QString suffix = QFileInfo(localPath).suffix();
    return suffix.isEmpty() ? QString() : mimeTypeForSuffix(suffix.toLower());
}

QByteArray percentEncodePath(const QString &localPath)
{
    static const char kHex[] = "0123456789ABCDEF";
    const QByteArray bytes = localPath.toUtf8();
    QByteArray out;
    // Three output bytes per input byte is the worst case, so the appends never reallocate.
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (isUnreserved(c)) {
            out.append(c);
        } else {
            // Where char is signed, a byte above 0x7F would be negative and index before kHex. As
            // unsigned, 0xC3 splits into 12 and 3 and gives "%C3".
            const auto b = static_cast<unsigned char>(c);
            out.append('%');
            out.append(kHex[b >> 4]);
            out.append(kHex[b & 0x0F]);
        }
    }
    return out;
}

QByteArray announcedPath(const QString &localPath)
{
    // The leading slash is the only literal one, since those in the path are escaped: "C:/a b.txt"
    // becomes "/C%3A%2Fa%20b.txt".
    return '/' + percentEncodePath(localPath);
}

QByteArray authMessage(int serverPort)
{
    // Plain %1 formats the port without locale grouping, so 50000 stays "50000".
    return QStringLiteral("auth\r\ntest %1 %2 \r\n\r\n")
        .arg(serverPort)
        .arg(QLatin1String(kServerName))
        .toUtf8();
}

QByteArray openFileMessage(const QString &localPath, const QString &mimeType)
{
    // Blanks and line breaks in the path are escaped, so they cannot split the message's fields.
    // The type is inserted unescaped; when it is empty, two blanks stand before the line end.
    return "Openfile\r\nOpen " + announcedPath(localPath) + ' ' + mimeType.toUtf8() + " \r\n";
}

QString openFileFilter()
{
    // Adjacent literals are joined at compile time, so the blank ending each one keeps its last
    // pattern apart from the next. Each pattern has a row in kMimeTable; a new one needs a row
    // too, or mimeTypeForFile() returns an empty type for it.
    return QStringLiteral(
        "*.txt *.pdf *.c *.htm *.html *.doc *.docx *.xml *.xls *.xlsx *.ppt *.pptx  "
        "*.jpg *.gif *.bmp *.png *.jpeg "
        "*.mp3 *.ra *.m4r *.ogg *.flac *.aac *.dts *.amr "
        "*.flv *.f4v *.pmp *.3gp *.mov *.3gpp *.asf *.avi *.m4v *.mov *.mpe *.mpeg *.rmvb *.ts "
        "*.tp *.m2ts *.wmv *.mp4 *.mkv");
}

} // namespace FileExchange
