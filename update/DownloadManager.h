// The downloader its callers keep: the file exchange (offered files, into
// the path the user chose) and the software update (the package, into the
// Downloads folder). Each download() runs a fresh DownloadManagerHTTP
// transfer, a child of the manager, whose four events the manager passes on
// as its own; an earlier transfer that still runs goes on and still reports,
// unless it writes the same target: then the newer download replaces it.
// The earlier one stops at once and reports its one EventDownloadError, so
// only one transfer ever writes a target's part file and each download()
// still ends in one finish or one error. Its bytes so far are continued by
// the new transfer when both fetch the same URL; another URL's file starts
// again.
//
// GUI thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class DownloadManagerHTTP;

class DownloadManager : public QObject
{
    Q_OBJECT
public:
    explicit DownloadManager(QObject *parent = nullptr);

    // For the transfers started from now on.
    void setIdleTimeoutMs(int ms) { m_idleMs = ms; }
    void setDefaultSuffix(const QString &suffix) { m_defaultSuffix = suffix; }
    QString downloadSaveFile() const { return m_saveFilePath; }
    DownloadManagerHTTP *transfer() const { return m_transfer; }
    // The transfers whose request runs now (a paused or ended one does not).
    int runningCount() const;

signals:
    void EventDownloadStart();
    void EventDownloadProgress(qint64 read, qint64 total);
    void EventDownloadFinish(const QString &file);
    void EventDownloadError();

public slots:
    void download(const QUrl &url);
    // Stops every running transfer, keeping their bytes; reports nothing.
    // Only the newest can be resumed.
    void pause();
    // Goes on from the bytes kept (EventDownloadStart again).
    void resume();
    // The target of the following downloads; empty: the Downloads folder.
    void setDownloadSaveFile(const QString &filePath) { m_saveFilePath = filePath; }

private:
    // Every transfer not deleted yet, the newest among them.
    QList<DownloadManagerHTTP *> transfers() const;
    void replaceTransfersOf(const QString &target, const QUrl &url);

    QUrl m_url;
    DownloadManagerHTTP *m_transfer = nullptr;
    QString m_saveFilePath;
    QString m_defaultSuffix;
    int m_idleMs = 0;
};
