/*
 * Builds named, styled widgets and arranges them by stretch factors. row(), column() and page()
 * all go through fill(), which turns a list of widgets and nulls into layout items and then gives
 * out the factors by position. The style functions select by object name, so a button shows its
 * look only when it is given the same name that its style sheet was made with.
 */
#include "widgets/CardForm.h"

#include "widgets/ZLabel.h"
#include "widgets/ZPushButton.h"

#include <QBoxLayout>
#include <QSpacerItem>

QString CardForm::accentButtonStyle(const QString &objectName)
{
    // arg() replaces both %1 marks with the one name, so the normal and the hover rule select the
    // same button.
    return QStringLiteral("QPushButton#%1{border-radius:4px;border:1px solid rgba(220,75,41,1);"
                          "background:rgba(220,75,41,1);color:white;}"
                          "QPushButton#%1:hover{background:#CC4322;}")
        .arg(objectName);
}

QString CardForm::lightButtonStyle(const QString &objectName)
{
    return QStringLiteral("QPushButton#%1{border-radius:4px;border:1px solid rgba(233,228,227,1);"
                          "background:white;color:#999999;}"
                          "QPushButton#%1:hover{background:#EAEAEA;}")
        .arg(objectName);
}

QString CardForm::linkButtonStyle(const QString &objectName)
{
    return QStringLiteral("QPushButton#%1{border:none;background:white;color:rgba(220,75,41,1);"
                          "text-decoration:underline;}"
                          "QPushButton#%1:hover{color:#CC4322;}")
        .arg(objectName);
}

namespace {
// Items in order (null: an expanding spring along the layout's direction),
// then one stretch factor per item.
void fill(QBoxLayout *layout, const QList<QWidget *> &items, const QList<int> &stretch)
{
    // Any direction other than LeftToRight gets vertical springs, RightToLeft included.
    const bool horizontal = layout->direction() == QBoxLayout::LeftToRight;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A null takes a place in the layout like a widget does, so item i of the list is item i of
    // the layout. For {null, button, null} with {1, 2, 1} the button gets factor 2 and the springs
    // 1 each.
    for (QWidget *item : items) {
        if (item)
            layout->addWidget(item);
        else if (horizontal)
            layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
        else
            layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    }
    // Indexes count from the layout's start, so the layout must be empty on entry. Items beyond a
    // short stretch list keep factor 0; surplus factors are ignored.
    for (int i = 0; i < stretch.size() && i < items.size(); ++i)
        layout->setStretch(i, stretch.at(i));
}
} // namespace

QWidget *CardForm::row(QWidget *parent, const QString &objectName, const QList<QWidget *> &items,
                       const QList<int> &stretch)
{
    auto *holder = new QWidget(parent);
    holder->setObjectName(objectName);
    fill(new QHBoxLayout(holder), items, stretch);
    return holder;
}

void CardForm::column(QBoxLayout *layout, const QList<QWidget *> &items, const QList<int> &stretch)
{
    fill(layout, items, stretch);
}

QWidget *CardForm::page(const QString &pageName, const QString &holderName, QWidget **holder)
{
    // The page has no parent: the caller owns it until it is put into a stack or another parent.
    // The inner widget belongs to the page, and holder must not be null because it is written
    // without a check.
    auto *pageWidget = new QWidget;
    pageWidget->setObjectName(pageName);
    auto *inner = new QWidget(pageWidget);
    inner->setObjectName(holderName);
    fill(new QVBoxLayout(pageWidget), {inner}, {1});
    *holder = inner;
    return pageWidget;
}

QPushButton *CardForm::button(QWidget *parent, const QString &objectName, const QString &text, const QString &style)
{
    auto *button = new ZPushButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setStyleSheet(style);
    // Expanding both ways lets the button fill its cell; a push button's default vertical policy
    // is fixed and would keep it at its hint's height.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setMinimumSize(0, 0);
    return button;
}

QLabel *CardForm::label(QWidget *parent, const QString &objectName, const QString &style)
{
    auto *label = new ZLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    label->setMinimumSize(0, 0);
    return label;
}
