/*
 * Provides what the viewers have in common: the window's size and rotation, the sliding side menu
 * with its handle, the drawing overlay, the hidden text field and the sender that carries input to
 * the receiver. A subclass calls buildCommon once, then createSender and showForSession for a
 * session and destroySender at its end. Mouse, key and menu events go to m_sender and are dropped
 * while there is none. The overlay borrows the same sender, so it is detached before the sender is
 * destroyed.
 */
#include "preview/desktop_preview_base.h"

#include "app/QsLog.h"
#include "app/ScreenSize.h"
#include "widgets/DialogPublic.h"
#include "widgets/MyLineEdit.h"
#include "widgets/ScreenScale.h"
#include "widgets/WindowPlacement.h"
#include "platform/WindowFront.h"
#include "preview/PreviewDrawWidget.h"
#include "preview/desktop_eventhelper.h"
#include "preview/desktop_preview_toolbar.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>

namespace {

const char kResizeNormalSheet[] = "QPushButton#btn_resize {border-image: url(:/res/menu_normal.png);}";
const char kResizeFullSheet[] = "QPushButton#btn_resize {border-image: url(:/res/menu_fullscreen.png);}";
constexpr int kDetachSleepMs = 5;

} // namespace

desktop_preview_base::desktop_preview_base(const char *name, QWidget *parent)
    : QWidget(parent)
    , m_name(name)
    , m_commandPort(ReceiverPorts::kCommand)
{
}

desktop_preview_base::~desktop_preview_base()
{
    // The overlay is a child widget and outlives m_sender, so it has to let go of the pointer
    // first.
    if (m_overlay)
        m_overlay->detach();
    m_sender.reset();
}

// Has to run before the window is shown or resized: resizeEvent and showNormalWindow use these
// widgets without checking for null.
void desktop_preview_base::buildCommon(QWidget *textParent)
{
    m_overlay = new PreviewDrawWidget(this);
    m_overlay->hideAndClear();

    btn_resize = new QPushButton(this);
    btn_resize->setObjectName(QStringLiteral("btn_resize"));
    btn_resize->setFixedSize(32, 32);
    btn_resize->setStyleSheet(QLatin1String(kResizeNormalSheet));
    btn_resize->raise();
    btn_resize->setFocusPolicy(Qt::NoFocus);
    connect(btn_resize, &QPushButton::clicked, this, &desktop_preview_base::toggleFullscreen);

    m_handle = new QPushButton(this);
    m_handle->setObjectName(QStringLiteral("btn_menu_handle"));
    m_handle->setFixedSize(kHandleWidth, kHandleHeight);
    m_handle->setStyleSheet(
        QStringLiteral("background-color:transparent;border-image: url(:/res/res/icon_arrow_left.png);"));
    m_handle->move(width() - kHandleWidth, height() / 2 - kHandleHeight / 2);
    m_handle->setFocusPolicy(Qt::NoFocus);
    // The filter sees the handle's mouse events before the button does, which makes it draggable
    // while it still emits clicked.
    m_handle->installEventFilter(this);

    m_toolbar = new desktop_preview_toolbar(this);
    m_toolbar->resize(kMenuWidth, kMenuHeight);
    m_toolbar->hide();

    updateMenuPositions();
    m_showAnimation = new QPropertyAnimation(m_toolbar, "pos", this);
    m_showAnimation->setDuration(kMenuSlideMs);
    m_showAnimation->setEasingCurve(QEasingCurve::Linear);
    m_showAnimation->setStartValue(m_menuHidden);
    m_showAnimation->setEndValue(m_menuShown);
    m_hideAnimation = new QPropertyAnimation(m_toolbar, "pos", this);
    m_hideAnimation->setDuration(kMenuSlideMs);
    m_hideAnimation->setEasingCurve(QEasingCurve::Linear);
    m_hideAnimation->setStartValue(m_menuShown);
    m_hideAnimation->setEndValue(m_menuHidden);

    connect(m_handle, &QPushButton::clicked, this, &desktop_preview_base::showToolBar);
    connect(m_toolbar, &desktop_preview_toolbar::onMenuClicked, this, &desktop_preview_base::onMenuClicked);
    // The handle comes back only when the menu has slid out completely.
    connect(m_hideAnimation, &QPropertyAnimation::finished, this, &desktop_preview_base::showRightMenu);

    m_textField = new MyLineEdit(textParent);
    m_textField->setObjectName(QStringLiteral("previewTextField"));
    // With no size the field is invisible, but it can still hold the focus and so receive what is
    // typed.
    m_textField->resize(0, 0);
    connect(m_textField, &QLineEdit::textChanged, this, &desktop_preview_base::inputStringEvent);
    connect(m_textField, &MyLineEdit::keyPressSignal, this, &desktop_preview_base::keySendEvent);
}

