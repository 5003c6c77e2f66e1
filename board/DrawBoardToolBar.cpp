/*
 * Sets up the board's bar of six image buttons and turns their clicks into signals. Each click
 * first unchecks the other buttons and then emits, so a receiver finds the bar already in its new
 * state. The remaining methods swap the button images or let buttons hold a checked state; the bar
 * itself does no drawing, undoing or saving.
 */
#include "board/DrawBoardToolBar.h"

#include "board/BoardBarForm.h"
#include "board/BoardScale.h"
#include "board/PenPalette.h"

#include <QPushButton>

using boardform::imageButtonSheet;

namespace {

// The space makes this a descendant selector: it matches by object name, and only while the bar
// has a parent widget. The buttons are not matched, so they get no border from it.
const char kSheet[] = "QWidget #DrawBoardToolBar{\nbackground-color: rgb(255, 255, 255);\n\tborder:1px solid #EEEEEE;\n\n}\n";

} // namespace

DrawBoardToolBar::DrawBoardToolBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DrawBoardToolBar"));
    resize(kDesignWidth, kDesignHeight);
    setCursor(Qt::ArrowCursor);
    setStyleSheet(QString::fromLatin1(kSheet));
    const QList<QPushButton *> buttons = boardform::buildSixButtonRow(
        this, {QStringLiteral("btn_open"), QStringLiteral("btn_clear"), QStringLiteral("btn_last"),
               QStringLiteral("btn_next"), QStringLiteral("btn_save"), QStringLiteral("btn_close")});
    // The positions follow the order of the names above; change both together.
    m_open = buttons.at(0);
    m_clear = buttons.at(1);
    m_last = buttons.at(2);
    m_next = buttons.at(3);
    m_save = buttons.at(4);
    m_close = buttons.at(5);
    // The close button is left out: it never holds a checked state, so its clicked signal carries
    // false.
    for (QPushButton *button : {m_open, m_clear, m_last, m_next, m_save})
        button->setCheckable(true);
    for (QPushButton *button : {m_open, m_clear, m_save, m_close})
        button->setCursor(Qt::PointingHandCursor);
    m_open->setStyleSheet(imageButtonSheet(QStringLiteral("btn_draw.png"), QStringLiteral("btn_draw_on.png"),
                                           QStringLiteral("btn_draw_on.png")));
    m_clear->setStyleSheet(imageButtonSheet(QStringLiteral("btn_erser_center.png"),
                                            QStringLiteral("btn_eraser_center_on.png"),
                                            QStringLiteral("btn_eraser_center_on.png"), true));
    setLastHoverLit();
    setNextHoverLit();
    m_save->setStyleSheet(imageButtonSheet(QStringLiteral("btn_save.png"), QStringLiteral("btn_save_on.png"),
                                           QString(), true));
    resetCloseButton();

    connect(m_open, &QPushButton::clicked, this, &DrawBoardToolBar::on_btn_open_clicked);
    connect(m_clear, &QPushButton::clicked, this, &DrawBoardToolBar::on_btn_clear_clicked);
    connect(m_last, &QPushButton::clicked, this, &DrawBoardToolBar::on_btn_last_clicked);
    connect(m_next, &QPushButton::clicked, this, &DrawBoardToolBar::on_btn_next_clicked);
    connect(m_save, &QPushButton::clicked, this, &DrawBoardToolBar::on_btn_save_clicked);
    connect(m_close, &QPushButton::clicked, this, &DrawBoardToolBar::on_btn_close_clicked);

    // A plain QWidget subclass paints the background and border of its style sheet only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    // A child of the board: placed in the board's own coordinates.
    const QSize screen = boardScreenSize();
    // Must come before the resize: size() is still the design size here, and boardCornerPosition()
    // scales it itself. Afterwards it would be scaled twice.
    move(boardCornerPosition(size(), kGapX, kGapY, screen));
    resize(boardScaledSize(QSize(kDesignWidth, kDesignHeight), screen.width()));
}

