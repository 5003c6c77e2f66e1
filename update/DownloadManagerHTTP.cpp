#include "update/DownloadManagerHTTP.h"

#include "app/QsLog.h"
#include "update/DiscardReply.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QStandardPaths>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

const QString DownloadManagerHTTP::kNeutralSuffix = QStringLiteral(".bin");

namespace {

const QByteArray kPartSuffix = ".part";

// "bytes 400-999/1000": the first and last byte of the piece and the whole
// length (-1 for "*"). Only decimal digits that fit are read; anything else
// is no range.
struct ContentRange
{
    qint64 first = -1;
    qint64 last = -1;
    qint64 total = -1;
};

std::optional<qint64> decimalOf(const QByteArray &text)
{
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<ContentRange> contentRangeOf(const QByteArray &value)
{
    const QByteArray text = value.trimmed();
    if (!text.toLower().startsWith("bytes "))
        return std::nullopt;
    const QByteArray byteRange = text.mid(6).trimmed();
    const int dash = byteRange.indexOf('-');
    const int slash = byteRange.indexOf('/');
    if (dash < 0 || slash < dash)
        return std::nullopt;
    const std::optional<qint64> first = decimalOf(byteRange.left(dash));
    const std::optional<qint64> last = decimalOf(byteRange.mid(dash + 1, slash - dash - 1));
    const QByteArray totalText = byteRange.mid(slash + 1);
    const std::optional<qint64> total = totalText == "*" ? std::optional<qint64>(-1) : decimalOf(totalText);
    // The last byte leaves room to count one past it.
    if (!first || !last || !total || *first > *last || *last == std::numeric_limits<qint64>::max()
        || (*total >= 0 && *last >= *total))
        return std::nullopt;
    return ContentRange{*first, *last, *total};
}

// The Content-Length an answer names: nullopt when it names none, -2 when
// the header is there but no length (a negative or unreadable number).
std::optional<qint64> contentLengthOf(const QNetworkReply *reply)
{
    if (!reply->hasRawHeader("Content-Length"))
        return std::nullopt;
    return decimalOf(reply->rawHeader("Content-Length").trimmed()).value_or(-2);
}

} // namespace

DownloadManagerHTTP::DownloadManagerHTTP(QObject *parent)
    : QObject(parent)
{
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &DownloadManagerHTTP::timeout);
}

DownloadManagerHTTP::~DownloadManagerHTTP()
{
    // A request still running is stopped and the bytes so far are kept.
    if (m_reply)
        pause();
}

bool DownloadManagerHTTP::isFetchableUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString DownloadManagerHTTP::defaultTargetPath(const QString &suffix)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir().mkpath(folder);
    return folder + QStringLiteral("/Zelmor_")
           + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) + suffix;
}

void DownloadManagerHTTP::armIdleTimer()
{
    m_idleTimer.start(m_idleMs);
}

void DownloadManagerHTTP::download(const QUrl &url)
{
    QLOG_INFO() << "download: URL=" << url.toDisplayString();
    dropReply();
    m_url = url;
    m_fileName = m_saveFileName.isEmpty() ? defaultTargetPath(m_defaultSuffix) : m_saveFileName;
    m_heldBytes = 0;
    m_startOffset = 0;
    m_headLength = -1;
    m_expectedSize = -1;
    m_acceptRanges = false;
    m_file.reset();
    m_phase = Phase::Head;
    // Qt would read file:, qrc: and data: URLs as well; what a receiver or
    // the update service hands over is fetched only over HTTP.
    if (!isFetchableUrl(url)) {
        fail(QStringLiteral("only http and https URLs are fetched"));
        return;
    }
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    m_request = QNetworkRequest(url);
    // The bytes as stored: no compression the network layer would undo, so
    // lengths and ranges count the file's own bytes.
    m_request.setRawHeader("Accept-Encoding", "identity");
    // A redirect may not go from https to http.
    m_request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_reply = m_manager->head(m_request);
    armIdleTimer();
    connect(m_reply, &QNetworkReply::finished, this, &DownloadManagerHTTP::finishedHead);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &DownloadManagerHTTP::error);
    emit EventDownloadStart();
}