void desktop_preview_base::updateMenuPositions()
{
    // Both positions share the vertical centre. The hidden one starts at the right edge: in a
    // window 960 wide its x is 960, just outside, and the shown one is kMenuWidth to the left of
    // that.
    const int y = (height() - kMenuHeight) / 2;
    m_menuHidden = QPoint(width(), y);
    m_menuShown = QPoint(width() - kMenuWidth, y);
}

QSize desktop_preview_base::screenSize() const
{
    return screenArea().size();
}

// A valid override wins over the real monitor; if no monitor geometry is known either, 1920 x 1080
// at the origin stands in, so callers get a size they can calculate with.
QRect desktop_preview_base::screenArea() const
{
    if (m_screenOverride.isValid())
        return m_screenOverride;
    // The primary monitor, which need not start at the desktop's origin.
    const QRect primary = ScreenScale::primaryGeometry();
    return primary.isEmpty() ? QRect(0, 0, 1920, 1080) : primary;
}

void desktop_preview_base::styleResizeButton()
{
    // The button shows the mode a click leads to, not the current one.
    btn_resize->setStyleSheet(QLatin1String(m_fullScreen ? kResizeNormalSheet : kResizeFullSheet));
    btn_resize->raise();
}

void desktop_preview_base::showNormalWindow()
{
    const QSize screen = screenSize();
    const int sw = screen.width();
    const int sh = screen.height();
    int w = 960;
    int h = 540;
    // Wider screens get two thirds of their width in 16:9: 2560 gives w = 1706 and h = 959, both
    // truncated.
    if (sw > 1920) {
        w = int(sw / 1.5);
        h = int(w * 9 / 16.0);
    }
    // A picture turned on its side gets a 9:16 window, 100 less than the screen's height: 1080
    // gives 980 high and 551 wide. The resize button is hidden, so full screen cannot be chosen
    // from it.
    if (m_rotation == 90 || m_rotation == 270) {
        btn_resize->hide();
        h = sh - 100;
        w = int(h * 9 / 16.0);
    } else {
        btn_resize->show();
        btn_resize->raise();
    }
    // Within the available part of the screen, the window manager's title
    // bar included (at Qt scale 2 on a 1080p screen the design size is the
    // whole screen), shrunk with its shape kept.
    const QRect area = normalArea();
    const QRect placed = windowplacement::fitted(area, QSize(w, h), windowplacement::frameMargins(this), true);
    // The fitted size is kept, not the wanted one, because it is what the window really gets;
    // desktop_preview scales its pictures to it.
    m_normalWidth = placed.width();
    m_normalHeight = placed.height();
    setGeometry(placed);
}

QRect desktop_preview_base::normalArea() const
{
    // The override counts as available in full. Otherwise the area comes from the primary monitor,
    // and the whole screen is the fallback when no available area is reported.
    if (m_screenOverride.isValid())
        return m_screenOverride;
    const QRect available = primaryAvailableArea();
    return available.isEmpty() ? screenArea() : available;
}

// Only stores the angle and adjusts the title bar buttons; the new shape takes effect with the
// next showNormalWindow. Sideways pictures lose the maximize button, which would break the 9:16
// shape.
void desktop_preview_base::setRotation(int degrees)
{
    m_rotation = degrees;
    Qt::WindowFlags flags = windowFlags();
    if (degrees == 90 || degrees == 270) {
        flags &= ~Qt::WindowMaximizeButtonHint;
        flags |= Qt::WindowMinimizeButtonHint;
    } else {
        flags |= Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint;
    }
    if (flags != windowFlags()) {
        // Changing the flags hides a shown window; a viewing one stays shown.
        const bool wasVisible = isVisible();
        setWindowFlags(flags);
        if (wasVisible)
            show();
    }
}

void desktop_preview_base::showPreviewNormal()
{
    showNormal();
}

void desktop_preview_base::closeButtonEvent(bool)
{
    close();
}

void desktop_preview_base::closeEvent(QCloseEvent *event)
{
    stopPreview();
    // stopPreview has already hidden the window. Ignoring the event leaves the closing at that, so
    // the object stays usable for another session.
    event->ignore();
}

