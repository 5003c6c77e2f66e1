#include "fileexchange/FileOfferHandler.h"

#include "app/QsLog.h"
#include "update/DownloadManager.h"
#include "fileexchange/FileExchange.h"

#include <QUrl>

FileOfferHandler::FileOfferHandler(DownloadManager *downloads, QObject *parent)
    : QObject(parent)
    , m_downloads(downloads)
{
    // Each accepted download ends in one error or one finish (a pause ends
    // nothing; cancelAll() answers for the paused ones).
    connect(m_downloads, &DownloadManager::EventDownloadStart, this, [] { QLOG_INFO() << "download file start "; });
    connect(m_downloads, &DownloadManager::EventDownloadError, this, [this] {
        QLOG_WARN() << "download file error";
        emit shareFileState(DownloadFailed);
    });
    connect(m_downloads, &DownloadManager::EventDownloadFinish, this, [this](const QString &file) {
        QLOG_INFO() << "download file finish" << file;
        emit shareFileState(DownloadSaved);
        emit fileSaved(file);
    });
}

bool FileOfferHandler::isDownloading() const
{
    return m_downloads->runningCount() > 0;
}

bool FileOfferHandler::offer(const QString &downloadUrl)
{
    if (downloadUrl.isEmpty()) {
        QLOG_WARN() << " the downloadUrl is null";
        return false;
    }
    if (!FileExchange::isDownloadableUrl(downloadUrl)) {
        QLOG_WARN() << "STATUS_RECEIVER_FILE: refused an offer that is not http or https:" << downloadUrl;
        emit replyShareFile(OfferRefused);
        return false;
    }
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(downloadUrl.toUtf8()));
    const QString fileName = FileExchange::offeredFileName(downloadUrl);
    QLOG_INFO() << "STATUS_RECEIVER_FILE: path " << path << " title_text " << fileName;
    if (!m_show) {
        QLOG_WARN() << "STATUS_RECEIVER_FILE: nobody shows offers; refused";
        emit replyShareFile(OfferRefused);
        return false;
    }
    m_pending.insert(m_show(fileName), downloadUrl);
    return true;
}

void FileOfferHandler::answerOffer(int offer, int result, const QString &savePath)
{
    const auto it = m_pending.find(offer);
    if (it == m_pending.end())
        return;
    const QString url = it.value();
    m_pending.erase(it);
    if (result != kAnswerSaved || savePath.isEmpty()) {
        QLOG_INFO() << "STATUS_RECEIVER_FILE time out " << result;
        emit replyShareFile(OfferRefused);
        return;
    }
    m_downloads->setDownloadSaveFile(savePath);
    QLOG_INFO() << " save file path " << savePath;
    // Accepted first, so the receiver reads the answer before the outcome.
    emit replyShareFile(OfferAccepted);
    m_downloads->download(QUrl(url, QUrl::TolerantMode));
}

void FileOfferHandler::cancelAll()
{
    m_pending.clear();
    // A pause reports nothing; the receiver still hears, for each file,
    // that it did not arrive. The bytes so far stay beside each target for
    // a later offer.
    const int stopped = m_downloads->runningCount();
    m_downloads->pause();
    for (int i = 0; i < stopped; ++i)
        emit shareFileState(DownloadFailed);
}
