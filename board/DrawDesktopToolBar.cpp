/*
 * Builds a frameless bar of six image buttons and turns clicks on draw, save and close into
 * signals; the other three buttons get images but no connection here. Draw and close hide the bar
 * before they signal, while save leaves it up. Place and size are worked out once, in the
 * constructor, from the board's screen.
 */
#include "board/DrawDesktopToolBar.h"

#include "board/BoardBarForm.h"
#include "board/BoardScale.h"
#include "board/DrawBoardToolBar.h"
#include "board/PenPalette.h"

#include <QPushButton>

using boardform::imageButtonSheet;

DrawDesktopToolBar::DrawDesktopToolBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DrawDesktopToolBar"));
    resize(DrawBoardToolBar::kDesignWidth, DrawBoardToolBar::kDesignHeight);
    setCursor(Qt::ArrowCursor);
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);\n"));
    const QList<QPushButton *> buttons = boardform::buildSixButtonRow(
        this, {QStringLiteral("draw_btn"), QStringLiteral("clear_btn"), QStringLiteral("pushButton"),
               QStringLiteral("pushButton_2"), QStringLiteral("save_btn"), QStringLiteral("close_btn")});
    // The positions follow the order of the names passed above: 0 is draw, 4 is save and 5 is
    // close.
    m_draw = buttons.at(0);
    m_save = buttons.at(4);
    m_close = buttons.at(5);
    // Rows are matched to the buttons by index, so this table must keep the order of the names and
    // have a row for each button.
    const struct
    {
        const char *normal;
        const char *hover;
        bool onWhite;
    } images[] = {
        {"btn_draw.png", "btn_draw_on.png", true},   {"btn_erser_center.png", "btn_eraser_center_on.png", false},
        {"btn_last.png", "btn_last_on.png", true},   {"btn_next.png", "btn_next_on.png", true},
        {"btn_save.png", "btn_save_on.png", true},   {"btn_close.png", "btn_close_on.png", true},
    };
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setStyleSheet(imageButtonSheet(QLatin1String(images[i].normal), QLatin1String(images[i].hover),
                                                      QString(), images[i].onWhite));
    connect(m_draw, &QPushButton::clicked, this, &DrawDesktopToolBar::on_draw_btn_clicked);
    connect(m_close, &QPushButton::clicked, this, &DrawDesktopToolBar::on_close_btn_clicked);
    connect(m_save, &QPushButton::clicked, this, &DrawDesktopToolBar::on_save_btn_clicked);

    // As a tool window the bar is top-level even with a parent, so the move below takes screen
    // coordinates.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    const QRect screen = boardScreenGeometry();
    move(boardCornerPosition(QSize(DrawBoardToolBar::kDesignWidth, DrawBoardToolBar::kDesignHeight),
                             DrawBoardToolBar::kGapX, DrawBoardToolBar::kGapY, screen));
    // Replaces the design size set at the start with the one scaled to the screen's width.
    resize(boardScaledSize(QSize(DrawBoardToolBar::kDesignWidth, DrawBoardToolBar::kDesignHeight), screen.width()));
}

DrawDesktopToolBar::~DrawDesktopToolBar() = default;

void DrawDesktopToolBar::setPenIcon(const QColor &color)
{
    const int number = penPaletteNumber(color);
    // Number 0 stands for a colour outside the palette and leaves the icon alone.
    if (number == 0)
        return;
    // The number picks the file, so 3 gives btn_pen_color3.png. The new sheet replaces the whole
    // old one, including the hover image set in the constructor.
    m_draw->setStyleSheet(imageButtonSheet(QStringLiteral("btn_pen_color%1.png").arg(number), QString(), QString()));
}

void DrawDesktopToolBar::showAt(const QPoint *pos)
{
    if (pos)
        move(*pos);
    show();
}

void DrawDesktopToolBar::on_draw_btn_clicked()
{
    // Hiding comes first, so the bar is already gone when directly connected receivers run.
    hide();
    emit signal_desktop_open_draw();
}

void DrawDesktopToolBar::on_close_btn_clicked()
{
    hide();
    emit signal_desktop_close();
}

void DrawDesktopToolBar::on_save_btn_clicked()
{
    emit signal_desktop_save();
}
