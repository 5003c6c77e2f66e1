/*
 * Builds a card with one message line and a Cancel button, and keeps the count and flag of a
 * reconnect sequence in step with whether the card shows. setReconnect starts a sequence, each
 * addReconnectCount call advances it and shows the card when needed, and passing the limit,
 * closeReconnect and the button all finish through endSequence. Nothing here starts a connection
 * or a timer: the caller makes the attempts and calls in for each one.
 */
#include "connect/DialogReconnect.h"

#include "widgets/CardForm.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {
// Reconnect card: k = 0.182, B = 350 (370 x 220 on a 1920-pixel desktop).
constexpr double kSizeFactor = 0.182;
constexpr int kBasePixels = 350;
} // namespace

DialogReconnect::DialogReconnect(QWidget *parent)
    : CardDialog(parent, kSizeFactor, kBasePixels, Qt::Tool)
{
    setObjectName(QStringLiteral("DialogReconnect"));
    setWindowTitle(tr("Dialog"));
    QBoxLayout *outer = makeCardLayout(QBoxLayout::LeftToRight, QMargins(kShadowPx, 0, kShadowPx, 0));
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    outer->addWidget(widget);
    auto *widgetLayout = new QVBoxLayout(widget);
    widgetLayout->setContentsMargins(0, kShadowPx, 0, kShadowPx);
    widgetLayout->setSpacing(0);
    auto *widget2 = new QWidget(widget);
    widget2->setObjectName(QStringLiteral("widget_2"));
    widgetLayout->addWidget(widget2);

    m_message = CardForm::label(widget2, QStringLiteral("label_request_msg"), QStringLiteral("color:#666666;"));
    m_cancel = CardForm::button(widget2, QStringLiteral("btn_cancel_request"), tr("Cancel"),
                                CardForm::accentButtonStyle(QStringLiteral("btn_cancel_request")));
    auto *column = new QVBoxLayout(widget2);
    column->setContentsMargins(0, 0, 0, 0);
    // The shares of both rows add up to 350 (25+300+25 and 110+130+110); keep the sums equal so
    // that message and button are laid out on one scale.
    CardForm::column(column,
                     {CardForm::row(widget2, QStringLiteral("widget_6"), {nullptr, m_message, nullptr}, {25, 300, 25}),
                      CardForm::row(widget2, QStringLiteral("widget_7"), {nullptr, m_cancel, nullptr}, {110, 130, 110}),
                      nullptr},
                     {135, 40, 25});

    scaleFont(m_message, 16);
    scaleFont(m_cancel, 16);
    connect(m_cancel, &QPushButton::clicked, this, &DialogReconnect::on_btn_cancel_request_clicked);
}

DialogReconnect::~DialogReconnect() = default;

void DialogReconnect::endSequence()
{
    // Closing comes before the reset, so code that runs during reject() still reads the old count
    // and flag.
    reject();
    m_count = 0;
    m_reconnect = false;
}

void DialogReconnect::addReconnectCount()
{
    ++m_count;
    // With a limit of 10 the tenth call still shows "10"; the eleventh makes the count 11 and ends
    // the sequence without showing it.
    if (m_count > m_limit) {
        endSequence();
        return;
    }
    m_message->setText(tr("ReconnectingTip01").arg(QString::number(m_count), QString::number(m_limit)));
    // While the card is showing, a further attempt only changes its text. The modality is set
    // before show() because a window that is already visible does not take up a change.
    if (isHidden()) {
        setWindowModality(Qt::ApplicationModal);
        show();
    }
}

void DialogReconnect::closeReconnect()
{
    endSequence();
}

void DialogReconnect::setReconnect(bool reconnect)
{
    m_reconnect = reconnect;
    m_count = 0;
}

void DialogReconnect::on_btn_cancel_request_clicked()
{
    // The state is reset before the signal goes out, so a receiver that starts a new sequence in
    // its slot does not have it wiped afterwards.
    endSequence();
    emit reconnectCancelSignal();
}