DrawBoardToolBar::~DrawBoardToolBar() = default;

void DrawBoardToolBar::uncheckAllBut(QPushButton *keep)
{
    // setChecked() does not emit clicked, so the handlers do not call one another. On a button
    // that is not checkable it does nothing.
    for (QPushButton *button : {m_open, m_clear, m_last, m_next, m_save, m_close})
        if (button != keep)
            button->setChecked(false);
}

void DrawBoardToolBar::on_btn_open_clicked(bool checked)
{
    // The button's own state stays as the click left it: a first click emits true, a second one in
    // a row emits false.
    uncheckAllBut(m_open);
    emit signal_btn_open_clicked(checked);
}

void DrawBoardToolBar::on_btn_clear_clicked()
{
    uncheckAllBut(m_clear);
    emit signal_btn_clear_clicked();
}

void DrawBoardToolBar::on_btn_last_clicked()
{
    uncheckAllBut(m_last);
    emit signal_btn_last_clicked();
}

void DrawBoardToolBar::on_btn_next_clicked()
{
    uncheckAllBut(m_next);
    emit signal_btn_next_clicked();
}

void DrawBoardToolBar::on_btn_save_clicked()
{
    uncheckAllBut(m_save);
    emit signal_btn_save_clicked();
}

void DrawBoardToolBar::on_btn_close_clicked(bool checked)
{
    // The hover image goes until resetCloseButton(): the pointer still rests
    // on the button when the board comes back.
    m_close->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/res/icon_slices/btn_close.png);border-radius:0}"));
    uncheckAllBut(m_close);
    emit signal_btn_close_clicked(checked);
}

void DrawBoardToolBar::resetCloseButton()
{
    // Also gives the button its first images, from the constructor. It has to run after each close
    // click for the hover image to return.
    m_close->setStyleSheet(imageButtonSheet(QStringLiteral("btn_close.png"), QStringLiteral("btn_close_on.png"), QString()));
}

void DrawBoardToolBar::setPenIcon(const QColor &color)
{
    // 0 means the colour has no number in the palette; the button then keeps the images it has.
    // Number 3 gives btn_pen_color3.png, and btn_pen_color3_on.png when checked. There is no hover
    // image here, unlike the one set at the start.
    const int number = penPaletteNumber(color);
    if (number == 0)
        return;
    const QString normal = QStringLiteral("btn_pen_color%1.png").arg(number);
    const QString checked = QStringLiteral("btn_pen_color%1_on.png").arg(number);
    m_open->setStyleSheet(imageButtonSheet(normal, QString(), checked));
}

void DrawBoardToolBar::setLastHoverPlain()
{
    // The hover image is the normal one, so the button does not light up under the pointer. It can
    // still be clicked.
    m_last->setStyleSheet(imageButtonSheet(QStringLiteral("btn_last.png"), QStringLiteral("btn_last.png"), QString()));
}

void DrawBoardToolBar::setLastHoverLit()
{
    m_last->setStyleSheet(imageButtonSheet(QStringLiteral("btn_last.png"), QStringLiteral("btn_last_on.png"), QString()));
}

void DrawBoardToolBar::setNextHoverPlain()
{
    m_next->setStyleSheet(imageButtonSheet(QStringLiteral("btn_next.png"), QStringLiteral("btn_next.png"), QString()));
}

void DrawBoardToolBar::setNextHoverLit()
{
    m_next->setStyleSheet(imageButtonSheet(QStringLiteral("btn_next.png"), QStringLiteral("btn_next_on.png"), QString()));
}

void DrawBoardToolBar::eraserAndLastAndNextOpen()
{
    for (QPushButton *button : {m_last, m_next, m_clear})
        button->setCheckable(true);
}

void DrawBoardToolBar::eraserAndLastAndNextClose()
{
    // This also clears a checked state, so the eraser button drops its checked image. The buttons
    // stay enabled and their clicks still emit the signals.
    for (QPushButton *button : {m_last, m_next, m_clear})
        button->setCheckable(false);
}
