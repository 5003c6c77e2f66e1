#include "connect/PassWorddialog.h"

#include "app/QsLog.h"
#include "connect/DeviceInfo.h"
#include "connect/ReceiverFeature.h"
#include "widgets/KitFonts.h"
#include "widgets/ModalWhileShown.h"
#include "widgets/ScreenScale.h"
#include "widgets/WindowPlacement.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpacerItem>
#include <QStackedWidget>

namespace {
// Letters and digits only, at least one.
const char kPasswordPattern[] = "^[A-Za-z0-9]+$";
constexpr int kMaxPasswordLength = 6;

QSpacerItem *vSpring()
{
    return new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding);
}
QSpacerItem *hSpring()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}
QFont textFont(int points, int weight = QFont::Normal)
{
    QFont font(QString::fromUtf8(KitFonts::uiFamily()));
    font.setPointSize(points);
    font.setWeight(weight);
    return font;
}
} // namespace

QSize PassWorddialog::sizeForScreenWidth(int screenWidth)
{
    const int a = qMax(400, screenWidth / 4);
    const int b = int(a * 0.75);
    return QSize(b, int(b * 0.5));
}

PassWorddialog::PassWorddialog(QWidget *parent)
    : QDialog(parent)
{
    KitFonts::installAliases();
    ModalWhileShown::install(this);
    setObjectName(QStringLiteral("PassWorddialog"));
    setWindowTitle(tr("Dialog"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);

    auto *outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("verticalLayout"));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *title = new QWidget(this);
    title->setObjectName(QStringLiteral("widget_title"));
    title->setAttribute(Qt::WA_StyledBackground);
    title->setStyleSheet(QStringLiteral("QWidget#widget_title{background:#2D7CF6;}"));
    auto *titleLayout = new QHBoxLayout(title);
    titleLayout->setObjectName(QStringLiteral("horizontalLayout"));
    titleLayout->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(title);
    icon->setObjectName(QStringLiteral("label_icon"));
    icon->setStyleSheet(QStringLiteral("image: url(:/res/res/icon.png);\nPadding:4px;"));
    auto *titleText = new QLabel(title);
    titleText->setObjectName(QStringLiteral("label_title"));
    titleText->setFont(textFont(10));
    titleText->setStyleSheet(QStringLiteral("color:rgb(255, 255, 255)"));
    titleText->setText(tr("Zelmor"));
    m_close = new QPushButton(title);
    m_close->setObjectName(QStringLiteral("btn_close"));
    m_close->setFlat(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setStyleSheet(QStringLiteral("QPushButton#btn_close{image: url(:/res/close_hover.png);\nPadding: 4px;"
                                          "border:none;background:transparent;}"));
    titleLayout->addWidget(icon, 3);
    titleLayout->addWidget(titleText, 24);
    titleLayout->addWidget(m_close, 3);
    outer->addWidget(title, 3);

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    outer->addWidget(m_stack, 12);

    auto *pagePassword = new QWidget;
    pagePassword->setObjectName(QStringLiteral("page_password"));
    auto *passwordLayout = new QVBoxLayout(pagePassword);
    passwordLayout->setObjectName(QStringLiteral("verticalLayout_password"));
    passwordLayout->setContentsMargins(10, 0, 10, 0);
    m_label = new QLabel(pagePassword);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setFont(textFont(10));
    m_label->setTextFormat(Qt::PlainText);
    m_lineEdit = new QLineEdit(pagePassword);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setMaxLength(kMaxPasswordLength);
    m_lineEdit->setEchoMode(QLineEdit::Password);
    m_ok = new QPushButton(tr("OK"), pagePassword);
    m_ok->setObjectName(QStringLiteral("btn_OK"));
    m_cancel = new QPushButton(tr("Cancel"), pagePassword);
    m_cancel->setObjectName(QStringLiteral("btn_Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->addItem(hSpring());
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->setStretch(0, 5);
    buttons->setStretch(1, 4);
    buttons->setStretch(2, 4);
    passwordLayout->addItem(vSpring());
    passwordLayout->addWidget(m_label);
    passwordLayout->addWidget(m_lineEdit);
    passwordLayout->addItem(vSpring());
    passwordLayout->addLayout(buttons);
    passwordLayout->addItem(vSpring());
    const int passwordStretch[] = {1, 2, 2, 1, 2, 1};
    for (int i = 0; i < 6; ++i)
        passwordLayout->setStretch(i, passwordStretch[i]);
    m_stack->addWidget(pagePassword);

    auto *pageVerifying = new QWidget;
    pageVerifying->setObjectName(QStringLiteral("page_loard"));
    auto *verifyingLayout = new QVBoxLayout(pageVerifying);
    verifyingLayout->setObjectName(QStringLiteral("verticalLayout_loard"));
    verifyingLayout->setContentsMargins(0, 0, 0, 0);
    auto *progressRow = new QHBoxLayout;
    progressRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    auto *progress = new QLabel(tr("str_loard..."), pageVerifying);
    progress->setObjectName(QStringLiteral("label_progress"));
    progress->setAlignment(Qt::AlignCenter);
    progress->setFont(textFont(12));
    progressRow->addItem(hSpring());
    progressRow->addWidget(progress);
    progressRow->addItem(hSpring());
    progressRow->setStretch(0, 1);
    progressRow->setStretch(1, 2);
    progressRow->setStretch(2, 1);
    verifyingLayout->addItem(vSpring());
    verifyingLayout->addLayout(progressRow);
    verifyingLayout->addItem(vSpring());
    m_stack->addWidget(pageVerifying);
    m_stack->setCurrentIndex(PageVerifying);

    const QRect primary = ScreenScale::primaryGeometry();
    setFixedSize(sizeForScreenWidth(primary.width()));
    windowplacement::keepWithinPrimaryArea(this, size());
    m_lineEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(kPasswordPattern)), m_lineEdit));

    connect(this, &PassWorddialog::SignalNotifyStatus, this, &PassWorddialog::changeLayoutStatus);
    connect(m_ok, &QPushButton::clicked, this, &PassWorddialog::on_btn_OK_clicked);
    connect(m_cancel, &QPushButton::clicked, this, &PassWorddialog::on_btn_Cancel_clicked);
    connect(m_close, &QPushButton::clicked, this, &PassWorddialog::on_btn_close_clicked);
    connect(&m_check, &PasswordCheck::finished, this, [this](int, bool accepted, PasswordCheck::Result) {
        emit SignalNotifyStatus(accepted ? StatusConfirmed : StatusFailed);
    });
}

