/*
 * Fetches one file at a time over http or https into a QSaveFile, which takes the target's place
 * only on commit. download() checks the request, opens the file and starts the reply;
 * onReadyRead() writes the bytes as they come, and onFinished() commits or fails. m_reply marks a
 * running transfer, so each way out clears it, and drops the file, before reporting.
 */
#include "mainwindow/DownloadManager.h"

#include "app/QsLog.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

namespace {
bool isHttpUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // The host test turns away URLs such as "http:/a.zip", which have a fitting scheme but name no
    // server.
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
} // namespace

DownloadManager::DownloadManager(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
}

DownloadManager::~DownloadManager()
{
    if (m_reply) {
        // abort() emits finished at once; still connected, it would run onFinished() and send
        // signals from an object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool DownloadManager::download(const QUrl &url)
{
    if (m_reply) {
        QLOG_WARN() << "DownloadManager: a download runs already; refused" << url.toDisplayString();
        return false;
    }
    if (!isHttpUrl(url)) {
        QLOG_WARN() << "DownloadManager: refused to fetch" << url.toDisplayString()
                    << "(only http and https are downloaded)";
        emit EventDownloadError(QStringLiteral("unsupported URL"));
        return false;
    }
    if (m_savePath.isEmpty()) {
        QLOG_WARN() << "DownloadManager: no file to save to";
        emit EventDownloadError(QStringLiteral("no save file"));
        return false;
    }
    // Opened before the request, so an unwritable target fails with nothing fetched.
    m_file = std::make_unique<QSaveFile>(m_savePath);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString reason = m_file->errorString();
        QLOG_WARN() << "DownloadManager: cannot write" << m_savePath << ":" << reason;
        m_file.reset();
        emit EventDownloadError(reason);
        return false;
    }
    QNetworkRequest request(url);
    // A redirect may not leave http/https nor go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(m_stallMs);
    // A flag left from an earlier pause would label the next network error "paused".
    m_paused = false;
    m_reply = m_network->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &DownloadManager::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &DownloadManager::onFinished);
    QLOG_INFO() << "DownloadManager: fetching" << url.toDisplayString() << "into" << m_savePath;
    emit EventDownloadStart();
    return true;
}

void DownloadManager::pause()
{
    if (!m_reply)
        return;
    // Set before abort(), which runs onFinished() before it returns. The partial file is dropped,
    // so a later download starts from the beginning.
    m_paused = true;
    m_reply->abort();
}

void DownloadManager::onReadyRead()
{
    if (!m_reply || !m_file)
        return;
    const QByteArray bytes = m_reply->readAll();
    if (m_file->write(bytes) != bytes.size()) {
        const QString reason = m_file->errorString();
        // Disconnected first, or abort() would enter onFinished() and report the failure twice.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
        fail(reason);
    }
}

void DownloadManager::onFinished()
{
    QNetworkReply *reply = m_reply;
    if (!reply)
        return;
    // Collects bytes still in the buffer, which would otherwise be missing from the file.
    onReadyRead();
    if (!m_reply)
        return; // the write failed and was reported
    m_reply = nullptr;
    // The reply stays readable below, as it is deleted only back in the event loop.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        fail(m_paused ? QStringLiteral("paused") : reply->errorString());
        return;
    }
    // A reply without a status reads as 0 and fails here too.
    if (status < 200 || status > 299) {
        fail(QStringLiteral("HTTP status %1").arg(status));
        return;
    }
    if (!m_file->commit()) {
        const QString reason = m_file->errorString();
        m_file.reset();
        QLOG_WARN() << "DownloadManager: cannot save" << m_savePath << ":" << reason;
        emit EventDownloadError(reason);
        return;
    }
    m_file.reset();
    QLOG_INFO() << "DownloadManager: saved" << m_savePath;
    // Reports the path as set now, so set it before download() and not during a transfer.
    emit EventDownloadFinish(m_savePath);
}

void DownloadManager::fail(const QString &reason)
{
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset(); // discards the temporary file
    }
    QLOG_WARN() << "DownloadManager: download into" << m_savePath << "failed:" << reason;
    emit EventDownloadError(reason);
}