void desktop_preview_base::showToolBar()
{
    // The handle follows the mouse while dragged, so the release lands on it and the button
    // reports a click then too. The time since the press, noted in eventFilter, tells the two
    // apart.
    if (QDateTime::currentMSecsSinceEpoch() - m_pressTimeMs >= kHandleClickMs)
        return;   // a drag, not a click
    // Set again for every run, since a resize moves both positions after the animations were
    // built.
    m_showAnimation->setStartValue(m_menuHidden);
    m_showAnimation->setEndValue(m_menuShown);
    m_showAnimation->start();
    m_toolbar->show();
    m_toolbar->raise();
    hideRightMenu();
}

void desktop_preview_base::hideToolBar()
{
    m_hideAnimation->setStartValue(m_menuShown);
    m_hideAnimation->setEndValue(m_menuHidden);
    m_hideAnimation->start();
}

void desktop_preview_base::showRightMenu()
{
    m_handle->show();
    m_handle->raise();
}

void desktop_preview_base::hideRightMenu()
{
    m_handle->hide();
}

void desktop_preview_base::showNotice(const QString &text)
{
    if (!m_notice)
        m_notice = std::make_unique<DialogPublic>();
    // An open notice is ended first, so the new text is shown afresh at the window's present
    // centre.
    if (m_notice->isVisible())
        m_notice->reject();
    const QRect frame = frameGeometry();
    m_notice->move(frame.center() - QPoint(m_notice->width() / 2, m_notice->height() / 2));
    m_notice->showMessage(QStringLiteral("Zelmor"), text);
}

void desktop_preview_base::onMenuClicked(int hint)
{
    QLOG_DEBUG() << "Menu clicked " << hint;
    // Closing the menu and switching drawing off are not in this list, so they work even while
    // touch is disabled.
    const bool needsTouch = hint == desktop_preview_toolbar::HintBack || hint == desktop_preview_toolbar::HintHome
                            || hint == desktop_preview_toolbar::HintDrawOn
                            || hint == desktop_preview_toolbar::HintClear;
    if (needsTouch && !m_touchAllowed) {
        QLOG_DEBUG() << "touch is not able";
        showNotice(tr("Server has disabled this feature!"));
        // The overlay was not opened, so the toolbar must not go on showing drawing as on.
        if (hint == desktop_preview_toolbar::HintDrawOn)
            m_toolbar->setDrawChecked(desktop_preview_toolbar::HintDrawOff);
        return;
    }
    switch (hint) {
    case desktop_preview_toolbar::HintBack:
        if (m_sender)
            m_sender->sendNavigationKey(desktop_eventhelper::NavigationBack);
        break;
    case desktop_preview_toolbar::HintHome:
        if (m_sender)
            m_sender->sendNavigationKey(desktop_eventhelper::NavigationHome);
        break;
    case desktop_preview_toolbar::HintClose:
        hideToolBar();
        break;
    case desktop_preview_toolbar::HintDrawOn:
        m_overlay->resize(size());
        m_overlay->show();
        // The overlay covers the whole window. The resize button and the toolbar are raised after
        // it, or it would lie over them and take their clicks.
        m_overlay->raise();
        btn_resize->raise();
        m_toolbar->raise();
        if (m_sender)
            m_sender->sendDrawEvent(true);
        break;
    case desktop_preview_toolbar::HintDrawOff:
        m_overlay->hideAndClear();
        if (m_sender)
            m_sender->sendDrawEvent(false);
        break;
    case desktop_preview_toolbar::HintClear:
        m_overlay->clearDrawing();
        break;
    default:
        break;
    }
}

void desktop_preview_base::checkTouchDisabled()
{
    // Acts only when touch was withdrawn while drawing is open; calling it at other times changes
    // nothing. It then closes the overlay and tells the receiver, as the menu's draw-off entry
    // does.
    if (m_touchAllowed || !m_overlay->isVisible())
        return;
    showNotice(tr("Server has disabled this feature!"));
    m_toolbar->setDrawChecked(desktop_preview_toolbar::HintDrawOff);
    QLOG_DEBUG() << "Menu clicked " << int(desktop_preview_toolbar::HintDrawOff);
    m_overlay->hideAndClear();
    if (m_sender)
        m_sender->sendDrawEvent(false);
}

void desktop_preview_base::inputStringEvent(const QString &string)
{
    // What is typed may be a password on the receiver's screen: only its length is logged.
    QLOG_DEBUG() << (QByteArray(m_name) + "::inputStringEvent").constData() << string.size() << "characters";
    // The clear() below changes the text and so calls this slot again with an empty string, which
    // ends here.
    if (string.isEmpty())
        return;
    if (m_sender)
        m_sender->sendInputContentEvent(string);
    // Each change goes out once; the field never accumulates text.
    m_textField->clear();
}