PassWorddialog::~PassWorddialog() = default;

int PassWorddialog::currentPage() const
{
    return m_stack->currentIndex();
}

void PassWorddialog::showInputPage()
{
    m_stack->setCurrentIndex(PagePassword);
    m_label->setStyleSheet(QStringLiteral("color: black;"));
    m_label->setText(tr("str_input_password"));
}

PassWorddialog::Ask PassWorddialog::ask()
{
    m_asking = true;
    setWindowModality(Qt::ApplicationModal);
    show();
    return Ask::Asking;
}

PassWorddialog::Ask PassWorddialog::askForDevice(const DeviceInfo &device)
{
    if (isVisible())
        return Ask::Refused;
    m_address = device.ip;
    showInputPage();
    if (!ReceiverFeature::isHavePassword(device.sn))
        return Ask::NotNeeded;
    return ask();
}

PassWorddialog::Ask PassWorddialog::askForIp(const QString &address)
{
    if (isVisible())
        return Ask::Refused;
    showInputPage();
    m_address = address;
    return ask();
}

void PassWorddialog::showEvent(QShowEvent *event)
{
    activateWindow();
    m_lineEdit->setFocus();
    QDialog::showEvent(event);
}

void PassWorddialog::on_btn_OK_clicked()
{
    emit SignalNotifyStatus(StatusCheckStarted);
    m_password = m_lineEdit->text().trimmed();
    QLOG_DEBUG() << "PassWorddialog: checking the password of" << m_address;
    m_check.start(m_address, m_password);
}

void PassWorddialog::on_btn_Cancel_clicked()
{
    reject();
}

void PassWorddialog::on_btn_close_clicked()
{
    reject();
}

void PassWorddialog::changeLayoutStatus(int status)
{
    switch (status) {
    case StatusFailed:
        m_stack->setCurrentIndex(PagePassword);
        m_label->setStyleSheet(QStringLiteral("color: red;"));
        m_lineEdit->setFocus();
        m_label->setText(tr("str_password_erro"));
        break;
    case StatusCheckStarted:
        m_stack->setCurrentIndex(PageVerifying);
        break;
    case StatusConfirmed:
        m_stack->setCurrentIndex(PagePassword);
        accept();
        break;
    default:
        break;
    }
}

void PassWorddialog::done(int result)
{
    m_check.cancel(); // a late result must not act on a later use
    QDialog::done(result);
    if (!m_asking)
        return;
    m_asking = false;
    if (result == QDialog::Accepted)
        emit passwordConfirmed(m_address, m_password);
    else
        emit passwordDeclined(m_address);
}