void DownloadManagerHTTP::finishedHead()
{
    m_idleTimer.stop();
    if (!m_reply || m_reply->error() != QNetworkReply::NoError)
        return; // reported by error()
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        headFailed(QStringLiteral("HEAD answered with HTTP status %1").arg(status));
        return;
    }
    m_acceptRanges = false;
    for (const QNetworkReply::RawHeaderPair &header : m_reply->rawHeaderPairs())
        QLOG_DEBUG() << header.first << " = " << header.second;
    if (m_reply->hasRawHeader("Accept-Ranges")) {
        const QByteArray value = m_reply->rawHeader("Accept-Ranges");
        m_acceptRanges = value.trimmed().compare("bytes", Qt::CaseInsensitive) == 0;
        QLOG_DEBUG() << "Accept-Ranges = " << value << (m_acceptRanges ? "true" : "false");
    }
    m_headLength = std::max<qint64>(-1, contentLengthOf(m_reply).value_or(-1));
    dropReply();
    prepareGet();
}

// Without the HEAD answer the GET alone decides: no length is known before
// it, no range is asked for, and a kept part starts again.
void DownloadManagerHTTP::headFailed(const QString &reason)
{
    QLOG_WARN() << "DownloadManagerHTTP:" << reason << "; fetching" << m_url.toDisplayString() << "without it";
    dropReply();
    m_acceptRanges = false;
    m_headLength = -1;
    prepareGet();
}

void DownloadManagerHTTP::prepareGet()
{
    m_request.setRawHeader("Connection", "Keep-Alive");
    m_request.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, true);

    const QString partPath = m_fileName + QString::fromLatin1(kPartSuffix);
    // Kept bytes are continued only when the server serves ranges and the
    // leftover is shorter than the whole; a complete, oversized or
    // length-less leftover starts again.
    const qint64 kept = QFileInfo(partPath).size();
    const bool keep = m_acceptRanges && kept < m_headLength;
    if (!keep && QFileInfo::exists(partPath) && !QFile::remove(partPath)) {
        fail(QStringLiteral("cannot remove the old part file %1").arg(partPath));
        return;
    }
    m_file = std::make_unique<QFile>(partPath);
    if (!m_file->open(QIODevice::ReadWrite | QIODevice::Append)) {
        const QString reason = m_file->errorString();
        m_file.reset();
        fail(QStringLiteral("cannot open %1: %2").arg(partPath, reason));
        return;
    }
    m_startOffset = m_file->size();
    QLOG_INFO() << "DownloadManagerHTTP: length" << m_headLength << "ranges" << m_acceptRanges << "kept"
                << m_startOffset << "into" << partPath;
    download();
}

void DownloadManagerHTTP::download()
{
    QLOG_DEBUG() << "download()";
    if (m_acceptRanges)
        m_request.setRawHeader("Range", "bytes=" + QByteArray::number(m_startOffset) + '-');
    else
        m_request.setRawHeader("Range", QByteArray());
    m_phase = Phase::Get;
    m_statusChecked = false;
    m_expectedSize = -1;
    m_reply = m_manager->get(m_request);
    armIdleTimer();
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &DownloadManagerHTTP::metaDataChanged);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadManagerHTTP::readyRead);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadManagerHTTP::finished);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &DownloadManagerHTTP::downloadProgress);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &DownloadManagerHTTP::error);
}

void DownloadManagerHTTP::metaDataChanged()
{
    if (!m_statusChecked)
        acceptStatus();
}