void desktop_preview_base::keySendEvent(int code)
{
    if (m_sender)
        m_sender->keySendEvent(code);
}

bool desktop_preview_base::eventFilter(QObject *obj, QEvent *event)
{
    if (obj == m_handle) {
        auto *mouse = dynamic_cast<QMouseEvent *>(event);
        // On a release the button is no longer part of buttons(), so it is looked up in button(),
        // with no other button still held.
        const bool leftOnly = mouse && (mouse->buttons() == Qt::LeftButton
                                        || (event->type() == QEvent::MouseButtonRelease
                                            && mouse->button() == Qt::LeftButton && mouse->buttons() == Qt::NoButton));
        if (leftOnly) {
            switch (event->type()) {
            case QEvent::MouseButtonPress:
                m_pressGlobalY = qRound(mouse->screenPos().y());
                m_pressHandleY = m_handle->y();
                m_pressTimeMs = QDateTime::currentMSecsSinceEpoch();
                event->accept();
                break;
            case QEvent::MouseMove: {
                QLOG_DEBUG() << "Left move";
                // Global coordinates are used because the handle moves under the mouse and local
                // ones would shift with it. Pressed at 500 with the handle at 200, a move to 530
                // puts it at 230.
                int y = mouse->globalPos().y() - m_pressGlobalY + m_pressHandleY;
                // The inner maximum keeps the upper bound from going negative in a window lower
                // than the handle.
                y = qBound(0, y, std::max(0, height() - m_handle->height()));
                m_handle->move(m_handle->x(), y);
                event->accept();
                break;
            }
            case QEvent::MouseButtonRelease:
                QLOG_DEBUG() << "Left released";
                event->accept();
                break;
            default:
                break;
            }
        }
    }
    // The event is not consumed, so the button still handles its own press and release.
    return QWidget::eventFilter(obj, event);
}

void desktop_preview_base::mousePressEvent(QMouseEvent *event)
{
    // The window itself is the view, so points scale by its full size: 480, 270 in a 960 x 540
    // window becomes 640, 360 at the receiver.
    if (m_sender)
        m_sender->sendMousePressEvent(this, event);
}

void desktop_preview_base::mouseMoveEvent(QMouseEvent *event)
{
    if (m_sender)
        m_sender->sendMouseMoveEvent(this, event);
}

void desktop_preview_base::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_sender)
        m_sender->sendMouseReleaseEvent(this, event);
}

void desktop_preview_base::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    btn_resize->move(w - 42, 10);
    styleResizeButton();
    m_overlay->resize(w, h);
    QLOG_DEBUG() << "Resize event..." << event->size();
    updateMenuPositions();
    // A resize closes the menu without sliding and puts the handle back at half height, so a
    // dragged position is lost.
    m_toolbar->move(m_menuShown);
    m_toolbar->hide();
    m_handle->move(w - m_handle->width(), h / 2 - m_handle->height() / 2);
    m_handle->show();
    m_textField->move(0, h / 2);
}

void desktop_preview_base::createSender(const QString &ip)
{
    desktop_eventhelper *sender =
        m_senderFactory ? m_senderFactory(ip) : new desktop_eventhelper(ip, m_commandPort);
    // m_sender owns the object, also one from the factory. The overlay only gets the plain
    // pointer, which is valid until destroySender or the destructor.
    m_sender.reset(sender);
    m_sender->startThread();
    m_overlay->setEventHelper(m_sender.get());
}

void desktop_preview_base::destroySender(bool stopStream)
{
    if (!m_sender)
        return;
    // Queued before stopThread, because the worker still writes what was queued before the stop
    // and drops what comes later.
    if (stopStream)
        m_sender->sendStopTvMirror();
    // Detached first, so the overlay no longer points to the sender when it is stopped and
    // deleted.
    m_overlay->detach();
    QThread::msleep(kDetachSleepMs);
    m_sender->stopThread();
    m_sender.reset();
}

void desktop_preview_base::showForSession(const QString &ip, const QString &localIp)
{
    showNormal();
    activateWindow();
    QTimer::singleShot(100, this, &desktop_preview_base::showNormalWindow);
    platform::bringWindowToFront(quintptr(winId()), false);
    // If the receiver has this machine's own address, the text field stays hidden and gets no
    // focus, so typing is not sent back to the same machine.
    if (ip == localIp) {
        m_textField->hide();
    } else {
        m_textField->show();
        m_textField->setFocus();
    }
}
