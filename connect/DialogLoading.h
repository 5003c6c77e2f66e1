// The card shown while a connection attempt runs ("Connectting", with the
// spinner and "Cancel") or while an update check runs ("Checking", spinner
// only). Shown without a local event loop (application-modal); "Cancel"
// closes the card and then emits cancelConnectSignal (connect it to the
// connect helper's cancelConnectEvent). The owner closes it with reject()
// when the attempt ends. GUI thread only.
#pragma once

#include "widgets/CardDialog.h"

class QLabel;
class QPushButton;
class QStackedWidget;
class Rotate_Widget;

class DialogLoading : public CardDialog
{
    Q_OBJECT
public:
    enum Page { PageCancel = 0, PageLoading = 1 };

    explicit DialogLoading(QWidget *parent = nullptr);
    ~DialogLoading() override;

    // true: the connecting page with "Cancel"; false: the update-check page.
    // Shows the card; on a visible card it only switches the page.
    void setCancelPage(bool cancelPage);
    int currentPage() const;

signals:
    void cancelConnectSignal();

public slots:
    void on_btn_cancel_request_clicked();

private:
    QStackedWidget *m_stack = nullptr;
    QLabel *m_loading = nullptr;
    QLabel *m_loading2 = nullptr;
    QPushButton *m_cancel = nullptr;
    Rotate_Widget *m_spinner = nullptr;
    Rotate_Widget *m_spinner2 = nullptr;
};
