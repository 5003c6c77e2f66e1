// The update service's reply and the package: decides what a reply offers,
// keeps the package's URL and MD5 of the last offer, downloads the package
// (its own DownloadManager, into the Downloads folder) and checks its MD5
// before anything is handed on. A package whose MD5 differs is deleted.
//
// GUI thread only.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class DownloadManager;

// Hands a file to the desktop's opener (the user's package installer asks
// again before it installs); false when nothing could open it.
using PackageOpener = std::function<bool(const QUrl &localFile)>;
// Ends the program with the exit code.
using ProgramQuit = std::function<void(int exitCode)>;

// Hands the verified package to the opener and, when it took it, quits so
// the installer can replace the program. Never makes the file executable
// and never runs it. False when the opener refused.
bool installPackage(const QString &file, const PackageOpener &open, const ProgramQuit &quit);

class VersionUpdate : public QObject
{
    Q_OBJECT
public:
    explicit VersionUpdate(QObject *parent = nullptr);
    ~VersionUpdate() override;

    DownloadManager *downloadManager() const { return m_downloadManager; }
    QString md5Code() const { return m_md5Code; }
    std::optional<QUrl> packageUrl() const { return m_packageUrl; }

    void parseUpdateReply(const QByteArray &body);
    // Downloads the package of the last offer; false when there is none.
    bool downloadPackage();
    // The file's MD5 equals md5 (32 hexadecimal digits, either case).
    static bool verifyPackageMd5(const QString &file, const QString &md5);

signals:
    void EventDownloadStart();
    void EventDownloadFinish(const QString &file);
    void EventDownloadProgress(qint64 read, qint64 total);
    void EventDownloadError();
    void EventCheckingFile();
    void EventCheckingFileFailed();
    void EventNewVersion(const QByteArray &data);
    void EventAlreadyNewestVersion();
    // The reply could not be read (not a JSON object, or an offer whose
    // package could not be checked).
    void EventBadReply();

private:
    void checkDownloadedPackage(const QString &file);

    DownloadManager *m_downloadManager;
    QString m_md5Code;
    std::optional<QUrl> m_packageUrl;
};
