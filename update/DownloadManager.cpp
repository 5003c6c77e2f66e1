#include "update/DownloadManager.h"

#include "app/QsLog.h"
#include "update/DownloadManagerHTTP.h"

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
    // A transfer still running goes on and reports; an ended or paused one
    // can no longer be resumed through the manager, so it goes.
    if (m_transfer && !m_transfer->isRunning())
        m_transfer->deleteLater();
    m_transfer = new DownloadManagerHTTP(this);
    m_transfer->setIdleTimeoutMs(m_idleMs);
    m_transfer->setDefaultSuffix(m_defaultSuffix);
    connect(m_transfer, &DownloadManagerHTTP::EventDownloadStart, this, &DownloadManager::Slot_EventDownloadStart);
    connect(m_transfer, &DownloadManagerHTTP::EventDownloadFinish, this, &DownloadManager::Slot_EventDownloadFinish);
    connect(m_transfer, &DownloadManagerHTTP::EventDownloadProgress, this,
            &DownloadManager::Slot_EventDownloadProgress);
    connect(m_transfer, &DownloadManagerHTTP::EventDownloadError, this, &DownloadManager::Slot_EventDownloadError);
    m_transfer->DownloadSaveFileName(m_saveFilePath);
    m_transfer->download(url);
}

void DownloadManager::pause()
{
    QLOG_INFO() << "DownloadManager::pause";
    // Every transfer that runs stops, not only the newest; the older ones
    // can no longer be resumed through the manager, so they go (their part
    // files stay for a later download of the same target).
    for (DownloadManagerHTTP *transfer : findChildren<DownloadManagerHTTP *>(QString(), Qt::FindDirectChildrenOnly)) {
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
