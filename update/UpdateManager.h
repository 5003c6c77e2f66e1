// The software update on demand: posts the program's key, version code and
// MAC address to the update service, and ends each check in one outcome:
// EventAlreadyNewestVersion, sinnalNetworkError (no answer within 12 s, an
// error, or a reply that cannot be read), or signalNewVersion, after which
// the main window is hidden and the offer shows. Upgrade downloads the
// package, its MD5 is compared with the reply's, and only a matching package
// is handed to the desktop's opener; then the program quits so the package's
// installer can replace it.
//
// The service URL and the package URL must be https (plain http only to
// this PC). The application key is never logged.
//
// GUI thread only; created once by the main window.
#pragma once

#include "update/VersionUpdate.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QNetworkReply;
class QWidget;
class UpdateMessageDialog;
class UpdateProgressDialog;

class UpdateManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kCheckTimeoutMs = 12000;

    // The main window, hidden while an offer or a download shows.
    explicit UpdateManager(QObject *mainWindow = nullptr);
    ~UpdateManager() override;

    void requestUpdateCheck(const QString &appKey, const QString &appName, const QString &updateUrl,
                            const QString &versionCode, const QString &versionName);

    // Seams; the defaults are the real ones.
    void setMacAddressSource(std::function<QString()> source) { m_macSource = std::move(source); }
    void setCheckTimeoutMs(int ms) { m_checkTimeoutMs = ms; }
    void setOpener(PackageOpener open) { m_open = std::move(open); }
    void setQuit(ProgramQuit quit);

    VersionUpdate *versionUpdate() const { return m_versionUpdate; }
    UpdateMessageDialog *messageDialog() const { return m_messageDialog.get(); }
    UpdateProgressDialog *progressDialog() const { return m_progressDialog.get(); }

signals:
    void EventAlreadyNewestVersion();
    void sinnalNetworkError();
    void signalNewVersion();

public slots:
    void checkUpdateResult();
    void checkTimeout();

private:
    void showMainWidget();

    QNetworkAccessManager m_networkManager;
    QPointer<QNetworkReply> m_reply;
    QTimer m_checkTimer;
    int m_checkTimeoutMs = kCheckTimeoutMs;
    VersionUpdate *m_versionUpdate;
    std::unique_ptr<UpdateProgressDialog> m_progressDialog;
    std::unique_ptr<UpdateMessageDialog> m_messageDialog;
    QPointer<QWidget> m_mainWidget;
    std::function<QString()> m_macSource;
    PackageOpener m_open;
    ProgramQuit m_quit;
};
