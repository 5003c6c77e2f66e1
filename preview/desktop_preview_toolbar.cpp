/*
 * Builds the side menu as one column of five flat buttons and reduces their clicks to a single int
 * signal. The four plain buttons share onClicked, which tells them apart by sender(); the draw
 * button has its own slot because its hint depends on the state the click left it in. State also
 * flows the other way: the viewer calls setDrawChecked to bring the draw button in line with the
 * drawing mode.
 */
#include "preview/desktop_preview_toolbar.h"

#include "app/QsLog.h"

#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The button refuses focus, so a click on the menu leaves the keyboard with the widget that had
// it.
QPushButton *makeButton(QWidget *parent, const char *name, const char *styleSheet)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(75, 80);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFlat(true);
    button->setStyleSheet(QLatin1String(styleSheet));
    return button;
}

} // namespace

desktop_preview_toolbar::desktop_preview_toolbar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("desktop_preview_toolbar"));
    resize(77, 428);
    setMinimumSize(75, 365);
    setStyleSheet(QStringLiteral("background-color: rgba(70, 70, 70, 160);"));
    setWindowTitle(QStringLiteral("Form"));
    // Child widgets do not paint a style-sheet background without this.
    setAttribute(Qt::WA_StyledBackground, true);

    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    grid->addLayout(column, 0, 0);

    btnHome = makeButton(this, "btnHome",
                         "QPushButton{image: url(:/res/res/icon_home_right_panel.png);border-radius:0;}\n"
                         "QPushButton:pressed{\nimage:url(:/res/res/icon_home_right_panel_pressed.png);\n}\n");
    btnBack = makeButton(this, "btnBack",
                         "QPushButton{image: url(:/res/res/icon_right_panel_back.png);border-radius:0;}\n"
                         "QPushButton:pressed{\nimage:url(:/res/res/icon_right_panel_back_pressed.png);\n}\n");
    btnDraw = makeButton(this, "btnDraw",
                         "QPushButton{image: url(:/res/icon_right_panel_pen.png);\nborder-radius:0}\n"
                         "QPushButton:checked{\nbackground:#80FFFFFF;\n}\n");
    // Qt flips a checkable button before it emits clicked, so on_btnDraw_clicked receives the new
    // state.
    btnDraw->setCheckable(true);
    btnClear = makeButton(this, "btnClear",
                          "QPushButton{image: url(:/res/icon_delete.png);border-radius:0;}\n"
                          "QPushButton:pressed{\nimage:url(:/res/icon_delete_pressed.png);\n}\n");
    QFont small = btnClear->font();
    small.setPointSize(6);
    btnClear->setFont(small);
    btnClose = makeButton(this, "btnClose",
                          "QPushButton{image: url(:/res/res/icon_arrow_right.png);border-radius:0;}\n\n"
                          "QPushButton:pressed{\nimage:url(:/res/res/icon_arrow_right_pressed.png);\n}");
    for (QPushButton *b : {btnHome, btnBack, btnDraw, btnClear, btnClose})
        column->addWidget(b);

    // btnDraw is left out here; connected to both slots it would still be ignored by onClicked,
    // which has no branch for it.
    for (QPushButton *b : {btnHome, btnBack, btnClear, btnClose})
        connect(b, &QPushButton::clicked, this, &desktop_preview_toolbar::onClicked);
    connect(btnDraw, &QPushButton::clicked, this, &desktop_preview_toolbar::on_btnDraw_clicked);
}

// Both draw hints lead to the one checkable button. A value outside the enum falls through the
// switch and gives null, so callers passing a cast int must check.
QPushButton *desktop_preview_toolbar::button(Hint hint) const
{
    switch (hint) {
    case HintBack: return btnBack;
    case HintHome: return btnHome;
    case HintClose: return btnClose;
    case HintDrawOn:
    case HintDrawOff: return btnDraw;
    case HintClear: return btnClear;
    }
    return nullptr;
}

// Works only when run by a button's signal: called directly, sender() is null, no branch matches
// and no hint goes out.
void desktop_preview_toolbar::onClicked()
{
    QObject *from = sender();
    QLOG_DEBUG() << "button clicked " << from;
    if (from == btnHome)
        emit onMenuClicked(HintHome);
    else if (from == btnBack)
        emit onMenuClicked(HintBack);
    else if (from == btnClear)
        emit onMenuClicked(HintClear);
    else if (from == btnClose)
        emit onMenuClicked(HintClose);
}

void desktop_preview_toolbar::on_btnDraw_clicked(bool checked)
{
    // From the unchecked state, the first click arrives as true and sends 8, the next as false and
    // sends 16.
    emit onMenuClicked(checked ? HintDrawOn : HintDrawOff);
}

// setChecked emits toggled but not clicked, and only clicked is connected, so the viewer can call
// this from its own hint handling without a loop.
void desktop_preview_toolbar::setDrawChecked(int hint)
{
    if (hint == HintDrawOff)
        btnDraw->setChecked(false);
    else if (hint == HintDrawOn)
        btnDraw->setChecked(true);
}

bool desktop_preview_toolbar::isDrawChecked() const
{
    return btnDraw->isChecked();
}
