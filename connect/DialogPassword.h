// Asks the user for a receiver's password and has the receiver confirm it on
// its command port (CHECKPASSWORD) before the connection goes on. Also shows
// the notice that a receiver could not be reached (showRetryPage).
//
// Non-blocking: askPassword shows the dialog (application-modal, no local
// event loop) and the answer comes as a signal once the dialog has closed:
// passwordConfirmed with the confirmed password, or passwordDeclined.
// GUI thread only; the check runs on a worker thread (PasswordCheck).
#pragma once

#include "widgets/CardDialog.h"
#include "connect/PasswordCheck.h"

#include <QString>

struct DeviceInfo;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class DialogPassword : public CardDialog
{
    Q_OBJECT
public:
    // Values of SignalNotifyStatus.
    enum Status { StatusCheckStarted = 0, StatusConfirmed = 1, StatusFailed = -1 };
    enum Page { PageInput = 0, PageLoading = 1, PageError = 2, PageRetry = 3 };
    enum class Ask {
        Refused,   // the dialog is showing already: nothing changed
        NotNeeded, // the receiver asks for no password (record form only)
        Asking,    // the dialog shows; a signal will carry the answer
    };

    explicit DialogPassword(QWidget *parent = nullptr);
    ~DialogPassword() override;

    // Asks for the password of the receiver at ip (name: its display name,
    // may be empty). A non-empty password is put into the field; with
    // autoSubmit it is checked at once, and a wrong one returns to the empty
    // input page without the retry notice.
    Ask askPassword(const QString &ip, const QString &name, const QString &password = QString(),
                    bool autoSubmit = false);
    // The record form: NotNeeded, without showing, when bit 6 of the
    // record's feature mask is clear.
    Ask askPassword(const DeviceInfo &device);
    // The last confirmed password (kept across uses).
    QString getPassword() const { return m_confirmedPassword; }
    // The notice "not reached"; "Please enter again" closes the dialog.
    void showRetryPage();

    // Where and how long the checks go (tests point them at a fake).
    void setCommandPort(quint16 port) { m_check.setPort(port); }
    void setCheckTimings(const PasswordCheck::Timings &timings) { m_check.setTimings(timings); }
    const PasswordCheck &passwordCheck() const { return m_check; }

    int currentPage() const;

signals:
    void SignalNotifyStatus(int status);
    // Emitted after the dialog has closed.
    void passwordConfirmed(QString ip, QString password);
    void passwordDeclined(QString ip);

public slots:
    void on_btn_cancel_2_clicked();
    void on_btn_cancel_clicked();
    void on_btn_ok_clicked();
    void changeLayoutStatus(int status);
    void on_btn_retry_clicked();
    void on_btn_reinput_clicked();
    void textChangedEvent(QString name);
    void done(int result) override;

private:
    void buildForm();
    void backToInput();
    void onCheckFinished(int checkId, bool accepted);
    void showNonBlocking();

    QStackedWidget *m_stack = nullptr;
    QLabel *m_title = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QLabel *m_empty = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_loading = nullptr;
    QLabel *m_errorTip = nullptr;
    QPushButton *m_cancel2 = nullptr;
    QPushButton *m_retry = nullptr;
    QLabel *m_errorTip2 = nullptr;
    QPushButton *m_reinput = nullptr;

    PasswordCheck m_check;
    QString m_password;
    QString m_confirmedPassword;
    QString m_ip;
    bool m_retryOnly = false;
    bool m_autoSubmitted = false;
    bool m_asking = false; // an askPassword waits for its answer
};
