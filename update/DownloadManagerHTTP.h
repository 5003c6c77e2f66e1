// One resumable HTTP download, the worker behind DownloadManager. A HEAD
// request learns the length and whether the server serves byte ranges (a
// HEAD that fails is skipped: the GET alone decides); the body goes to
// "<target>.part", which a later download of the same target continues
// ("Range: bytes=N-") when the server allows it and answers 206 with the
// matching Content-Range. The part file takes the target's name only when
// its size is the announced length (the GET's, else the HEAD's), or, when
// no length was ever announced, when the server closed the body cleanly.
//
// Every download ends in exactly one EventDownloadFinish or
// EventDownloadError (a pause ends nothing: resume() goes on). Only http and
// https URLs are fetched; TLS errors are never ignored.
//
// GUI thread only; everything runs on the event loop.
#pragma once

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

class DownloadManagerHTTP : public QObject
{
    Q_OBJECT
public:
    // A download that moves no byte for this long fails (the part file stays).
    static constexpr int kIdleTimeoutMs = 5000;
    // The suffix of the default file name when none is set: nothing a
    // desktop would run.
    static const QString kNeutralSuffix; // ".bin"

    explicit DownloadManagerHTTP(QObject *parent = nullptr);
    ~DownloadManagerHTTP() override;

    void setIdleTimeoutMs(int ms) { m_idleMs = ms; }
    // The suffix of the default name "Zelmor_<yyyyMMddhhmmss><suffix>",
    // used when no save path is set.
    void setDefaultSuffix(const QString &suffix) { m_defaultSuffix = suffix; }
    // The target path, from download(url) on (empty before).
    QString targetPath() const { return m_fileName; }
    QUrl url() const { return m_url; }
    bool isRunning() const { return m_reply != nullptr; }

    static bool isFetchableUrl(const QUrl &url);
    // "<Downloads>/Zelmor_<yyyyMMddhhmmss><suffix>", the target when no
    // save path is set; makes the Downloads folder when it is missing.
    static QString defaultTargetPath(const QString &suffix);

    // What a stopped download leaves of its part file.
    enum class PartFile { Keep, Remove };
    // Ends a running download for good: it reports its one
    // EventDownloadError. With PartFile::Keep the bytes so far stay for a
    // later download of the same target. Does nothing when no request runs.
    void stop(const QString &reason, PartFile part);

signals:
    void EventDownloadStart();
    // read and total count from the start of the file; total is the
    // announced length, -1 when the server tells none.
    void EventDownloadProgress(qint64 read, qint64 total);
    void EventDownloadFinish(const QString &file);
    void EventDownloadError();

public slots:
    // HEAD phase.
    void download(const QUrl &url);
    // GET phase, from the part file's length on.
    void download();
    void finishedHead();
    void finished();
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void error(QNetworkReply::NetworkError code);
    void timeout();
    void pause();
    void resume();
    void DownloadSaveFileName(const QString &filePath) { m_saveFileName = filePath; }

private:
    // Idle before the first download; then the request that runs, or ran
    // last (a pause keeps it), until the download's one finish or error is
    // reported.
    enum class Phase { Idle, Head, Get, Reported };

    void metaDataChanged();
    void readyRead();
    bool acceptStatus();
    bool writeBuffered();
    void keepBuffered();
    void dropReply();
    void fail(const QString &reason);
    void armIdleTimer();
    void headFailed(const QString &reason);
    void prepareGet();

    QUrl m_url;
    QString m_fileName;
    QString m_defaultSuffix = kNeutralSuffix;
    QString m_saveFileName;
    QNetworkAccessManager *m_manager = nullptr;
    QNetworkRequest m_request;
    QNetworkReply *m_reply = nullptr;
    std::unique_ptr<QFile> m_file;
    // The HEAD's Content-Length; -1 when none is known.
    qint64 m_headLength = -1;
    // The size the part file must reach, from the GET's answer; -1: none
    // announced (then the clean end of the body decides).
    qint64 m_expectedSize = -1;
    bool m_acceptRanges = false;
    qint64 m_heldBytes = 0;
    qint64 m_startOffset = 0;
    // The status of the running GET was checked (and a whole-body answer to
    // a range request made the part file start again).
    bool m_statusChecked = false;
    QTimer m_idleTimer;
    int m_idleMs = kIdleTimeoutMs;
    Phase m_phase = Phase::Idle;
};
