/*
 * Builds the strip from a handle and a row of four buttons, sizes both from the screen width, and
 * turns clicks into signals. A pen click sends the strip's position to the picker, which decides
 * by itself whether to unfold or fold; its choices come back through the two Judge slots and leave
 * as SignalColor and SignalValue. Dragging runs through the event filter on the handle's button,
 * and each resulting move is passed on so that the picker follows. The form has to be built before
 * the sizes are applied, because they go straight to its widgets.
 */
#include "board/DrawControlSimpleDialog.h"

#include "board/DrawControlSimpleDialogTool.h"
#include "board/OlderBoardSizes.h"
#include "widgets/ScreenScale.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>

Q_DECLARE_LOGGING_CATEGORY(lcBoard)

namespace {

// A strip button: its picture, and another while pressed.
QPushButton *stripButton(const char *name, const char *image, const char *pressed, bool margin, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::NoFocus);
    // With a minimum of one pixel and an ignored size hint, the layout alone decides the button's
    // size, and the border image stretches to fill it.
    button->setMinimumSize(1, 1);
    button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    button->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/res/%1);border:none;%3}"
                                         "QPushButton:pressed{border-image:url(:/res/%2);}")
                              .arg(QLatin1String(image), QLatin1String(pressed),
                                   margin ? QStringLiteral("margin:5px;") : QString()));
    return button;
}

} // namespace

DrawControlSimpleDialog::DrawControlSimpleDialog(QWidget *owner)
    : QDialog(owner)
    , m_owner(owner)
{
    setObjectName(QStringLiteral("DrawControlSimpleDialog"));
    buildForm();
    // Qt::Tool makes the strip a window of its own although it has a parent, so its position is in
    // screen coordinates. Setting flags hides a visible widget, so this belongs before the first
    // show.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    // The sizes are read once here; folding and unfolding later reuse the two stored values.
    const ControlStripSizes sizes = ControlStripSizes::forScreenWidth(ScreenScale::primaryGeometry().width());
    m_normalSize = sizes.normal;
    m_foldedSize = sizes.folded;
    resize(m_normalSize);
    m_context->move(sizes.contextPos);
    m_context->setFixedSize(sizes.context);
    m_handle->setGeometry(QRect(QPoint(0, 0), sizes.handle));

    // The filter sits on the button, not on the handle widget, because the button fills the handle
    // and receives the mouse events.
    m_btnMove->installEventFilter(this);

    // The picker starts folded; it appears with the first press of the pen
    // button (a window of height 0 cannot be shown on X11).
    m_picker = new DrawControlSimpleDialogTool(this);
    // The strip and the picker know each other only through these four connections: positions go
    // out, choices come in. The picker is a child of the strip and is deleted with it.
    connect(this, &DrawControlSimpleDialog::StartAnimation, m_picker, &DrawControlSimpleDialogTool::Animation);
    connect(this, &DrawControlSimpleDialog::MoveSignal, m_picker, &DrawControlSimpleDialogTool::moveToPos);
    connect(m_picker, &DrawControlSimpleDialogTool::colorJudge, this, &DrawControlSimpleDialog::ColorButtonJudge);
    connect(m_picker, &DrawControlSimpleDialogTool::sizeJudge, this, &DrawControlSimpleDialog::SizeButtonJudge);
}

DrawControlSimpleDialog::~DrawControlSimpleDialog() = default;

void DrawControlSimpleDialog::buildForm()
{
    m_context = new QWidget(this);
    m_context->setObjectName(QStringLiteral("widget_context"));
    m_context->setAttribute(Qt::WA_StyledBackground, true);
    m_context->setStyleSheet(QStringLiteral("QWidget#widget_context{background-color: rgba(45, 45, 45, 230);}"));
    auto *columns = new QHBoxLayout(m_context);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    m_btnPen = stripButton("btn_pen", "pen_off.png", "pen_on.png", true, m_context);
    m_btnClear = stripButton("btn_clear", "clear.png", "clear_pressed.png", true, m_context);
    m_btnSave = stripButton("btn_save", "save.png", "save_pressed.png", true, m_context);
    m_btnHide = stripButton("btn_hide", "pen_close.png", "pen_close_pressed.png", false, m_context);
    // Equal stretch and ignored size hints share the width evenly: a row 400 pixels wide gives
    // each button 100.
    for (QPushButton *b : {m_btnPen, m_btnClear, m_btnSave, m_btnHide})
        columns->addWidget(b, 1);

    m_handle = new QWidget(this);
    m_handle->setObjectName(QStringLiteral("widget_move"));
    m_handle->setAttribute(Qt::WA_StyledBackground, true);
    m_handle->setStyleSheet(QStringLiteral("QWidget#widget_move{background-color: rgba(45, 45, 45, 255);\nborder:none;}"));
    auto *handleLayout = new QHBoxLayout(m_handle);
    handleLayout->setContentsMargins(0, 0, 0, 0);
    m_btnMove = stripButton("btn_move", "move_draw.png", "move_draw_pressed.png", false, m_handle);
    m_btnMove->setFlat(true);
    handleLayout->addWidget(m_btnMove);

    connect(m_btnPen, &QPushButton::clicked, this, &DrawControlSimpleDialog::on_btn_pen_clicked);
    connect(m_btnClear, &QPushButton::clicked, this, &DrawControlSimpleDialog::on_btn_clear_clicked);
    connect(m_btnSave, &QPushButton::clicked, this, &DrawControlSimpleDialog::on_btn_save_clicked);
    connect(m_btnHide, &QPushButton::clicked, this, &DrawControlSimpleDialog::on_btn_hide_clicked);
}

