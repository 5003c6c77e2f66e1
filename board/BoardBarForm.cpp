/*
 * Builds the style sheet text of image buttons and the layout of a bar of them.
 * buildSixButtonRow() takes its strip from stretchedRow() and shares out the width by stretch
 * factors, so the proportions hold at whatever size the bar is given. The buttons come back
 * without images or connections, which the caller adds.
 */
#include "board/BoardBarForm.h"

#include "board/PenPalette.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace boardform {

QString imageButtonSheet(const QString &normal, const QString &hover, const QString &checked, bool hoverOnWhite)
{
    QString sheet = QStringLiteral("QPushButton{border-image:url(%1);border-radius:0}").arg(boardImage(normal));
    if (!hover.isEmpty())
        sheet += QStringLiteral("QPushButton:hover{border-image:url(%1);border-radius:0%2}")
                     .arg(boardImage(hover), hoverOnWhite ? QStringLiteral(";background-color:white") : QString());
    // Kept after the hover rule: both weigh the same and the later one wins, so a checked button
    // under the pointer shows its checked image.
    if (!checked.isEmpty())
        sheet += QStringLiteral("QPushButton:checked{border-image:url(%1);border-radius:0}").arg(boardImage(checked));
    return sheet;
}

QHBoxLayout *stretchedRow(QWidget *bar, int above, int row, int below)
{
    // The layout installs itself on the bar, which must not have one yet.
    auto *verticalLayout = new QVBoxLayout(bar);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    auto *horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    verticalLayout->addStretch(above);
    verticalLayout->addLayout(horizontalLayout, row);
    verticalLayout->addStretch(below);
    return horizontalLayout;
}

QList<QPushButton *> buildSixButtonRow(QWidget *bar, const QStringList &buttonNames)
{
    // Vertically 5, 60, 5; across 17, then each button (60) with a gap of
    // 9 after it, the last gap 18: 440 in all.
    QHBoxLayout *horizontalLayout = stretchedRow(bar, 5, 60, 5);

    QList<QPushButton *> buttons;
    horizontalLayout->addStretch(17);
    for (int i = 0; i < buttonNames.size(); ++i) {
        auto *button = new QPushButton(bar);
        button->setObjectName(buttonNames.at(i));
        // Ignored: the stretch factors alone share out the row.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        button->setMinimumSize(0, 0);
        button->setFocusPolicy(Qt::NoFocus);
        horizontalLayout->addWidget(button, 60);
        // With six buttons the factors add up to 17 + 6 * 60 + 5 * 9 + 18 = 440.
        horizontalLayout->addStretch(i + 1 == buttonNames.size() ? 18 : 9);
        buttons << button;
    }
    return buttons;
}

} // namespace boardform
