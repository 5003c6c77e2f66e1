/*
 * Drives one card through a stack of three pages that are built once and afterwards only get new
 * texts. The three public show methods go through showPage(), which ends the previous showing
 * before it switches the page, sets the text and shows the card again. The button slots close the
 * card and then emit, except on the message page, where the slot starts m_acceptDelay and the
 * timer closes the card later. That timer is the only state that outlives a click, so a new
 * showing has to stop it first.
 */
#include "widgets/DialogPublic.h"

#include "app/QsLog.h"
#include "widgets/CardForm.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {
// Message card: k = 0.182, B = 350 (370 x 220 on a 1920-pixel desktop).
constexpr double kSizeFactor = 0.182;
constexpr int kBasePixels = 350;
const char kLabelStyle[] = "color:#666666;";
} // namespace

DialogPublic::DialogPublic(QWidget *parent)
    : CardDialog(parent, kSizeFactor, kBasePixels, Qt::Tool)
{
    setObjectName(QStringLiteral("DialogPublic"));
    setWindowTitle(tr("Dialog"));

    // The margin is split: left and right here, top and bottom on the inner column. Together they
    // leave kShadowPx free on all four sides of the content.
    QBoxLayout *outer = makeCardLayout(QBoxLayout::LeftToRight, QMargins(kShadowPx, 0, kShadowPx, 0));
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, kShadowPx, 0, kShadowPx);
    column->setSpacing(0);
    outer->addLayout(column);
    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    column->addWidget(widget);
    auto *widgetLayout = new QHBoxLayout(widget);
    widgetLayout->setContentsMargins(0, 0, 0, 0);
    widgetLayout->setSpacing(0);
    m_stack = new QStackedWidget(widget);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    widgetLayout->addWidget(m_stack);

    // An output of CardForm::page(), overwritten for each page. A page's labels, buttons and rows
    // must be made before the next page is begun, or they would land on the wrong one.
    QWidget *holder = nullptr;
    // Page 0: invitation.
    QWidget *confirm = CardForm::page(QStringLiteral("page_confirm"), QStringLiteral("widget_3"), &holder);
    m_msg = CardForm::label(holder, QStringLiteral("label_msg"), QString::fromLatin1(kLabelStyle));
    m_cancel = CardForm::button(holder, QStringLiteral("btn_cancel"), tr("Deny"),
                                CardForm::accentButtonStyle(QStringLiteral("btn_cancel")));
    m_ok = CardForm::button(holder, QStringLiteral("btn_ok"), tr("Accpet"),
                            CardForm::accentButtonStyle(QStringLiteral("btn_ok")));
    // The weights follow the unscaled card: the label row adds up to 25 + 300 + 25 = 350 and the
    // column to 135 + 40 + 25 = 200, which is 370 x 220 less 20 each way.
    CardForm::column(new QVBoxLayout(holder),
                     {CardForm::row(holder, QStringLiteral("widget_4"), {nullptr, m_msg, nullptr}, {25, 300, 25}),
                      CardForm::row(holder, QStringLiteral("widget_2"), {nullptr, m_cancel, nullptr, m_ok, nullptr},
                                    {25, 125, 20, 125, 25}),
                      nullptr},
                     {135, 40, 25});
    // The order of the addWidget() calls gives the stack indexes, and showPage() uses a Page value
    // directly as index. Confirm, request and message must therefore be added as 0, 1 and 2.
    m_stack->addWidget(confirm);

    // Page 1: request in progress.
    QWidget *request = CardForm::page(QStringLiteral("page_request"), QStringLiteral("widget_5"), &holder);
    m_requestMsg = CardForm::label(holder, QStringLiteral("label_request_msg"), QString::fromLatin1(kLabelStyle));
    m_cancelRequest = CardForm::button(holder, QStringLiteral("btn_cancel_request"), tr("Cancel"),
                                       CardForm::accentButtonStyle(QStringLiteral("btn_cancel_request")));
    CardForm::column(new QVBoxLayout(holder),
                     {CardForm::row(holder, QStringLiteral("widget_6"), {nullptr, m_requestMsg, nullptr}, {25, 300, 25}),
                      CardForm::row(holder, QStringLiteral("widget_7"), {nullptr, m_cancelRequest, nullptr},
                                    {110, 130, 110}),
                      nullptr},
                     {135, 40, 25});
    m_stack->addWidget(request);

    // Page 2: message.
    QWidget *message = CardForm::page(QStringLiteral("page_message"), QStringLiteral("widget_8"), &holder);
    m_msgMsg = CardForm::label(holder, QStringLiteral("label_msg_msg"), QString::fromLatin1(kLabelStyle));
    m_okMsg = CardForm::button(holder, QStringLiteral("btn_OK_msg"), tr("OK"),
                               CardForm::accentButtonStyle(QStringLiteral("btn_OK_msg")));
    CardForm::column(new QVBoxLayout(holder),
                     {CardForm::row(holder, QStringLiteral("widget_9"), {nullptr, m_msgMsg, nullptr}, {25, 300, 25}),
                      CardForm::row(holder, QStringLiteral("widget_10"), {nullptr, m_okMsg, nullptr}, {110, 130, 110}),
                      nullptr},
                     {135, 40, 25});
    m_stack->addWidget(message);

    setTabOrder(m_okMsg, m_cancelRequest);
    setTabOrder(m_cancelRequest, m_cancel);
    m_stack->setCurrentIndex(PageConfirm);

    for (QWidget *w : {static_cast<QWidget *>(m_msg), static_cast<QWidget *>(m_ok), static_cast<QWidget *>(m_cancel),
                       static_cast<QWidget *>(m_requestMsg), static_cast<QWidget *>(m_cancelRequest),
                       static_cast<QWidget *>(m_msgMsg), static_cast<QWidget *>(m_okMsg)})
        scaleFont(w, 16);

    // Pressing "OK" again during the delay restarts the countdown, so one accept() follows, not
    // two.
    m_acceptDelay.setSingleShot(true);
    m_acceptDelay.setInterval(kDefaultAcceptDelayMs);
    // Closed meanwhile (Escape, a caller's reject): nothing left to accept.
    connect(&m_acceptDelay, &QTimer::timeout, this, [this] {
        if (isVisible())
            accept();
    });
    // These slots also fit the naming pattern of QMetaObject::connectSlotsByName(). Calling that
    // here as well would run each of them twice per click.
    connect(m_ok, &QPushButton::clicked, this, &DialogPublic::on_btn_ok_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &DialogPublic::on_btn_cancel_clicked);
    connect(m_cancelRequest, &QPushButton::clicked, this, &DialogPublic::on_btn_cancel_request_clicked);
    connect(m_okMsg, &QPushButton::clicked, this, &DialogPublic::on_btn_OK_msg_clicked);
    setWindowModality(Qt::ApplicationModal);
}

