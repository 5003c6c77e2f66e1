// The connection dialogs of the main window, placed by the window's rule:
// centred across the window, and centred down its height less the bottom
// band.
#include "mainwindow/MainWindowDialogs.h"

#include "app/QsLog.h"
#include "connect/DialogLoading.h"
#include "connect/DialogPassword.h"
#include "widgets/DialogPublic.h"
#include "connect/DialogReconnect.h"
#include "mainwindow/WindowScale.h"

#include <QTimer>
#include <QWidget>

#include <array>

namespace {

class ConnectionDialogs : public MainWindowDialogs
{
public:
    ConnectionDialogs(QWidget *window, double scale, int loadingDelayMs)
        : m_window(window)
        , m_scale(scale)
        , m_request(window)
        , m_invite(window)
        , m_message(window)
        , m_loading(window)
        , m_reconnect(window)
        // Without a parent: the password card has no window type of its
        // own, so a parent would make it a child drawn inside the window.
        , m_password(nullptr)
    {
        connect(&m_request, &DialogPublic::cancelRequestSignal, this, &MainWindowDialogs::cancelRequest);
        connect(&m_invite, &DialogPublic::allowInviteCastSignal, this, &MainWindowDialogs::allowInvite);
        connect(&m_invite, &DialogPublic::denyInviteCastSignal, this, &MainWindowDialogs::denyInvite);
        connect(&m_loading, &DialogLoading::cancelConnectSignal, this, &MainWindowDialogs::cancelConnect);
        connect(&m_reconnect, &DialogReconnect::reconnectCancelSignal, this, &MainWindowDialogs::cancelReconnect);
        connect(&m_password, &DialogPassword::passwordConfirmed, this, &MainWindowDialogs::passwordConfirmed);
        connect(&m_password, &DialogPassword::passwordDeclined, this, &MainWindowDialogs::passwordDeclined);
        m_loadingDelay.setSingleShot(true);
        m_loadingDelay.setInterval(loadingDelayMs);
        connect(&m_loadingDelay, &QTimer::timeout, this, [this] {
            place(&m_loading);
            m_loading.setCancelPage(m_loadingCancelPage);
        });
    }

    // The cards go while every one of them still exists and is guarded: a
    // card shown at the end is hidden as any other (see ModalWhileShown).
    ~ConnectionDialogs() override
    {
        for (QWidget *card : cards())
            card->hide();
    }

    void showMessage(const QString &title, const QString &text) override
    {
        if (m_message.isVisible())
            m_message.reject();
        m_message.activateWindow();
        place(&m_message);
        m_message.showMessage(title, text);
    }
    void closeMessage() override { close(&m_message, false); }
    void showRequest(const QString &title, const QString &text) override
    {
        place(&m_request);
        m_request.showRequest(title, text);
    }
    bool isRequestVisible() const override { return m_request.isVisible(); }
    void closeRequest(bool accept) override { close(&m_request, accept); }
    void showConfirm(const QString &title, const QString &text) override
    {
        place(&m_invite);
        m_invite.showConfirm(title, text);
    }
    bool isConfirmVisible() const override { return m_invite.isVisible(); }
    void closeConfirm(bool accept) override { close(&m_invite, accept); }
    // The card shows only once the work has taken the delay: work that ends
    // sooner shows nothing. A card mapped and unmapped again within a few
    // milliseconds would flash, and would race the window manager, which is
    // still framing it (Qt then asks about a frame already gone).
    void showLoading(bool cancelPage) override
    {
        m_loadingCancelPage = cancelPage;
        if (m_loading.isVisible())
            m_loading.setCancelPage(cancelPage);
        else if (!m_loadingDelay.isActive())
            m_loadingDelay.start();
    }
    void closeLoading() override
    {
        m_loadingDelay.stop();
        if (m_loading.isVisible())
            m_loading.reject();
    }
    void closeReconnect() override { m_reconnect.closeReconnect(); }
    bool isReconnecting() const override { return m_reconnect.isReconnect(); }
    void startReconnect() override
    {
        m_reconnect.setReconnect(true);
        place(&m_reconnect);
        m_reconnect.addReconnectCount();
    }
    void addReconnectCount() override { m_reconnect.addReconnectCount(); }
    void askPassword(const QString &ip, const QString &name, const QString &password, bool autoSubmit) override
    {
        place(&m_password);
        if (m_password.askPassword(ip, name, password, autoSubmit) == DialogPassword::Ask::Refused) {
            QLOG_WARN() << "ZelmorClientMain: the password dialog is busy; connect to" << ip << "refused";
            emit passwordDeclined(ip);
        }
    }
    void showPasswordRetry() override
    {
        place(&m_password);
        m_password.showRetryPage();
    }

private:
    static void close(QDialog *dialog, bool accept)
    {
        if (!dialog->isVisible())
            return;
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    }

    std::array<QWidget *, 6> cards()
    {
        return {&m_request, &m_invite, &m_message, &m_loading, &m_reconnect, &m_password};
    }

    void place(QWidget *dialog)
    {
        dialog->move(MainWindowMetrics::dialogPosition(m_window->geometry(), dialog->size(), m_scale));
    }

    QWidget *m_window;
    double m_scale;
    DialogPublic m_request;
    DialogPublic m_invite;
    DialogPublic m_message;
    DialogLoading m_loading;
    QTimer m_loadingDelay;
    bool m_loadingCancelPage = true;
    DialogReconnect m_reconnect;
    DialogPassword m_password;
};

} // namespace

std::unique_ptr<MainWindowDialogs> MainWindowDialogs::create(QWidget *window, double scale, int loadingDelayMs)
{
    return std::make_unique<ConnectionDialogs>(window, scale, loadingDelayMs);
}
