/*
 * Lays out two image buttons by stretch factors, places the bar by the board's screen size and
 * turns clicks into signals; it changes no drawing itself, so the receivers of the signals have to
 * act on them.
 */
#include "board/DrawEraserToolBar.h"

#include "board/BoardBarForm.h"
#include "board/BoardScale.h"

#include <QHBoxLayout>
#include <QPushButton>

using boardform::imageButtonSheet;

namespace {

const char kSheet[] = "QWidget #DrawEraserToolBar{\nbackground-color: rgb(255, 255, 255);\n\tborder:1px solid #EEEEEE;\n\n}";

// The Ignored size policy takes the button's own size hint out of play, so the layout's stretch
// factors alone set its size.
QPushButton *imageButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

DrawEraserToolBar::DrawEraserToolBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DrawEraserToolBar"));
    resize(kDesignWidth, kDesignHeight);
    setStyleSheet(QString::fromLatin1(kSheet));
    // Vertically 5, 38, 17; across 20, 40, 31, 40, 19.
    QHBoxLayout *horizontalLayout = boardform::stretchedRow(this, 5, 38, 17);
    m_clean = imageButton(this, "btn_eraser_clean");
    m_clearAll = imageButton(this, "btn_eraser_clear");
    horizontalLayout->addStretch(20);
    horizontalLayout->addWidget(m_clean, 40);
    horizontalLayout->addStretch(31);
    horizontalLayout->addWidget(m_clearAll, 40);
    horizontalLayout->addStretch(19);
    m_clean->setCheckable(true);
    m_clean->setStyleSheet(imageButtonSheet(QStringLiteral("btn_eraser.png"), QStringLiteral("btn_eraser_on.png"),
                                            QStringLiteral("btn_eraser_on.png")));
    m_clearAll->setStyleSheet(imageButtonSheet(QStringLiteral("btn_clear.png"), QStringLiteral("btn_clear_on.png"), QString()));
    connect(m_clean, &QPushButton::clicked, this, &DrawEraserToolBar::on_btn_eraser_clean_clicked);
    connect(m_clearAll, &QPushButton::clicked, this, &DrawEraserToolBar::on_btn_eraser_clear_clicked);

    // Qt paints a style sheet's background on a QWidget subclass only with this attribute; without
    // it the white ground and the border would be missing.
    setAttribute(Qt::WA_StyledBackground);
    // A child of the board: placed in the board's own coordinates.
    const QSize screen = boardScreenSize();
    // Moved before the scaling resize: size() is still the 150 x 60 design size here, in the same
    // units as the gaps.
    move(boardCornerPosition(size(), kGapX, kGapY, screen));
    resize(boardScaledSize(QSize(kDesignWidth, kDesignHeight), screen.width()));
}

DrawEraserToolBar::~DrawEraserToolBar() = default;

void DrawEraserToolBar::on_btn_eraser_clean_clicked(bool checked)
{
    emit signal_draw_clean(checked);
    // After a click the button already has this state; the line matters when the slot is called
    // directly. setChecked() raises no clicked signal, so the slot is not entered again.
    m_clean->setChecked(checked);
}

void DrawEraserToolBar::on_btn_eraser_clear_clicked()
{
    emit signal_draw_clear();
}

void DrawEraserToolBar::uncheckEraser()
{
    m_clean->setChecked(false);
}