DialogPublic::~DialogPublic() = default;

// Still gives the last page while the card is hidden, so it does not tell whether anything is
// shown.
int DialogPublic::currentPage() const
{
    return m_stack->currentIndex();
}

void DialogPublic::showPage(Page page, QLabel *label, const QString &text)
{
    // A delayed close from an earlier "OK" must not close the new page.
    m_acceptDelay.stop();
    // reject() hides the card, which makes the show() below a new showing. Directly connected
    // handlers of rejected() run here, before the new page and text are set.
    if (isVisible())
        reject();
    // The page and the label must belong together: text set on another page's label would stay out
    // of sight. The three callers below keep the pairs.
    m_stack->setCurrentIndex(page);
    label->setText(text);
    if (page == PageMessage)
        m_okMsg->setFocus();
    // Qt applies a change of modality only when a window is shown, so this has to come before
    // show().
    setWindowModality(Qt::ApplicationModal);
    show();
    // Only a message is raised and activated explicitly; the other two pages rely on show() alone.
    if (page == PageMessage) {
        raise();
        activateWindow();
    }
}

void DialogPublic::showConfirm(const QString &, const QString &text)
{
    showPage(PageConfirm, m_msg, text);
}

void DialogPublic::showRequest(const QString &, const QString &text)
{
    showPage(PageRequest, m_requestMsg, text);
}

void DialogPublic::showMessage(const QString &, const QString &msg)
{
    QLOG_DEBUG() << "DialogPublic::showMessage" << " msg:" << msg;
    showPage(PageMessage, m_msgMsg, msg);
}

void DialogPublic::on_btn_cancel_clicked()
{
    // Closing comes first, so a listener to both signals gets the toolkit's rejected() before
    // denyInviteCastSignal().
    reject();
    emit denyInviteCastSignal();
}

void DialogPublic::on_btn_ok_clicked()
{
    // Same order as for a refusal: accepted() goes out before allowInviteCastSignal().
    accept();
    emit allowInviteCastSignal();
}

void DialogPublic::on_btn_cancel_request_clicked()
{
    reject();
    emit cancelRequestSignal();
}

void DialogPublic::on_btn_OK_msg_clicked()
{
    QLOG_DEBUG() << "DialogPublic::on_btn_OK_msg_clicked";
    // The emptied card stays up until the timer fires. With the default delay, "OK" at 0 ms leads
    // to accept() at about 100 ms. If showRequest() comes at 40 ms, showPage() stops the timer and
    // this showing ends as rejected instead.
    m_msgMsg->setText(QString());
    m_acceptDelay.start();
}
