/*
 * Asks for a receiver's password, has it checked, and reports one result for each request. A
 * request stores the address and shows the input page; OK moves to the loading page and starts the
 * check, whose result comes back as a status that either accepts the dialog or leads to another
 * try. Every way of closing runs through done, which cancels a pending check and emits
 * passwordConfirmed or passwordDeclined if a request was open. showRetryPage uses the same window
 * as a bare notice and opens no request.
 */
#include "connect/DialogPassword.h"

#include "app/QsLog.h"
#include "widgets/CardForm.h"
#include "connect/DeviceInfo.h"
#include "connect/ReceiverFeature.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>

namespace {
// Password dialog: k = 0.156, B = 300 (320 x 220 on a 1920-pixel desktop).
constexpr double kSizeFactor = 0.156;
// The rows of the form use weights that add up to 300, such as 25 + 250 + 25, and the column of
// each page with several rows adds up to 200.
constexpr int kBasePixels = 300;
// At most 8 ASCII letters and digits.
const char kPasswordPattern[] = "^[A-Za-z0-9]{0,8}";
} // namespace

DialogPassword::DialogPassword(QWidget *parent)
    : CardDialog(parent, kSizeFactor, kBasePixels, Qt::WindowFlags())
{
    setObjectName(QStringLiteral("DialogPassword"));
    setWindowTitle(tr("Dialog"));
    // The form comes first: the font calls, the validator and the connections below all use
    // widgets it creates.
    buildForm();

    scaleFont(m_title, 18);
    scaleFont(m_errorTip, 18);
    scaleFont(m_loading, 18);
    scaleFont(m_lineEdit, 18);
    // The casts give the braced list a single element type; with buttons and a label mixed, the
    // loop could not deduce one.
    for (QWidget *w : {static_cast<QWidget *>(m_ok), static_cast<QWidget *>(m_cancel),
                       static_cast<QWidget *>(m_retry), static_cast<QWidget *>(m_cancel2),
                       static_cast<QWidget *>(m_reinput), static_cast<QWidget *>(m_errorTip2)})
        scaleFont(w, 16);
    scaleFont(m_empty, 14);

    m_lineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(kPasswordPattern)), m_lineEdit));

    // The dialog listens to its own signal. On the same thread the slot runs inside the emit, so
    // the page has already changed when the emit returns.
    connect(this, &DialogPassword::SignalNotifyStatus, this, &DialogPassword::changeLayoutStatus);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &DialogPassword::textChangedEvent);
    // The detailed result is dropped here; the dialog only distinguishes accepted from not
    // accepted.
    connect(&m_check, &PasswordCheck::finished, this,
            [this](int id, bool accepted, PasswordCheck::Result) { onCheckFinished(id, accepted); });
}

DialogPassword::~DialogPassword() = default;

