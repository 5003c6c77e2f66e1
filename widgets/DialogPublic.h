// The message, invitation and request card: three pages, shown without a
// local event loop (application-modal). The user's answer closes the card
// first and is then emitted, so a handler sees it hidden:
//   invitation ("Accpet" / "Deny"): allowInviteCastSignal / denyInviteCastSignal
//   request ("Cancel"):             cancelRequestSignal
//   message ("OK"):                 the text clears at once, the card accepts
//                                   after a short delay; no signal of its own.
// Showing a page while the card is visible rejects it first (the toolkit's
// rejected() runs, none of the three signals). It never times out by itself.
// The texts come from the callers and are shown as plain text. GUI thread only.
#pragma once

#include "widgets/CardDialog.h"

#include <QTimer>

class QLabel;
class QPushButton;
class QStackedWidget;

class DialogPublic : public CardDialog
{
    Q_OBJECT
public:
    enum Page { PageConfirm = 0, PageRequest = 1, PageMessage = 2 };
    static constexpr int kDefaultAcceptDelayMs = 100;

    explicit DialogPublic(QWidget *parent = nullptr);
    ~DialogPublic() override;

    // The first argument is accepted and not shown.
    void showConfirm(const QString &title, const QString &text);
    void showRequest(const QString &title, const QString &text);
    void showMessage(const QString &title, const QString &msg);

    // Delay between "OK" on the message page and the card closing.
    void setAcceptDelayMs(int ms) { m_acceptDelay.setInterval(ms); }
    int currentPage() const;

signals:
    void cancelRequestSignal();
    void allowInviteCastSignal();
    void denyInviteCastSignal();

public slots:
    void on_btn_cancel_clicked();
    void on_btn_ok_clicked();
    void on_btn_cancel_request_clicked();
    void on_btn_OK_msg_clicked();

private:
    void showPage(Page page, QLabel *label, const QString &text);

    QStackedWidget *m_stack = nullptr;
    QLabel *m_msg = nullptr;
    QLabel *m_requestMsg = nullptr;
    QLabel *m_msgMsg = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_cancelRequest = nullptr;
    QPushButton *m_okMsg = nullptr;
    QTimer m_acceptDelay;
};
