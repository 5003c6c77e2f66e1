// The stand-in for the connection dialogs until they are wired: logs.
#include "mainwindow/MainWindowDialogs.h"

#include "app/QsLog.h"

namespace {

// Keeps no state: the visibility queries answer false whatever was shown before, so the close
// calls have nothing to undo. No signal is emitted from here either, so a request or invitation
// gets no answer through this class.
class PendingDialogs : public MainWindowDialogs
{
public:
    using MainWindowDialogs::MainWindowDialogs;

    void showMessage(const QString &title, const QString &text) override
    {
        QLOG_INFO() << "message (dialog not wired yet):" << title << text;
    }
    void showRequest(const QString &title, const QString &text) override
    {
        QLOG_INFO() << "request dialog (not wired yet):" << title << text;
    }
    bool isRequestVisible() const override { return false; }
    void closeRequest(bool) override {}
    void showConfirm(const QString &title, const QString &text) override
    {
        QLOG_INFO() << "invitation dialog (not wired yet):" << title << text;
    }
    bool isConfirmVisible() const override { return false; }
    void closeConfirm(bool) override {}
    void showLoading(bool cancelPage) override
    {
        QLOG_DEBUG() << "loading dialog (not wired yet), cancel page:" << cancelPage;
    }
    void closeLoading() override {}
    void closeReconnect() override {}
    bool isReconnecting() const override { return false; }
    // Returns false without writing to the output string, so a caller must not read a password
    // from it after this answer.
    bool askPassword(const QString &ip, const QString &, const QString &, bool, QString *) override
    {
        QLOG_WARN() << "receiver" << ip << "asks for a password; the password dialog is not wired yet";
        return false;
    }
    void showPasswordRetry() override { QLOG_INFO() << "password retry page (not wired yet)"; }
};

} // namespace

std::unique_ptr<MainWindowDialogs> MainWindowDialogs::createPending(QWidget *window)
{
    // The new object is not given the window, because it opens nothing that would need a parent.
    Q_UNUSED(window)
    return std::make_unique<PendingDialogs>();
}
