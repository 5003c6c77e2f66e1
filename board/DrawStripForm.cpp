/*
 * Builds the strip's three-button column in code and keeps plain pointers to its parts, which Qt's
 * parent ownership deletes along with the strip. setupUi must run before allowShrinking, because
 * the button pointers are null until then. Connecting the clicks is left to the strip class.
 */
#include "board/DrawStripForm.h"

#include <QFont>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QPushButton *stripButton(const char *name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumSize(DrawStripForm::kButtonMinimumWidth, DrawStripForm::kButtonMinimumHeight);
    // Expanding vertically makes the three buttons share the height evenly: at 268 each gets about
    // 89, above its minimum of 80.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    return button;
}

QString imageStyle(const char *image, const char *pressed)
{
    return QStringLiteral("QPushButton{border-image: url(:/res/%1);border-radius:0}\n"
                          "QPushButton:pressed{border-image: url(:/res/%2);}\n")
        .arg(QLatin1String(image), QLatin1String(pressed));
}

} // namespace

void DrawStripForm::setupUi(QWidget *strip)
{
    strip->resize(kDesignWidth, kDesignHeight);
    strip->setMinimumSize(kMinimumWidth, kMinimumHeight);
    strip->setAttribute(Qt::WA_StyledBackground, true);
    // Without a selector the sheet also reaches the child buttons, so they show this ground too
    // unless their own sheet sets another.
    strip->setStyleSheet(QStringLiteral("background-color: rgba(70, 70, 70, 160);"));

    gridLayout = new QGridLayout(strip);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setSpacing(0);
    column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    btnDraw = stripButton("btnDraw", strip);
    btnDraw->setCheckable(true);
    btnDraw->setChecked(false);
    // Both states use the same picture; only the half-transparent white background (#AARRGGBB)
    // shows that drawing is on.
    btnDraw->setStyleSheet(QStringLiteral("QPushButton{border-image: url(:/res/icon_right_panel_pen.png);\n"
                                          "border-radius:0}\nQPushButton:checked{\n"
                                          "border-image: url(:/res/icon_right_panel_pen.png);\n"
                                          "background:#80FFFFFF;\n}\n"));
    btnClear = stripButton("btnClear", strip);
    QFont small = btnClear->font();
    small.setPointSize(6);
    btnClear->setFont(small);
    btnClear->setStyleSheet(imageStyle("icon_delete.png", "icon_delete_pressed.png"));
    btnClose = stripButton("btnClose", strip);
    btnClose->setStyleSheet(imageStyle("icon_arrow_right.png", "icon_arrow_right_pressed.png"));

    column->addWidget(btnDraw);
    column->addWidget(btnClear);
    column->addWidget(btnClose);
    gridLayout->addLayout(column, 0, 0);
}

void DrawStripForm::allowShrinking(QWidget *strip)
{
    // The strip's minimum alone is not enough: three buttons of at least 80 would still ask for
    // 240. With both minimums gone, a height of 200 leaves each button about 66.
    strip->setMinimumSize(0, 0);
    for (QPushButton *b : {btnDraw, btnClear, btnClose})
        b->setMinimumSize(0, 0);
}
