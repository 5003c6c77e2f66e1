#include "update/DownloadManager.h"

#include "app/QsLog.h"
#include "update/DownloadManagerHTTP.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

DownloadManager::DownloadManager(QObject *parent)
    : QObject(parent)
    , m_defaultSuffix(DownloadManagerHTTP::kNeutralSuffix)
    , m_idleMs(DownloadManagerHTTP::kIdleTimeoutMs)
{
}

void DownloadManager::download(const QUrl &url)
{
    QLOG_INFO() << "DownloadManager::download" << "(" << url.toDisplayString() << ")";
    m_url = url;
    // The default name is fixed here, so a download that would write the
    // same file is known before the new one starts.
    const QString target = m_saveFilePath.isEmpty() ? DownloadManagerHTTP::defaultTargetPath(m_defaultSuffix)
                                                    : m_saveFilePath;
    replaceTransfersOf(target, url);
    // A transfer still running goes on and reports; an ended or paused one
    // can no longer be resumed through the manager, so it goes.
    if (m_transfer && !m_transfer->isRunning())
        m_transfer->deleteLater();
    m_transfer = new DownloadManagerHTTP(this);
    m_transfer->setIdleTimeoutMs(m_idleMs);
    m_transfer->setDefaultSuffix(m_defaultSuffix);
    connect(m_transfer, &DownloadManagerHTTP::EventDownloadStart, this, &DownloadManager::EventDownloadStart);
    connect(m_transfer, &DownloadManagerHTTP::EventDownloadFinish, this, &DownloadManager::EventDownloadFinish);
    connect(m_transfer, &DownloadManagerHTTP::EventDownloadProgress, this, &DownloadManager::EventDownloadProgress);
    connect(m_transfer, &DownloadManagerHTTP::EventDownloadError, this, &DownloadManager::EventDownloadError);
    m_transfer->DownloadSaveFileName(target);
    m_transfer->download(url);
}

// Two transfers appending to one part file would corrupt it: a running
// transfer of the same target stops before the new one starts.
void DownloadManager::replaceTransfersOf(const QString &target, const QUrl &url)
{
    const QString path = QDir::cleanPath(QFileInfo(target).absoluteFilePath());
    for (DownloadManagerHTTP *transfer : transfers()) {
        if (!transfer->isRunning() || QDir::cleanPath(QFileInfo(transfer->targetPath()).absoluteFilePath()) != path)
            continue;
        QLOG_INFO() << "DownloadManager: a new download of" << target << "replaces the one running";
        transfer->stop(QStringLiteral("replaced by a new download of the same file"),
                       transfer->url() == url ? DownloadManagerHTTP::PartFile::Keep
                                              : DownloadManagerHTTP::PartFile::Remove);
        if (transfer != m_transfer)
            transfer->deleteLater();
    }
}

QList<DownloadManagerHTTP *> DownloadManager::transfers() const
{
    return findChildren<DownloadManagerHTTP *>(QString(), Qt::FindDirectChildrenOnly);
}

int DownloadManager::runningCount() const
{
    const QList<DownloadManagerHTTP *> all = transfers();
    return int(std::count_if(all.begin(), all.end(),
                             [](const DownloadManagerHTTP *transfer) { return transfer->isRunning(); }));
}

void DownloadManager::pause()
{
    QLOG_INFO() << "DownloadManager::pause";
    // Every transfer that runs stops, not only the newest; the older ones
    // can no longer be resumed through the manager, so they go (their part
    // files stay for a later download of the same target).
    for (DownloadManagerHTTP *transfer : transfers()) {
        transfer->pause();
        if (transfer != m_transfer)
            transfer->deleteLater();
    }
}

void DownloadManager::resume()
{
    QLOG_INFO() << "DownloadManager::resume";
    if (m_transfer)
        m_transfer->resume();
}
