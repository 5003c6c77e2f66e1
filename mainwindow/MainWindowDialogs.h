// The connection dialogs as the main window uses them: the message box, the
// request and invitation dialogs, the loading dialog, the reconnect dialog
// and the password dialog, each placed by the window's dialog rule. None
// runs a local event loop: answers come back as signals.
//
// GUI thread only.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

class MainWindowDialogs : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void showMessage(const QString &title, const QString &text) = 0;
    virtual void closeMessage() = 0;
    // The waiting page with a cancel button (cancelRequest).
    virtual void showRequest(const QString &title, const QString &text) = 0;
    virtual bool isRequestVisible() const = 0;
    virtual void closeRequest(bool accept) = 0;
    // The allow / deny page (allowInvite, denyInvite).
    virtual void showConfirm(const QString &title, const QString &text) = 0;
    virtual bool isConfirmVisible() const = 0;
    virtual void closeConfirm(bool accept) = 0;
    // The connecting dialog, with a cancel button (cancelConnect) or without.
    // It shows only when closeLoading has not come within the loading delay.
    virtual void showLoading(bool cancelPage) = 0;
    virtual void closeLoading() = 0;
    virtual void closeReconnect() = 0;
    virtual bool isReconnecting() const = 0;
    // A lost stream: the reconnect dialog starts counting from attempt 1.
    virtual void startReconnect() = 0;
    // One more attempt; past the dialog's limit it closes and stops counting.
    virtual void addReconnectCount() = 0;
    // Shows the password dialog; the answer is passwordConfirmed or
    // passwordDeclined.
    virtual void askPassword(const QString &ip, const QString &name, const QString &password, bool autoSubmit) = 0;
    virtual void showPasswordRetry() = 0;

    // The dialogs of the window, with the window's scale factor; the loading
    // dialog waits loadingDelayMs before it shows.
    static std::unique_ptr<MainWindowDialogs> create(QWidget *window, double scale, int loadingDelayMs);

signals:
    void cancelRequest();
    void allowInvite();
    void denyInvite();
    void cancelConnect();
    void cancelReconnect();
    void passwordConfirmed(QString ip, QString password);
    void passwordDeclined(QString ip);
};