// Where the GET's body goes and how long the file must end up: 206
// continues the part file at the offset asked for and names its piece in
// Content-Range; 200 carries the whole file, so the part file starts again
// (appending it after kept bytes would corrupt the file). The length is
// the one this answer announces, else the HEAD's, else none (then only the
// server's clean close ends the body). False (reported) otherwise.
bool DownloadManagerHTTP::acceptStatus()
{
    if (m_statusChecked)
        return true;
    const QVariant statusValue = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!statusValue.isValid())
        return false; // no answer head yet
    const int status = statusValue.toInt();
    if (status >= 300 && status < 400)
        return false; // a redirect being followed
    const std::optional<qint64> length = contentLengthOf(m_reply);
    if (length && *length < 0) {
        fail(QStringLiteral("the answer names no readable Content-Length: %1")
                 .arg(QString::fromLatin1(m_reply->rawHeader("Content-Length").left(64))));
        return false;
    }
    if (status == 206) {
        // Only a piece that says where it belongs is written after the kept bytes.
        const std::optional<ContentRange> range = contentRangeOf(m_reply->rawHeader("Content-Range"));
        if (!range) {
            fail(QStringLiteral("a partial answer without a readable Content-Range: \"%1\"")
                     .arg(QString::fromLatin1(m_reply->rawHeader("Content-Range").left(100))));
            return false;
        }
        if (range->first != m_startOffset) {
            fail(QStringLiteral("the server sent bytes from %1, asked from %2").arg(range->first).arg(m_startOffset));
            return false;
        }
        if (length && *length - 1 != range->last - range->first) {
            fail(QStringLiteral("the Content-Length %1 is not the length of the piece %2-%3")
                     .arg(*length)
                     .arg(range->first)
                     .arg(range->last));
            return false;
        }
        m_expectedSize = range->total >= 0 ? range->total : std::max(m_headLength, range->last + 1);
    } else if (status == 200) {
        if (m_startOffset > 0) {
            QLOG_INFO() << "DownloadManagerHTTP: the whole file came instead of the range from" << m_startOffset
                        << "; starting again from 0";
            if (!m_file->resize(0)) {
                fail(QStringLiteral("cannot empty %1: %2").arg(m_file->fileName(), m_file->errorString()));
                return false;
            }
            m_startOffset = 0;
        }
        m_expectedSize = length ? *length : m_headLength;
    } else {
        fail(QStringLiteral("GET answered with HTTP status %1").arg(status));
        return false;
    }
    if (m_headLength >= 0 && m_expectedSize != m_headLength) {
        QLOG_WARN() << "DownloadManagerHTTP: HEAD announced" << m_headLength << "bytes, GET" << m_expectedSize;
    }
    m_statusChecked = true;
    return true;
}

bool DownloadManagerHTTP::writeBuffered()
{
    const QByteArray bytes = m_reply->readAll();
    if (bytes.isEmpty())
        return true;
    if (m_file->write(bytes) != bytes.size()) {
        fail(QStringLiteral("cannot write %1: %2").arg(m_file->fileName(), m_file->errorString()));
        return false;
    }
    return true;
}

// What arrived of a body already accepted goes to the part file before the
// request is dropped.
void DownloadManagerHTTP::keepBuffered()
{
    if (m_phase == Phase::Get && m_statusChecked && m_file)
        writeBuffered();
}

// The network layer reports progress at most every 100 ms, so the bytes are
// taken as they come: a body that stops half way is on disk up to where it
// stopped, and the bytes that arrive count as activity.
void DownloadManagerHTTP::readyRead()
{
    if (!m_reply || !acceptStatus())
        return;
    if (writeBuffered())
        armIdleTimer();
}

void DownloadManagerHTTP::downloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    m_idleTimer.stop();
    if (!m_reply)
        return;
    if (!acceptStatus()) {
        if (m_reply)
            armIdleTimer();
        return;
    }
    if (!writeBuffered())
        return;
    // Counted from what arrived, against the length the answer announced
    // (never a sum that a hostile length could overflow).
    Q_UNUSED(bytesTotal);
    m_heldBytes = m_startOffset + bytesReceived;
    QLOG_TRACE() << QStringLiteral("Download Progress: Received=%1: Total=%2").arg(m_heldBytes).arg(m_expectedSize);
    emit EventDownloadProgress(m_heldBytes, m_expectedSize);
    if (m_reply)
        armIdleTimer();
}

