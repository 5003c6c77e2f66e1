/*
 * Runs one update check at a time and wires its result to the dialogs. requestUpdateCheck() posts
 * the form and starts a timer; the reply's end leads to checkUpdateResult(), which reports a
 * network error or hands the body to VersionUpdate. From there on the signals connected in the
 * constructor carry the flow: an offer to the message dialog, the user's consent back to
 * VersionUpdate, download events to the progress dialog, and a finished package to the opener.
 * m_reply names the current check, and a reply that is no longer m_reply reports nothing.
 */
#include "update/UpdateManager.h"

#include "app/HardInfoManager.h"
#include "app/QsLog.h"
#include "update/DiscardReply.h"
#include "update/UpdateDecision.h"
#include "update/UpdateMessageDialog.h"
#include "update/UpdateProgressDialog.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QWidget>

#include <utility>

// An object that is not a QWidget leaves m_mainWidget null, and hiding and showing the main window
// are then skipped.
UpdateManager::UpdateManager(QObject *mainWindow)
    : m_versionUpdate(new VersionUpdate(this))
    , m_progressDialog(std::make_unique<UpdateProgressDialog>())
    , m_messageDialog(std::make_unique<UpdateMessageDialog>())
    , m_mainWidget(qobject_cast<QWidget *>(mainWindow))
    , m_macSource([] { return HardInfoManager().getMacAddress(); })
    , m_open([](const QUrl &file) { return QDesktopServices::openUrl(file); })
    , m_quit([](int code) { QCoreApplication::exit(code); })
{
    m_progressDialog->hide();
    m_messageDialog->hide();
    m_checkTimer.setSingleShot(true);
    m_checkTimer.setTimerType(Qt::PreciseTimer);

    VersionUpdate *v = m_versionUpdate;
    UpdateProgressDialog *progress = m_progressDialog.get();
    connect(&m_checkTimer, &QTimer::timeout, this, &UpdateManager::checkTimeout);
    connect(v, &VersionUpdate::EventCheckingFileFailed, progress, &UpdateProgressDialog::EventCheckingFileFailed);
    connect(v, &VersionUpdate::EventCheckingFile, progress, &UpdateProgressDialog::EventCheckingFile);
    connect(v, &VersionUpdate::EventDownloadStart, progress, &UpdateProgressDialog::EventDownloadStart);
    connect(v, &VersionUpdate::EventDownloadFinish, progress, &UpdateProgressDialog::EventDownloadFinish);
    connect(v, &VersionUpdate::EventDownloadError, progress, &UpdateProgressDialog::EventDownloadError);
    connect(v, &VersionUpdate::EventDownloadProgress, progress, &UpdateProgressDialog::EventDownloadProgress);
    // Slots run in the order they were connected, so the message dialog handles the offer before
    // the main window is hidden by the next connection.
    connect(v, &VersionUpdate::EventNewVersion, m_messageDialog.get(), &UpdateMessageDialog::Slot_EventNewVersion);
    connect(v, &VersionUpdate::EventNewVersion, this, [this] {
        if (m_mainWidget)
            m_mainWidget->hide();
        emit signalNewVersion();
    });
    // Connected after the progress dialog's own finish slot, so the dialog has seen the finish
    // before an opening failure is reported to it. m_open and m_quit are read when the signal
    // arrives, so replacements set after construction count.
    connect(v, &VersionUpdate::EventDownloadFinish, this, [this, progress](const QString &file) {
        if (!installPackage(file, m_open, m_quit))
            progress->EventOpenFailed(file);
    });
    connect(m_messageDialog.get(), &UpdateMessageDialog::EventdownLoadVersion, this, [this] {
        if (!m_versionUpdate->downloadPackage()) {
            QLOG_WARN() << "UpdateManager: no package to download";
        }
    });
    connect(m_messageDialog.get(), &UpdateMessageDialog::EventIgnore, this, &UpdateManager::showMainWidget);
    connect(m_messageDialog.get(), &UpdateMessageDialog::EventCancel, this, &UpdateManager::showMainWidget);
    connect(v, &VersionUpdate::EventAlreadyNewestVersion, this, [this] {
        QLOG_INFO() << "already newest version";
        emit EventAlreadyNewestVersion();
    });
    // A reply that cannot be used reaches listeners through the same signal as a failed request.
    connect(v, &VersionUpdate::EventBadReply, this, &UpdateManager::sinnalNetworkError);
}

