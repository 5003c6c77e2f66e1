/*
 * Owns a full-screen transparent canvas window and the control strip that steers it. The strip's
 * signals arrive either directly at the canvas (clear) or through the window's slots, which check
 * colour and width before passing them on. Opening shows the window and then the strip. The three
 * closing methods all clear the ink and hide the window, but differ in whether they put the strip
 * away and whether they emit signalClose.
 */
#include "board/DrawWindow.h"

#include "board/DrawControlSimpleDialog.h"
#include "board/DrawControlSimpleDialogTool.h"
#include "board/BoardScale.h"
#include "board/OlderBoardSizes.h"
#include "board/ScribbleArea.h"
#include "widgets/ScreenScale.h"

#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QPixmap>

DrawWindow::DrawWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("DrawWindow"));
    m_canvas = new ScribbleArea(this);
    setCentralWidget(m_canvas);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(ScreenScale::primaryGeometry());

    m_control = new DrawControlSimpleDialog(this);
    connect(m_control, &DrawControlSimpleDialog::SignalClear, m_canvas, &ScribbleArea::clearImage);
    connect(m_control, &DrawControlSimpleDialog::SignalColor, this, &DrawWindow::penColor);
    connect(m_control, &DrawControlSimpleDialog::SignalValue, this, &DrawWindow::penWidth);
    connect(m_control, &DrawControlSimpleDialog::SignalClose, this, &DrawWindow::close_click);

    // The pencil's point is its lower left corner.
    setCursor(QCursor(QPixmap(QStringLiteral(":/res/pencil2.png")), 0, 17));
}

DrawWindow::~DrawWindow() = default;

// The strip is placed only when it is hidden, so calling this on an open board leaves it where it
// is. With 1040 pixels of available height its top lies 936 pixels below the screen's top.
void DrawWindow::open_click()
{
    show();
    if (m_control->isHidden()) {
        // On the primary screen, wherever that begins.
        const QRect screen = boardScreenGeometry();
        m_control->move(screen.left() + kControlLeft,
                        screen.top() + static_cast<int>(0.9 * boardAvailableHeight()));
        m_control->show();
    }
}

void DrawWindow::Close_All()
{
    if (!m_control->isHidden()) {
        m_control->picker()->hide();
        m_control->hide();
    }
    m_canvas->clearImage();
    hide();
    emit signalClose();
}

// Runs on the strip's SignalClose and touches only canvas and window; Close_All and closeQuietly
// are the ones that also hide strip and picker.
void DrawWindow::close_click()
{
    m_canvas->clearImage();
    hide();
    emit signalClose();
}

void DrawWindow::closeQuietly()
{
    m_canvas->clearImage();
    hide();
    m_control->picker()->hide();
    m_control->hide();
}

void DrawWindow::penColor(QColor newColor)
{
    if (newColor.isValid())
        m_canvas->setPenColor(newColor);
}

void DrawWindow::penWidth(int width)
{
    if (width > 0)
        m_canvas->setPenWidth(width);
}

void DrawWindow::keyPressEvent(QKeyEvent *event)
{
    event->ignore();
}

// Refusing the event makes close() fail; hide(), which the closing slots use, sends no close event
// and still works.
void DrawWindow::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