void DrawControlSimpleDialog::setAnimationDurations(int sizeMs, int pickerMs)
{
    // The size animation is created at the first unfolding, so the value is kept for it; one that
    // already exists is updated directly.
    m_sizeAnimationMs = sizeMs;
    if (m_sizeAnimation)
        m_sizeAnimation->setDuration(sizeMs);
    m_picker->setAnimationDuration(pickerMs);
}

void DrawControlSimpleDialog::on_btn_pen_clicked()
{
    emit StartAnimation(pos());
}

void DrawControlSimpleDialog::on_btn_clear_clicked()
{
    // Clearing is signalled only while the board window is not hidden; without an owner nothing is
    // sent.
    if (m_owner && !m_owner->isHidden())
        emit SignalClear();
}

// The older board saves nothing: the button is there, without an action.
void DrawControlSimpleDialog::on_btn_save_clicked() {}

void DrawControlSimpleDialog::on_btn_hide_clicked()
{
    // The picker is a separate window, so hiding the strip's own widgets does not cover it. The
    // signal goes out last, when both are hidden.
    m_picker->hide();
    hide();
    emit SignalClose();
}

void DrawControlSimpleDialog::SizeButtonJudge(int id)
{
    // A size button's id is the pen width itself, so 13 arrives here and leaves as width 13, with
    // no table lookup.
    emit SignalValue(id);
}

void DrawControlSimpleDialog::ColorButtonJudge(int, QString name)
{
    // The index is dropped; the colour is rebuilt from its name, for example "#ff0000" for red.
    emit SignalColor(QColor(name));
}

void DrawControlSimpleDialog::AnimationResizeToMin()
{
    // Hiding does not change the picker's height, but its Animation slot sets a hidden picker back
    // to the folded size, so the next pen click unfolds it.
    if (!m_picker->isHidden())
        m_picker->hide();
    resize(m_foldedSize);
}

void DrawControlSimpleDialog::AnimationResizeToNormal()
{
    if (!m_sizeAnimation) {
        m_sizeAnimation = new QPropertyAnimation(this, "size", this);
        m_sizeAnimation->setDuration(m_sizeAnimationMs);
    }
    // Starting a running animation does nothing, so it is stopped first; a second quick release
    // then unfolds from the folded size again.
    m_sizeAnimation->stop();
    m_sizeAnimation->setStartValue(m_foldedSize);
    m_sizeAnimation->setEndValue(m_normalSize);
    m_sizeAnimation->start();
}

// Dragging by the handle: the press folds the strip to the handle (and hides
// the picker), the move follows the mouse, the release unfolds the strip.
// The handle still gets every event.
bool DrawControlSimpleDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_btnMove)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            qCDebug(lcBoard) << "Left pressed";
            // The offset keeps the grabbed point under the mouse. With the strip at (100, 500) and
            // a press at (110, 520) it is (10, 20); moving the mouse to (150, 530) puts the strip
            // at (140, 510). Folding changes only the size, so the offset stays valid.
            m_dragOffset = mouse->globalPos() - pos();
            AnimationResizeToMin();
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A move event names no single button, so the held buttons are compared. The comparison is
        // exact: with left and right held together the strip stays put.
        if (mouse->buttons() == Qt::LeftButton) {
            qCDebug(lcBoard) << "Left move";
            move(mouse->globalPos() - m_dragOffset);
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // This also runs after a press without movement, so a plain click folds the strip and
        // unfolds it again.
        if (mouse->button() == Qt::LeftButton) {
            qCDebug(lcBoard) << "Left released";
            AnimationResizeToNormal();
        }
        break;
    }
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void DrawControlSimpleDialog::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // This covers drags and moves made by code alike. A hidden picker is moved too, and Animation
    // places it anew before unfolding.
    emit MoveSignal(pos());
}
