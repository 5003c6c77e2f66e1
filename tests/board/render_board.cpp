// Renders the annotation board's windows to PNG files, for a reviewer's eye,
// in English and Chinese: the board bar (plain, with a pen icon, with the
// close hover gone), the eraser bar, the pen-style bar (at start, at half
// opacity), the floating ball, its desktop bar, and the whole board with ink
// over the desktop (with a compositor) and over a frozen desktop (without).
//     render_board [output-folder]
// Without a folder the pictures go to a temporary folder that is removed
// again (the run then only checks that every window renders).
#include "board/DrawBoardToolBar.h"
#include "board/DrawDesktopToolBar.h"
#include "board/DrawEraserToolBar.h"
#include "board/DrawPenStyleToolBar.h"
#include "board/DrawSuspendBall.h"
#include "board/RemoteDrawWindow.h"
#include "board/RemoteScribbleArea.h"
#include "tests/board/BoardTestRecord.h"
#include "tests/support/GalleryRenderer.h"
#include "tests/support/TestHelpers.h"
#include "widgets/KitFonts.h"
#include "widgets/ScreenScale.h"

#include <QApplication>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTranslator>

static void registerResources()
{
    Q_INIT_RESOURCE(res);
    Q_INIT_RESOURCE(lang);
}

namespace {

// A stand-in desktop: a gradient with a few window-like blocks.
QImage desktop(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(40, 90, 160));
    gradient.setColorAt(1, QColor(20, 40, 80));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(160, 120, 900, 600), QColor(245, 245, 245));
    painter.fillRect(QRect(160, 120, 900, 36), QColor(200, 205, 215));
    painter.fillRect(QRect(1200, 300, 500, 400), QColor(250, 250, 240));
    return image;
}

void ink(RemoteDrawWindow &board)
{
    RemoteScribbleArea *canvas = board.canvas();
    const QString source = QStringLiteral("gallery");
    const struct
    {
        QColor color;
        int width;
        QVector<QPoint> points;
    } strokes[] = {
        {QColor(255, 0, 0), 8, {{300, 300}, {400, 260}, {520, 320}, {640, 280}, {760, 340}}},
        {QColor(18, 68, 235, 160), 11, {{300, 500}, {420, 560}, {560, 520}, {700, 600}, {900, 560}}},
        {QColor(81, 225, 10), 5, {{1300, 400}, {1400, 380}, {1500, 460}, {1600, 420}}},
    };
    for (const auto &stroke : strokes) {
        canvas->DrawPrepare(DrawPen{stroke.color, stroke.width}, source);
        for (int i = 0; i < stroke.points.size(); ++i) {
            DrawEvent event;
            event.type = i == 0 ? DrawEvent::PenPress
                                : (i + 1 == stroke.points.size() ? DrawEvent::PenRelease : DrawEvent::PenMove);
            event.pos = stroke.points.at(i);
            canvas->drawEvent(event, source);
        }
    }
}

void renderAll(GalleryRenderer &r, const QString &lang)
{
    const QSharedPointer<GlobalVar> record = boardTestRecord(1);
    DrawSuspendBall ball(record);
    r.save(&ball, QStringLiteral("board_ball_") + lang);
    r.save(ball.desktopBar(), QStringLiteral("board_desktop_bar_") + lang);

    for (bool compositor : {true, false}) {
        RemoteDrawWindow::Options options;
        options.settings = record;
        options.ball = &ball;
        options.compositing = [compositor] { return compositor; };
        options.snapshot = [] { return desktop(QSize(1920, 1080)); };
        RemoteDrawWindow board(options);
        if (!compositor) {
            board.LocalShowDrawBoard(true);
            ink(board);
            board.boardBar()->eraserButton()->click();
            r.save(&board, QStringLiteral("board_frozen_desktop_eraser_") + lang);
            board.hide();
            continue;
        }
        board.LocalShowDrawBoard(true);
        ink(board);
        r.save(&board, QStringLiteral("board_over_desktop_") + lang);
        r.save(board.boardBar(), QStringLiteral("board_bar_red_pen_") + lang);
        board.boardBar()->penButton()->click();
        r.save(board.penStyleBar(), QStringLiteral("board_pen_style_start_") + lang);
        board.penStyleBar()->colorButton(2)->click();
        board.penStyleBar()->widthButton(2)->click();
        board.penStyleBar()->opacitySlider()->setValue(128);
        r.save(board.penStyleBar(), QStringLiteral("board_pen_style_yellow_half_") + lang);
        r.save(board.boardBar(), QStringLiteral("board_bar_pen_style_open_") + lang);
        board.boardBar()->eraserButton()->click();
        r.save(board.eraserBar(), QStringLiteral("board_eraser_bar_on_") + lang);
        r.save(board.boardBar(), QStringLiteral("board_bar_eraser_open_") + lang);
        board.penStyleBar()->hide();
        board.hide();
    }
}

} // namespace

int main(int argc, char **argv)
{
    registerResources();
    QApplication app(argc, argv);
    KitFonts::installAliases();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The board's design screen, whatever the test display is.
    ScreenScale::setScreensForTest({QRect(0, 0, 1920, 1080)});

    QTemporaryDir temporary;
    const QString dir = testhelpers::galleryFolder(argc, argv, temporary);
    if (dir.isEmpty())
        return 1;

    GalleryRenderer r(dir);
    if (!testhelpers::forEachCatalogue([&r](const QString &lang) { renderAll(r, lang); }))
        return 1;
    return r.failed() ? 1 : 0;
}
