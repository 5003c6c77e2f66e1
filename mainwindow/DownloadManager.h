// Downloads a file the receiver offers, once the user accepted it, into the
// path the user chose. Only http and https URLs are fetched. The bytes go to
// a temporary file beside the target that replaces it only when the whole
// body arrived, so a failed or paused download leaves no torn file.
//
// GUI thread; nothing here waits: the transfer runs on the event loop.
#pragma once

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QSaveFile;

class DownloadManager : public QObject
{
    Q_OBJECT
public:
    // A transfer that moves no byte for this long fails.
    static constexpr int kDefaultStallMs = 30000;

    explicit DownloadManager(QObject *parent = nullptr);
    ~DownloadManager() override;

    void setDownloadSaveFile(const QString &path) { m_savePath = path; }
    QString downloadSaveFile() const { return m_savePath; }
    void setStallTimeoutMs(int ms) { m_stallMs = ms; }

    // Starts the download of url into the save file. False (with
    // EventDownloadError) when the URL is not http or https, no save file
    // is set, the file cannot be created, or a download runs already.
    bool download(const QUrl &url);
    // Stops the running download (at disconnect); it reports an error.
    void pause();
    bool isDownloading() const { return m_reply != nullptr; }

signals:
    void EventDownloadStart();
    void EventDownloadError(const QString &reason);
    void EventDownloadFinish(const QString &file);

private:
    void onReadyRead();
    void onFinished();
    void fail(const QString &reason);

    QNetworkAccessManager *m_network;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QSaveFile> m_file;
    QString m_savePath;
    int m_stallMs = kDefaultStallMs;
    bool m_paused = false;
};
