/*
 * Turns the service's reply into a signal and takes an offered package through download and MD5
 * check. An offer must have been parsed before downloadPackage() has anything to fetch. The
 * download's start, progress and error signals pass straight through, but its finish goes to
 * checkDownloadedPackage() first, so EventDownloadFinish from this class means the MD5 matched.
 * Installing is a separate call.
 */
#include "update/VersionUpdate.h"

#include "app/QsLog.h"
#include "update/DownloadManager.h"
#include "update/UpdateDecision.h"
#include "update/UpdateSettings.h"

#include <QCryptographicHash>
#include <QFile>

bool installPackage(const QString &file, const PackageOpener &open, const ProgramQuit &quit)
{
    QLOG_INFO() << QStringLiteral("do install %1").arg(file);
    // A missing opener counts as a refusal, and the program keeps running.
    if (!open || !open(QUrl::fromLocalFile(file))) {
        QLOG_ERROR() << "installPackage: the desktop did not open" << file;
        return false;
    }
    if (quit)
        quit(0);
    return true;
}

VersionUpdate::VersionUpdate(QObject *parent)
    : QObject(parent)
    , m_downloadManager(new DownloadManager)
{
    connect(m_downloadManager, &DownloadManager::EventDownloadStart, this, &VersionUpdate::EventDownloadStart);
    connect(m_downloadManager, &DownloadManager::EventDownloadFinish, this, &VersionUpdate::checkDownloadedPackage);
    connect(m_downloadManager, &DownloadManager::EventDownloadProgress, this, &VersionUpdate::EventDownloadProgress);
    connect(m_downloadManager, &DownloadManager::EventDownloadError, this, &VersionUpdate::EventDownloadError);
}

VersionUpdate::~VersionUpdate()
{
    // Created without a parent, so Qt does not delete it.
    delete m_downloadManager;
}

void VersionUpdate::parseUpdateReply(const QByteArray &body)
{
    QLOG_INFO() << "VersionUpdate: reply" << QsLogging::Excerpt(body);
    using namespace updatedecision;
    const Decision d = decide(body, readSkippedVersion());
    switch (d.outcome) {
    case Outcome::BadReply:
        QLOG_WARN() << "version check failed:" << d.problem;
        emit EventBadReply();
        return;
    case Outcome::Newest:
        emit EventAlreadyNewestVersion();
        return;
    case Outcome::Skipped:
        // The user asked not to hear of this version again.
        QLOG_INFO() << "this is skip version" << d.versionCode;
        emit EventAlreadyNewestVersion();
        return;
    case Outcome::Offer:
        // Both are stored before the signal, because a directly connected slot may call
        // downloadPackage() at once. The other outcomes leave the previous offer in place.
        m_md5Code = d.md5Code;
        m_packageUrl = d.packageUrl;
        QLOG_INFO() << "VersionUpdate: version" << d.versionCode << "offered at" << d.packageUrl.toDisplayString()
                    << "force_update" << d.forceUpdate;
        emit EventNewVersion(body);
        return;
    }
}

bool VersionUpdate::downloadPackage()
{
    if (!m_packageUrl)
        return false;
    m_downloadManager->setDefaultSuffix(updatedecision::packageSuffix(*m_packageUrl));
    m_downloadManager->download(*m_packageUrl);
    // True means only that the download was requested; its result comes through the signals.
    return true;
}

bool VersionUpdate::verifyPackageMd5(const QString &file, const QString &md5)
{
    if (!updatedecision::isMd5Text(md5))
        return false;
    QFile package(file);
    if (!package.open(QIODevice::ReadOnly)) {
        QLOG_WARN() << "VersionUpdate: cannot read" << file << package.errorString();
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Md5);
    // Reads to the end of the file; a read error fails the check instead of comparing the hash of
    // a part.
    if (!hash.addData(&package))
        return false;
    // toHex() gives lower case, while the service's text may use capitals.
    return QString::fromLatin1(hash.result().toHex()).compare(md5, Qt::CaseInsensitive) == 0;
}

// The package is handed on only when its MD5 is the one the service named;
// otherwise it is deleted, so nothing can open it later by mistake.
void VersionUpdate::checkDownloadedPackage(const QString &file)
{
    emit EventCheckingFile();
    if (verifyPackageMd5(file, m_md5Code)) {
        emit EventDownloadFinish(file);
        return;
    }
    QLOG_ERROR() << "MD5 check failed" << file;
    // verifyPackageMd5() has closed the file by now; Windows would not delete it while open.
    if (!QFile::remove(file)) {
        QLOG_ERROR() << "VersionUpdate: cannot delete" << file;
    }
    emit EventCheckingFileFailed();
}