void DownloadManagerHTTP::finished()
{
    QLOG_DEBUG() << "DownloadManagerHTTP::finished";
    m_idleTimer.stop();
    if (!m_reply)
        return;
    if (m_reply->error() != QNetworkReply::NoError) {
        fail(m_reply->errorString());
        return;
    }
    if (!acceptStatus()) {
        if (m_reply) {
            const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            fail(QStringLiteral("GET ended with HTTP status %1").arg(status));
        }
        return;
    }
    if (!writeBuffered())
        return;
    dropReply();
    const QString partPath = m_file->fileName();
    const bool flushed = m_file->flush();
    // A body cut short is no file: it stays the part file for a resume.
    const qint64 size = m_file->size();
    if (flushed && m_expectedSize >= 0 && size != m_expectedSize) {
        fail(QStringLiteral("the body ended with %1 of %2 bytes").arg(size).arg(m_expectedSize));
        return;
    }
    m_file->close();
    m_file.reset();
    if (!flushed) {
        fail(QStringLiteral("cannot write %1").arg(partPath));
        return;
    }
    if (QFileInfo::exists(m_fileName) && !QFile::remove(m_fileName)) {
        fail(QStringLiteral("cannot replace %1").arg(m_fileName));
        return;
    }
    const bool renamed = QFile::rename(partPath, m_fileName);
    QLOG_INFO() << QStringLiteral("%1 rename over %2").arg(m_fileName).arg(renamed ? 1 : 0);
    if (!renamed) {
        fail(QStringLiteral("cannot rename %1 to %2").arg(partPath, m_fileName));
        return;
    }
    m_phase = Phase::Reported;
    emit EventDownloadFinish(m_fileName);
}

void DownloadManagerHTTP::error(QNetworkReply::NetworkError code)
{
    QLOG_WARN() << QStringLiteral("%1 %2").arg(QStringLiteral("DownloadManagerHTTP::error")).arg(int(code))
                << (m_reply ? m_reply->errorString() : QString());
    const QString reason = m_reply ? m_reply->errorString() : QStringLiteral("network error %1").arg(int(code));
    if (m_phase == Phase::Head && m_reply)
        headFailed(QStringLiteral("HEAD failed: ") + reason);
    else
        fail(reason);
}

void DownloadManagerHTTP::timeout()
{
    QLOG_WARN() << QStringLiteral("%1 timeout").arg(QStringLiteral("DownloadManagerHTTP::timeout"));
    if (m_phase == Phase::Head && m_reply)
        headFailed(QStringLiteral("HEAD got no answer for %1 ms").arg(m_idleMs));
    else
        fail(QStringLiteral("nothing arrived for %1 ms").arg(m_idleMs));
}

void DownloadManagerHTTP::pause()
{
    QLOG_INFO() << "pause() = " << m_heldBytes;
    if (!m_reply)
        return;
    keepBuffered();
    dropReply();
    if (m_file) {
        m_file->flush();
        m_startOffset = m_file->size();
    }
    m_heldBytes = 0;
}

void DownloadManagerHTTP::resume()
{
    QLOG_INFO() << "resume() = " << m_startOffset;
    if (m_reply)
        return;
    // Stopped before the part file was prepared (or failed before it):
    // start from the HEAD request again.
    if (!m_file) {
        if (m_url.isEmpty())
            return;
        download(m_url);
        return;
    }
    download();
    emit EventDownloadStart();
}

void DownloadManagerHTTP::stop(const QString &reason, PartFile part)
{
    if (!m_reply)
        return;
    keepBuffered();
    fail(reason);
    if (part == PartFile::Remove && m_file) {
        m_file->remove();
        m_file.reset();
        m_startOffset = 0;
    }
}

void DownloadManagerHTTP::dropReply()
{
    m_idleTimer.stop();
    discardReply(std::exchange(m_reply, nullptr), this);
}

// The one error event of a download: the request stops, the bytes so far
// stay in the part file for a later resume.
void DownloadManagerHTTP::fail(const QString &reason)
{
    dropReply();
    if (m_file) {
        m_file->flush();
        m_startOffset = m_file->size();
        // Nothing to keep: no empty part file is left behind.
        if (m_startOffset == 0) {
            m_file->close();
            m_file->remove();
            m_file.reset();
        }
    }
    m_heldBytes = 0;
    if (m_phase == Phase::Reported)
        return;
    m_phase = Phase::Reported;
    QLOG_WARN() << "DownloadManagerHTTP: download of" << m_url.toDisplayString() << "failed:" << reason;
    emit EventDownloadError();
}
