// The earlier password dialog: a small framed-by-title dialog that asks for a
// receiver's password and has the receiver confirm it on its command port
// (CHECKPASSWORD). Carried for older flows; the client's password dialog is
// DialogPassword.
//
// Non-blocking: askForDevice / askForIp show it (application-modal, no local
// event loop); the answer comes after it has closed as passwordConfirmed or
// passwordDeclined. A wrong password keeps it open with "Password error!".
// GUI thread only; the check runs on a worker thread (PasswordCheck).
#pragma once

#include "connect/PasswordCheck.h"

#include <QDialog>

struct DeviceInfo;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

class PassWorddialog : public QDialog
{
    Q_OBJECT
public:
    enum Status { StatusCheckStarted = 0, StatusConfirmed = 1, StatusFailed = -1 };
    enum Page { PagePassword = 0, PageVerifying = 1 };
    enum class Ask { Refused, NotNeeded, Asking };

    explicit PassWorddialog(QWidget *parent = nullptr);
    ~PassWorddialog() override;

    // NotNeeded, without showing, when bit 6 of the record's mask is clear.
    Ask askForDevice(const DeviceInfo &device);
    Ask askForIp(const QString &address);
    QString password() const { return m_password; }

    void setCommandPort(quint16 port) { m_check.setPort(port); }
    void setCheckTimings(const PasswordCheck::Timings &timings) { m_check.setTimings(timings); }
    int currentPage() const;
    // The design size rule: a = max(400, screen width / 4), b = a x 0.75,
    // size b x b / 2.
    static QSize sizeForScreenWidth(int screenWidth);

signals:
    void SignalNotifyStatus(int status);
    void passwordConfirmed(QString address, QString password);
    void passwordDeclined(QString address);

public slots:
    void on_btn_close_clicked();
    void on_btn_Cancel_clicked();
    void on_btn_OK_clicked();
    void changeLayoutStatus(int status);
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showInputPage();
    Ask ask();

    QLabel *m_label = nullptr;
    QLineEdit *m_lineEdit = nullptr;
    QStackedWidget *m_stack = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_close = nullptr;
    PasswordCheck m_check;
    QString m_password;
    QString m_address;
    bool m_asking = false;
};