void DialogPassword::buildForm()
{
    // The shadow margin is split in two: top and bottom belong to this layout, left and right to
    // the row inside it.
    QBoxLayout *outer = makeCardLayout(QBoxLayout::TopToBottom, QMargins(0, kShadowPx, 0, kShadowPx));
    outer->setObjectName(QStringLiteral("verticalLayout"));

    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    auto *widgetLayout = new QHBoxLayout(widget);
    widgetLayout->setContentsMargins(kShadowPx, 0, kShadowPx, 0);
    widgetLayout->setSpacing(0);
    auto *widget2 = new QWidget(widget);
    widget2->setObjectName(QStringLiteral("widget_2"));
    auto *widget2Layout = new QHBoxLayout(widget2);
    widget2Layout->setContentsMargins(0, 0, 0, 0);
    widget2Layout->setSpacing(0);
    widgetLayout->addWidget(widget2);
    outer->addWidget(widget);

    // Pages are chosen by index, so the four addWidget calls below must keep their order: input,
    // loading, error, retry notice.
    m_stack = new QStackedWidget(widget2);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    widget2Layout->addWidget(m_stack);

    // Page 0: input.
    auto *pageInput = new QWidget;
    pageInput->setObjectName(QStringLiteral("page_input"));
    m_title = CardForm::label(pageInput, QStringLiteral("label_title"),
                              QStringLiteral("QLabel#label_title{padding-left:3px;padding-right:3px;color:#333333;}"));
    m_lineEdit = new QLineEdit(pageInput);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setStyleSheet(QStringLiteral("QLineEdit#lineEdit{background:rgba(236,236,236,1);"
                                             "border:1px solid rgba(236,236,236,1);border-radius:4px;"
                                             "color:#666666;}"));
    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Dots instead of the password; upper-casing and the validator act on the text.
    m_lineEdit->setEchoMode(QLineEdit::Password);
    m_empty = CardForm::label(pageInput, QStringLiteral("label_empty"), QStringLiteral("color:red;"));
    m_empty->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_empty->setText(tr("Input cannot be empty!"));
    m_cancel = CardForm::button(pageInput, QStringLiteral("btn_cancel"), tr("Cancel"),
                                CardForm::lightButtonStyle(QStringLiteral("btn_cancel")));
    m_ok = CardForm::button(pageInput, QStringLiteral("btn_ok"), tr("OK"),
                            CardForm::accentButtonStyle(QStringLiteral("btn_ok")));
    auto *inputLayout = new QVBoxLayout(pageInput);
    inputLayout->setContentsMargins(0, 0, 0, 0);
    CardForm::column(inputLayout,
                     {m_title,
                      CardForm::row(pageInput, QStringLiteral("widget_3"), {nullptr, m_lineEdit, nullptr}, {25, 250, 25}),
                      CardForm::row(pageInput, QStringLiteral("widget_8"), {nullptr, m_empty, nullptr}, {25, 250, 25}),
                      CardForm::row(pageInput, QStringLiteral("widget_4"), {nullptr, m_cancel, nullptr, m_ok, nullptr},
                                    {25, 110, 30, 110, 25}),
                      nullptr},
                     {65, 40, 30, 40, 25});
    m_stack->addWidget(pageInput);

    // Page 1: loading.
    auto *pageLoading = new QWidget;
    pageLoading->setObjectName(QStringLiteral("page_loading"));
    m_loading = CardForm::label(pageLoading, QStringLiteral("label_loading"), QStringLiteral("color:#666666;"));
    m_loading->setText(tr("loading"));
    auto *loadingLayout = new QHBoxLayout(pageLoading);
    loadingLayout->setContentsMargins(0, 0, 0, 0);
    loadingLayout->addWidget(m_loading);
    m_stack->addWidget(pageLoading);

    // Page 2: error (no operation selects it; kept for its buttons).
    auto *pageError = new QWidget;
    pageError->setObjectName(QStringLiteral("page_error"));
    m_errorTip = CardForm::label(pageError, QStringLiteral("label_error_tip"), QStringLiteral("color:#333333;"));
    m_errorTip->setText(tr("keep_same_network"));
    m_cancel2 = CardForm::button(pageError, QStringLiteral("btn_cancel_2"), tr("Cancel"),
                                 CardForm::lightButtonStyle(QStringLiteral("btn_cancel_2")));
    m_retry = CardForm::button(pageError, QStringLiteral("btn_retry"), tr("Retry"),
                               CardForm::accentButtonStyle(QStringLiteral("btn_retry")));
    auto *errorLayout = new QVBoxLayout(pageError);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    CardForm::column(errorLayout,
                     {m_errorTip,
                      CardForm::row(pageError, QStringLiteral("widget_5"), {nullptr, m_cancel2, nullptr, m_retry, nullptr},
                                    {25, 110, 30, 110, 25}),
                      nullptr},
                     {135, 40, 25});
    m_stack->addWidget(pageError);

    // Page 3: retry notice.
    auto *pageRetry = new QWidget;
    pageRetry->setObjectName(QStringLiteral("page_retry"));
    auto *picture = new QLabel(pageRetry);
    picture->setObjectName(QStringLiteral("label_2"));
    picture->setStyleSheet(QStringLiteral("QLabel#label_2{border-image:url(:/res/ui/dailog_password_error.png);}"));
    picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_errorTip2 = CardForm::label(pageRetry, QStringLiteral("label_error_tip_2"), QStringLiteral("color:#999999;"));
    m_errorTip2->setText(tr("keep_same_network"));
    m_reinput = CardForm::button(pageRetry, QStringLiteral("btn_reinput"), tr("please_retry"),
                                 CardForm::linkButtonStyle(QStringLiteral("btn_reinput")));
    QFont underlined = m_reinput->font();
    underlined.setUnderline(true);
    m_reinput->setFont(underlined);
    auto *retryLayout = new QVBoxLayout(pageRetry);
    retryLayout->setContentsMargins(0, 0, 0, 0);
    CardForm::column(retryLayout,
                     {nullptr, CardForm::row(pageRetry, QStringLiteral("widget_6"), {nullptr, picture, nullptr}, {99, 102, 99}),
                      m_errorTip2,
                      CardForm::row(pageRetry, QStringLiteral("widget_7"), {nullptr, m_reinput, nullptr}, {1, 1, 1}),
                      nullptr},
                     {20, 94, 36, 30, 20});
    m_stack->addWidget(pageRetry);

    // One chain covers the buttons of several pages. Qt skips widgets that are not visible, so on
    // the input page Tab goes from OK to Cancel to the text field.
    setTabOrder(m_ok, m_retry);
    setTabOrder(m_retry, m_cancel);
    setTabOrder(m_cancel, m_lineEdit);
    setTabOrder(m_lineEdit, m_cancel2);
    // Return in the text field presses OK through this.
    m_ok->setDefault(true);
    m_stack->setCurrentIndex(PageInput);
    m_empty->hide();

    connect(m_ok, &QPushButton::clicked, this, &DialogPassword::on_btn_ok_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &DialogPassword::on_btn_cancel_clicked);
    connect(m_cancel2, &QPushButton::clicked, this, &DialogPassword::on_btn_cancel_2_clicked);
    connect(m_retry, &QPushButton::clicked, this, &DialogPassword::on_btn_retry_clicked);
    connect(m_reinput, &QPushButton::clicked, this, &DialogPassword::on_btn_reinput_clicked);
}

