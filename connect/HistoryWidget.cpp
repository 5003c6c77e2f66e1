/*
 * Builds a fixed two-page panel in its constructor: the first page centres a picture above a line
 * of text, and the second is blank. The outer layouts have no margins or spacing, so the stack
 * fills the whole panel. Qt's parent-child ownership frees the widgets.
 */
#include "connect/HistoryWidget.h"

#include "widgets/CardForm.h"
#include "widgets/KitFonts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStackedWidget>

HistoryWidget::HistoryWidget(QWidget *parent)
    : QWidget(parent)
{
    // Runs before any font is set up here, so that the family name asked for further down can be
    // resolved.
    KitFonts::installAliases();
    setObjectName(QStringLiteral("HistoryWidget"));
    resize(860, 312);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *main = new QWidget(this);
    main->setObjectName(QStringLiteral("widget_main"));
    // The selector names the object, so the grey background is not inherited by the widgets
    // inside.
    main->setStyleSheet(QStringLiteral("QWidget#widget_main{\nbackground:#F4F6F6;\n}"));
    outer->addWidget(main);
    auto *mainLayout = new QHBoxLayout(main);
    mainLayout->setObjectName(QStringLiteral("horizontalLayout_2"));
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);
    m_stack = new QStackedWidget(main);
    m_stack->setObjectName(QStringLiteral("stackedWidget"));
    mainLayout->addWidget(m_stack);

    // The pages are created without a parent; addWidget makes the stack their owner.
    auto *empty = new QWidget;
    empty->setObjectName(QStringLiteral("page_empty"));
    auto *picture = new QLabel(empty);
    picture->setObjectName(QStringLiteral("label"));
    QFont tiny = picture->font();
    tiny.setPointSize(3);
    picture->setFont(tiny);
    // A border-image stretches with the label. The label has no content to give it a size, so the
    // Expanding policy lets the layout decide it.
    picture->setStyleSheet(QStringLiteral("border-image:url(:/res/ui/history_empty.png);"));
    picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QLabel *text = CardForm::label(empty, QStringLiteral("label_2"), QStringLiteral("color:#9A9A9A;"));
    text->setWordWrap(false);
    QFont font(QString::fromUtf8(KitFonts::uiFamily()));
    font.setPointSize(8);
    text->setFont(font);
    text->setText(tr("empty history"));
    // The shares match the 860 x 312 size set above: 353+154+353 = 860 across and 80+109+40+83 =
    // 312 down. Change them together to keep the picture's proportions.
    CardForm::column(new QVBoxLayout(empty),
                     {nullptr, CardForm::row(empty, QStringLiteral("widget_2"), {nullptr, picture, nullptr}, {353, 154, 353}),
                      CardForm::row(empty, QStringLiteral("widget_3"), {nullptr, text, nullptr}, {1, 1, 1}), nullptr},
                     {80, 109, 40, 83});
    m_stack->addWidget(empty);
    auto *second = new QWidget;
    second->setObjectName(QStringLiteral("page_2"));
    m_stack->addWidget(second);
    m_stack->setCurrentIndex(0);
}

HistoryWidget::~HistoryWidget() = default;
