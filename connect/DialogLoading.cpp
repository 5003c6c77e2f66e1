/*
 * Builds a card with two pages, one with a cancel button and one without, and switches between
 * them. The owner opens it through setCancelPage, which returns at once, and the cancel button
 * closes the card before it tells the owner. The card holds no state of the attempt or check it
 * stands for, so ending that work is up to whoever receives the signal.
 */
#include "connect/DialogLoading.h"

#include "widgets/CardForm.h"
#include "connect/Rotate_Widget.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace {
// Loading card: k = 0.156, B = 300 (320 x 220 on a 1920-pixel desktop).
constexpr double kSizeFactor = 0.156;
constexpr int kBasePixels = 300;
} // namespace

DialogLoading::DialogLoading(QWidget *parent)
    : CardDialog(parent, kSizeFactor, kBasePixels, Qt::Tool)
{
    setObjectName(QStringLiteral("DialogLoading"));
    setWindowTitle(tr("Dialog"));
    QBoxLayout *outer =
        makeCardLayout(QBoxLayout::LeftToRight, QMargins(kShadowPx, kShadowPx, kShadowPx, kShadowPx));
    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    outer->addWidget(m_stack);

    QWidget *holder = nullptr;
    QWidget *cancelPage = CardForm::page(QStringLiteral("page_cancel"), QStringLiteral("widget"), &holder);
    m_loading = CardForm::label(holder, QStringLiteral("label_loading"), QStringLiteral("color:#666666;"));
    m_loading->setText(tr("Connectting"));
    m_spinner = new Rotate_Widget(holder);
    m_spinner->setObjectName(QStringLiteral("widget_2"));
    m_cancel = CardForm::button(holder, QStringLiteral("btn_cancel_request"), tr("Cancel"),
                                CardForm::accentButtonStyle(QStringLiteral("btn_cancel_request")));
    // These weights add up to 200 and those of the button row to 300. The second page also adds up
    // to 200, but without a button its label starts at 40 instead of 20.
    CardForm::column(new QVBoxLayout(holder),
                     {nullptr, m_loading, nullptr, m_spinner, nullptr,
                      CardForm::row(holder, QStringLiteral("widget_button"), {nullptr, m_cancel, nullptr}, {85, 130, 85}),
                      nullptr},
                     {20, 40, 10, 50, 20, 40, 20});
    m_stack->addWidget(cancelPage);

    // The call points holder at the second page's inner widget, so everything that belongs to the
    // first page has to be created before it.
    QWidget *loadingPage = CardForm::page(QStringLiteral("page_loading"), QStringLiteral("widget_3"), &holder);
    m_loading2 = CardForm::label(holder, QStringLiteral("label_loading_2"), QStringLiteral("color:#666666;"));
    m_loading2->setText(tr("Checking"));
    m_spinner2 = new Rotate_Widget(holder);
    m_spinner2->setObjectName(QStringLiteral("widget_4"));
    CardForm::column(new QVBoxLayout(holder), {nullptr, m_loading2, nullptr, m_spinner2, nullptr},
                     {40, 40, 10, 50, 60});
    // Pages are selected by index, so the order of the two addWidget calls must match the values
    // of the Page enum.
    m_stack->addWidget(loadingPage);
    m_stack->setCurrentIndex(PageCancel);

    scaleFont(m_loading, 16);
    scaleFont(m_loading2, 16);
    scaleFont(m_cancel, 16);
    connect(m_cancel, &QPushButton::clicked, this, &DialogLoading::on_btn_cancel_request_clicked);
    setWindowModality(Qt::ApplicationModal);
}

DialogLoading::~DialogLoading() = default;

int DialogLoading::currentPage() const
{
    return m_stack->currentIndex();
}

void DialogLoading::setCancelPage(bool cancelPage)
{
    m_stack->setCurrentIndex(cancelPage ? PageCancel : PageLoading);
    // Modality is set before show because a change on a visible window takes effect only after it
    // is hidden and shown again.
    setWindowModality(Qt::ApplicationModal);
    show();
}

void DialogLoading::on_btn_cancel_request_clicked()
{
    // Closing first means that a slot on the signal finds the card already gone and may open
    // another window.
    reject();
    emit cancelConnectSignal();
}