int DialogPassword::currentPage() const
{
    return m_stack->currentIndex();
}

void DialogPassword::backToInput()
{
    m_lineEdit->clear();
    m_lineEdit->setFocus();
    m_stack->setCurrentIndex(PageInput);
    // Clearing the text leaves the message alone, as textChangedEvent hides it only for text that
    // is not empty; it has to be hidden here.
    m_empty->hide();
}

// No local event loop is started, so callers get control back at once and learn the outcome from
// the signals that done emits. Modality is set before show, as it would not take effect on a
// visible window.
void DialogPassword::showNonBlocking()
{
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

// Opens a request for an address that is already known to need a password, optionally with one
// filled in or submitted. While the dialog is visible the call is refused, and the address, text
// and page of the current request stay as they are.
DialogPassword::Ask DialogPassword::askPassword(const QString &ip, const QString &name, const QString &password,
                                                bool autoSubmit)
{
    m_retryOnly = false;
    if (isVisible())
        return Ask::Refused;
    backToInput();
    m_ip = ip;
    m_title->setText(name.isEmpty() ? tr("input password") : tr("input %1 password").arg(name));
    m_autoSubmitted = false;
    // A given password obeys the same rule as a typed one: it becomes one
    // line of the command-port request, so line breaks or other characters
    // must not reach it.
    QString given = password;
    int position = 0;
    // "abc1" passes and is upper-cased once it is in the field; "ABC 1" fails on the space and
    // "ABCDEFGH9" on its length of nine. A rejected password is treated as if none had been given,
    // so the user is asked in the normal way.
    if (!given.isEmpty() && m_lineEdit->validator()->validate(given, position) != QValidator::Acceptable) {
        QLOG_WARN() << "DialogPassword: the given password is not 1 to 8 letters and digits; not used";
        given.clear();
    }
    if (!given.isEmpty())
        m_lineEdit->setText(given);
    // The flag is read when the check fails: the user then gets an empty input instead of the
    // retry notice, having typed nothing yet. That first failure uses the flag up, so a wrong
    // password typed afterwards does lead to the notice.
    if (autoSubmit && !given.isEmpty()) {
        on_btn_ok_clicked();
        m_autoSubmitted = true;
    }
    // From here on done owes the caller one signal, confirmed or declined.
    m_asking = true;
    showNonBlocking();
    m_lineEdit->setFocus();
    return Ask::Asking;
}

// Decides from the receiver's feature mask whether a password is needed at all. If not, the dialog
// stays hidden, no request is opened and neither signal follows, so the caller must act on
// NotNeeded itself.
DialogPassword::Ask DialogPassword::askPassword(const DeviceInfo &device)
{
    if (isVisible())
        return Ask::Refused;
    m_ip = device.ip;
    m_autoSubmitted = false;
    m_title->setText(tr("input %1 password").arg(device.name));
    backToInput();
    if (!ReceiverFeature::isHavePassword(device.sn))
        return Ask::NotNeeded;
    m_asking = true;
    showNonBlocking();
    m_lineEdit->setFocus();
    return Ask::Asking;
}

void DialogPassword::showRetryPage()
{
    // Makes the link on the notice close the dialog instead of leaving the user at the input page.
    m_retryOnly = true;
    // A result arriving later would switch the page away from the notice or accept the dialog.
    m_check.cancel();
    m_stack->setCurrentIndex(PageRetry);
    showNonBlocking();
}

void DialogPassword::on_btn_ok_clicked()
{
    // The password is kept apart from the field, because the field is cleared before a new try
    // while the accepted text is still needed for the final signal.
    m_password = m_lineEdit->text().trimmed();
    if (m_password.isEmpty()) {
        m_empty->show();
        m_lineEdit->setFocus();
        return;
    }
    m_empty->hide();
    // The loading page is selected before the check starts; the other way round, it could cover
    // the page that a quick result had chosen.
    emit SignalNotifyStatus(StatusCheckStarted);
    QLOG_DEBUG() << "DialogPassword: checking the password of" << m_ip;
    m_check.start(m_ip, m_password);
}

void DialogPassword::onCheckFinished(int checkId, bool accepted)
{
    Q_UNUSED(checkId) // PasswordCheck hands over only the newest check's result
    if (accepted)
        m_confirmedPassword = m_password;
    emit SignalNotifyStatus(accepted ? StatusConfirmed : StatusFailed);
}

void DialogPassword::changeLayoutStatus(int status)
{
    switch (status) {
    case StatusCheckStarted:
        m_stack->setCurrentIndex(PageLoading);
        break;
    case StatusConfirmed:
        // Leaves the hidden dialog on the input page, then closes it; accept leads to done, which
        // reports the password.
        m_stack->setCurrentIndex(PageInput);
        accept();
        break;
    case StatusFailed:
        // Either way the request stays open and the address is kept, so the next password typed is
        // checked against the same receiver.
        if (m_autoSubmitted) {
            m_autoSubmitted = false;
            backToInput();
        } else {
            m_stack->setCurrentIndex(PageRetry);
        }
        break;
    default:
        break;
    }
}

void DialogPassword::textChangedEvent(QString name)
{
    if (!name.isEmpty())
        m_empty->hide();
    const QString upper = name.toUpper();
    // For "abc" this sets "ABC" and enters the slot once more, where the text already equals its
    // upper-case form and the recursion ends.
    if (upper != name)
        m_lineEdit->setText(upper);
}

void DialogPassword::on_btn_cancel_clicked()
{
    // Ends in done with a rejected result, which reports the open request as declined and drops a
    // check in progress.
    reject();
}

void DialogPassword::on_btn_cancel_2_clicked()
{
    reject();
}

void DialogPassword::on_btn_retry_clicked()
{
    backToInput();
}

void DialogPassword::on_btn_reinput_clicked()
{
    // The page is reset in both cases, so a dialog closed from the notice does not keep showing
    // it. During a request the user simply stays here to type again.
    backToInput();
    if (m_retryOnly)
        reject();
}

// accept, reject and closing the window all arrive here, which makes it the one place to end a
// request.
void DialogPassword::done(int result)
{
    // A check still running belongs to this use of the dialog: its result
    // must not act on a later one.
    m_check.cancel();
    m_autoSubmitted = false;
    // The base class hides the dialog before the signals below go out, so a slot that asks for
    // another password right away is not refused.
    QDialog::done(result);
    // A notice shown without a request closes silently.
    if (!m_asking)
        return;
    // Cleared before the signals, so that a new request opened from a slot keeps its own flag and
    // still gets its answer.
    m_asking = false;
    if (result == QDialog::Accepted)
        emit passwordConfirmed(m_ip, m_confirmedPassword);
    else
        emit passwordDeclined(m_ip);
}