UpdateManager::~UpdateManager()
{
    // Done in the body, while m_networkManager, which made the reply, still exists. m_reply is
    // emptied first, so nothing can take the dropped reply for the current one.
    discardReply(std::exchange(m_reply, nullptr), this);
}

void UpdateManager::setQuit(ProgramQuit quit)
{
    // Each dialog holds its own copy, so all three must be replaced together for every way of
    // quitting to use the same function.
    m_quit = quit;
    m_progressDialog->setQuit(quit);
    m_messageDialog->setQuit(quit);
}

void UpdateManager::showMainWidget()
{
    if (m_mainWidget)
        m_mainWidget->show();
}

void UpdateManager::requestUpdateCheck(const QString &appKey, const QString &appName, const QString &updateUrl,
                                       const QString &versionCode, const QString &versionName)
{
    // Stopped before the URL test, whose early return would otherwise leave the previous check's
    // timer running.
    m_checkTimer.stop();
    QLOG_INFO() << QStringLiteral("updater thread is is %1")
                       .arg(quintptr(QThread::currentThreadId()), 0, 16);
    QLOG_INFO() << QStringLiteral("APP_NAME:%1").arg(appName);
    QLOG_INFO() << QStringLiteral("APP_UPDATE_URL:%1").arg(updateUrl);
    QLOG_INFO() << QStringLiteral("VERSION_NUMBER:%1").arg(versionCode);
    QLOG_INFO() << QStringLiteral("VERSION_NAME:%1").arg(versionName);
    // A check still running is superseded: only the latest one reports.
    discardReply(std::exchange(m_reply, nullptr), this);

    const QUrl url(updateUrl, QUrl::TolerantMode);
    if (!updatedecision::isAllowedUrl(url)) {
        QLOG_ERROR() << "UpdateManager: the update URL must be https (http only to this PC):"
                     << url.toDisplayString();
        // Emitted before this call returns, so a listener must be connected beforehand.
        emit sinnalNetworkError();
        return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    // A redirect may not leave https for http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    const QString mac = updatedecision::macForService(m_macSource ? m_macSource() : HardInfoManager::kUnknownMac);
    m_reply = m_networkManager.post(request, updatedecision::formBody(appKey, versionCode, mac));
    connect(m_reply, &QNetworkReply::finished, this, &UpdateManager::checkUpdateResult);
    // The limit covers the whole exchange up to the reply's end; arriving data does not extend it.
    m_checkTimer.start(m_checkTimeoutMs);
    QLOG_INFO() << "update timer start";
}

void UpdateManager::checkUpdateResult()
{
    // The reply that finished, not whatever check was started last.
    auto *reply = qobject_cast<QNetworkReply *>(sender());
    // sender() is null when this public slot is called directly rather than by a signal.
    if (!reply)
        return;
    // Deletion is deferred because the reply is still emitting finished() and is read further
    // down. It comes before the comparison so that a superseded reply is freed too.
    reply->deleteLater();
    if (reply != m_reply)
        return;
    // Cleared before anything is emitted: a slot that starts a new check at once then finds no old
    // reply to discard, and its own is not overwritten here.
    m_reply = nullptr;
    m_checkTimer.stop();
    if (reply->error() != QNetworkReply::NoError) {
        QLOG_WARN() << QStringLiteral("update request errorCode is %1").arg(int(reply->error()))
                    << reply->errorString();
        emit sinnalNetworkError();
        return;
    }
    m_versionUpdate->parseUpdateReply(reply->readAll());
}

// No answer in time is a failed check: the request is aborted, and its end
// reports the network error.
void UpdateManager::checkTimeout()
{
    QLOG_WARN() << "check timeout";
    // abort() makes the reply emit finished() with an error set, so checkUpdateResult() does the
    // reporting and cleaning up; emitting here as well would report the failure twice.
    if (m_reply && m_reply->isRunning())
        m_reply->abort();
}
