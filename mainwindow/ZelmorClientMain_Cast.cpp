// ZelmorClientMain: starting, pausing and stopping a cast, the cast
// session's status, the cast buttons and hot keys, and the choice of what
// is cast.
#include "mainwindow/ZelmorClientMain.h"

#include "app/QsLog.h"
#include "cast/CastSettings.h"
#include "cast/CastStatus.h"
#include "cast/MirrorStateManager.h"
#include "cast/desktop_rtsp.h"
#include "connect/desktop_heartbeat.h"
#include "connect/ReceiverFeature.h"
#include "connect/desktop_mdns.h"
#include "mainwindow/DialogInstallDriver.h"
#include "mainwindow/DevicesWidget.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/MainWindowSettings.h"
#include "picker/StartMirror.h"
#include "platform/WindowFront.h"
#include "platform/WindowStacking.h"
#include "platform/WindowState.h"
#include "ui_ZelmorClientMain.h"

#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace LayoutStatus;

namespace {
// How long a lost stream waits for the receiver's stop text before the
// cast is started again.
constexpr int kStreamLostWaitMs = 1000;
constexpr char kStopMirror[] = "STOP_MIRROR";
} // namespace

bool ZelmorClientMain::isCasting() const
{
    return m_cast.isCasting();
}

void ZelmorClientMain::startMirror()
{
    if (m_viewer && m_viewer->isPreviewing()) {
        showMessage(UiText::Empty, UiText::StopTvMirrorFirst);
        return;
    }
    const QString ip = m_machine->session().receiverIp;
    // Without a receiver there is nothing to start, and discovery keeps
    // running: pausing it here would leave it paused until a later stop.
    if (ip.isEmpty()) {
        QLOG_WARN() << "ZelmorClientMain::startMirror: no receiver to cast to";
        return;
    }
    if (m_discovery)
        m_discovery->setPause(true);
    m_devices->setSweepPaused(true);
    QLOG_INFO() << "ZelmorClientMain::startMirror" << ip;

    if (m_streamLostWait)
        m_streamLostWait->stop();
    m_extendFallbackNotice = false;
    m_cast.reset();
    m_cast.mirrorState = std::make_unique<MirrorStateManager>(ip);
    connect(m_cast.mirrorState.get(), &MirrorStateManager::SignalStateMessag, this, [this](const QString &text) {
        if (text.contains(QLatin1String(kStopMirror)) && m_streamLostWait && m_streamLostWait->isActive())
            finishStreamLostWait(true);
    });

    const quintptr desktop = platform::desktopWindow();
    const quintptr window = m_castWindow ? m_castWindow : desktop;
    m_cast.session = std::make_unique<desktop_rtsp>(ip.toLatin1(), window,
                                                    !m_machine->session().isControlChannelReceiver);
    if (window != desktop)
        raiseWindow(window);
    m_cast.session->setOption(0);
    connect(m_cast.session.get(), &desktop_rtsp::notifyStatus, this, &ZelmorClientMain::mirroringStatus,
            Qt::QueuedConnection);
    connect(m_cast.session.get(), &desktop_rtsp::extendedScreenUnavailable, this,
            &ZelmorClientMain::extendedScreenUnavailable, Qt::QueuedConnection);
    m_cast.session->startRTSP();
    updateFullScreenUI();
    if (m_connection.keepAlive)
        m_connection.keepAlive->setStatus(true);
}

// Ends the session; the mirror-state channel stays until the next start.
void ZelmorClientMain::stopMirror(bool restore)
{
    QLOG_DEBUG() << "ZelmorClientMain::stopMirror" << restore;
    if (m_discovery)
        m_discovery->setPause(false);
    m_devices->setSweepPaused(false);
    m_cast.stopSession();
    updateFullScreenUI();
    if (m_connection.keepAlive)
        m_connection.keepAlive->setStatus(false);
}

// The pause asked for 300 ms ago, unless the window left the paused state
// meanwhile (a resume within the delay).
void ZelmorClientMain::pauseCast()
{
    if (m_machine->currentLayoutState() != STATUS_MIRROR_PAUSE) {
        QLOG_DEBUG() << "mirror pause but current is not STATUS_MIRROR_PAUSE";
        return;
    }
    if (!m_cast.session) {
        QLOG_DEBUG() << "mirror pause but mHandleshake is null!";
        return;
    }
    m_cast.session->pauseMirror();
    QLOG_INFO() << "mirror pause!";
}

void ZelmorClientMain::resumeCast()
{
    if (m_cast.session)
        m_cast.session->resumeMirror();
}

void ZelmorClientMain::mirroringStatus(int code)
{
    QLOG_INFO() << "ZelmorClientMain::mirroringStatus" << " status:" << code;
    if (code == CastStatus::FirstFrameSent) {
        QLOG_INFO() << "the mirror success";
        emit signalNotifyStatus(STATUS_MIRROR_SUCCESS);
        if (m_extendFallbackNotice && currentPage() == MainPage::Connected) {
            // The user chose the extended screen and the primary one is
            // cast: said at once, over the window, not behind the task bar.
            m_extendFallbackNotice = false;
            showWindowNormal();
            bringToFront();
            showMessage(UiText::Empty, UiText::ExtendUnavailable);
        }
        return;
    }
    emit signalNotifyStatus(STATUS_MIRROR_ERROR);
    if (currentPage() != MainPage::Connected)
        return;
    switch (code) {
    case CastStatus::StreamLost:
        QLOG_INFO() << "STATUS_ERROR_STREAM_H264";
        // The receiver may have ended the cast itself: its stop text comes
        // on the mirror-state channel. Wait for it without blocking.
        if (m_cast.mirrorState && m_cast.mirrorState->needReconnect.load() == 0) {
            finishStreamLostWait(true);
            return;
        }
        if (!m_streamLostWait) {
            m_streamLostWait = new QTimer(this);
            m_streamLostWait->setSingleShot(true);
            m_streamLostWait->setTimerType(Qt::PreciseTimer);
            connect(m_streamLostWait, &QTimer::timeout, this, [this] {
                const bool stopOrdered = m_cast.mirrorState && m_cast.mirrorState->needReconnect.load() == 0;
                finishStreamLostWait(stopOrdered);
            });
        }
        m_streamLostWait->start(kStreamLostWaitMs);
        break;
    case CastStatus::WindowClosed:
        // The window is gone for good: the next cast shows the whole
        // screen, not the closed window again. The cast ended without the
        // user's doing: say why.
        setMirrorScreen();
        showMessage(UiText::Empty, UiText::SharedWindowClosed);
        break;
    default:
        if (m_dialogs->isReconnecting()) {
            QLOG_WARN() << "reconnect +++++++++++";
            m_dialogs->addReconnectCount();
            if (m_dialogs->isReconnecting())
                emit signalNotifyStatus(STATUS_RESTART_MIRROR);
        }
        break;
    }
}

// The cast could not make the extended screen and shows the primary one:
// the source says so from now on, and the user is told once the cast runs.
void ZelmorClientMain::extendedScreenUnavailable()
{
    QLOG_WARN() << "ZelmorClientMain: the extended screen could not be made; the whole screen is cast";
    setCastSource(0);
    m_extendFallbackNotice = true;
}

void ZelmorClientMain::finishStreamLostWait(bool stopOrdered)
{
    if (m_streamLostWait)
        m_streamLostWait->stop();
    if (stopOrdered) {
        QLOG_INFO() << " is disconnected by user cutoff";
        closeReconnect();
        return;
    }
    if (currentPage() != MainPage::Connected)
        return;
    QLOG_WARN() << "isReconnect is true,reset connect count";
    m_dialogs->startReconnect();
    emit signalNotifyStatus(STATUS_RESTART_MIRROR);
}

// Another cast source takes over (a shared file): an open picker closes,
// and the next cast is the whole screen.
void ZelmorClientMain::hideCastSourcePicker()
{
    if (!m_picker || !m_picker->isVisible())
        return;
    castWindowSelect(MirrorWholeScreen);
    m_picker->HideIt();
}

// The extended screen needs a virtual monitor that the platform layer can
// make (RandR 1.5 monitors on X11); where it cannot, the choice is not
// offered. The display's abilities do not change while the program runs.
// Business receivers take no extended screen: connected to one, the choice
// is not offered either.
bool ZelmorClientMain::isExtendScreenSupported() const
{
    if (m_machine && m_machine->session().productType == ReceiverFeature::ProductB2B)
        return false;
    static const bool supported = DialogInstallDriver::isVirtualMonitorDevicePresent();
    return supported;
}

// Brings a window to be cast to the front: restored when minimised, raised
// above the others for a moment, then left among them.
void ZelmorClientMain::raiseWindow(quintptr window)
{
    if (!platform::windowExists(window)) {
        QLOG_WARN() << "the HWND is no work";
        return;
    }
    platform::bringWindowToFront(window, false);
    platform::setWindowKeepAbove(window, true);
    platform::setWindowKeepAbove(window, false);
}

void ZelmorClientMain::on_btn_screen_share_clicked()
{
    emit signalNotifyStatus(STATUS_START_MIRROR);
}

void ZelmorClientMain::on_btn_tv_mirror_clicked()
{
    emit signalNotifyStatus(STATUS_TV_MIRROR);
}

void ZelmorClientMain::on_btn_share_pause_clicked(bool)
{
    if (!m_cast.session)
        return;
    emit signalNotifyStatus(m_cast.session->isPaused() ? STATUS_MIRROR_RESUME : STATUS_MIRROR_PAUSE);
}

void ZelmorClientMain::on_btn_share_stop_clicked()
{
    emit signalNotifyStatus(STATUS_STOP_MIRROR);
}

void ZelmorClientMain::on_btn_fullscreen_clicked()
{
    if (m_machine->session().castState == 2) {
        QLOG_INFO() << "STATUS_CANCEL_FULLSCREEN";
        emit signalNotifyStatus(STATUS_CANCEL_FULLSCREEN);
    } else {
        QLOG_INFO() << "STATUS_REQUEST_FULLSCREEN";
        emit signalNotifyStatus(STATUS_REQUEST_FULLSCREEN);
    }
}

void ZelmorClientMain::shortCutKeyPressedCtrlE()
{
    QLOG_INFO() << "ZelmorClientMain::shortCutKeyPressedCtrlE";
    if (currentPage() != MainPage::Connected)
        return;
    emit signalNotifyStatus(isCasting() ? STATUS_STOP_MIRROR_RESTORE : STATUS_START_MIRROR);
}

void ZelmorClientMain::shortCutKeyPressedCtrlP()
{
    QLOG_INFO() << "ZelmorClientMain::shortCutKeyPressedCtrlP";
    if (currentPage() != MainPage::Connected || !ui->btn_share_pause->isVisibleTo(this) || !m_cast.session)
        return;
    emit signalNotifyStatus(m_cast.session->isPaused() ? STATUS_MIRROR_RESUME : STATUS_MIRROR_PAUSE);
}

// What is cast.

void ZelmorClientMain::setMirrorScreen()
{
    setCastSource(0);
}

void ZelmorClientMain::setExtendScreen()
{
    if (!isExtendScreenSupported()) {
        QLOG_INFO() << "ZelmorClientMain::setExtendScreen: no extended screen for this receiver, the whole screen is cast";
        setCastSource(0);
        return;
    }
    if (!m_installDriver || m_installDriver->needInstallDriver()) {
        QLOG_INFO() << "ZelmorClientMain::setExtendScreen: no virtual monitor here, the whole screen is cast";
        DialogInstallDriver::logPublicExpandPath();
        setCastSource(0);
        return;
    }
    setCastSource(1);
}

// The source menu's one-window entry: the picker, in its window-only form,
// is the only way to choose the window.
void ZelmorClientMain::setAppScreen()
{
    StartMirror *picker = ensurePicker();
    setCastSource(2);
    picker->ShowIt(false);
}

// The source menu's whole-screen and extended-screen entries. An open
// picker closes first: left up, it would show its ticked window under a
// start button that casts the menu's choice. Its tiles then show what was
// chosen (the whole screen where no extended screen can be made).
void ZelmorClientMain::chooseScreenFromMenu()
{
    closePickerForMenuChoice();
    setMirrorScreen();
    if (m_picker)
        m_picker->MirrorToolChanged(MirrorWholeScreen);
}

void ZelmorClientMain::chooseExtendFromMenu()
{
    closePickerForMenuChoice();
    setExtendScreen();
    if (m_picker)
        m_picker->MirrorToolChanged(isExtendScreenEnabled() ? MirrorExtendedScreen : MirrorWholeScreen);
}

// Hides an open picker without the whole-screen fallback of its close cross.
void ZelmorClientMain::closePickerForMenuChoice()
{
    if (m_picker && m_picker->isVisible())
        m_picker->HideIt();
}

void ZelmorClientMain::showMirrorSelect()
{
    if (!m_sourceMenu)
        return;
    QFont font = m_sourceMenu->font();
    font.setPixelSize(qMax(1, int(13 * m_metrics.scale)));
    font.setWeight(QFont::Normal);
    m_sourceMenu->setFont(font);
    const QWidget *button = ui->btn_mirror_select;
    const QPoint at = button->mapToGlobal(QPoint(0, 0))
                      + QPoint(button->width() - m_sourceMenu->sizeHint().width(), button->height() + 3);
    m_sourceMenu->popup(at);
}

// The cast-source picker's tools: 0 the whole screen, 1 the extended
// screen, 2 and 6 open the picker (window-only and full). The picker is then
// told, so that its tiles show the same choice.
void ZelmorClientMain::castWindowSelect(int tool)
{
    QLOG_DEBUG() << "ZelmorClientMain::castWindowSelect" << tool;
    switch (tool) {
    case MirrorWholeScreen:
        setMirrorScreen();
        break;
    case MirrorExtendedScreen:
        setExtendScreen();
        break;
    case 2:
        ensurePicker()->ShowIt(false);
        break;
    case 6:
        ensurePicker()->ShowIt(true);
        break;
    default:
        break;
    }
    if (m_picker)
        m_picker->MirrorToolChanged(MirrorTool(tool));
}

StartMirror *ZelmorClientMain::ensurePicker()
{
    if (m_picker)
        return m_picker.get();
    m_picker = std::make_shared<StartMirror>();
    StartMirror *picker = m_picker.get();
    // Kept up to date by showCastingBar as receivers come and go.
    offerExtendedScreen();
    connect(picker, &StartMirror::signalStartMirrorTool, this, &ZelmorClientMain::castWindowSelect);
    connect(picker, &StartMirror::signalSelectedWindowChange, this, &ZelmorClientMain::OnWindowMirrorSelected,
            Qt::QueuedConnection);
    // After the picker's own handling of the click, which hides it.
    connect(picker->startButton(), &QPushButton::clicked, this,
            [this] { emit signalNotifyStatus(STATUS_START_MIRROR); });
    picker->setMainWindow(this);
    return picker;
}

void ZelmorClientMain::OnWindowMirrorSelected(quintptr winId)
{
    QLOG_INFO() << "ZelmorClientMain::OnWindowMirrorSelected" << winId;
    m_castWindow = winId;
}

void ZelmorClientMain::on_btn_mirror_select_clicked()
{
    showMirrorSelect();
}

void ZelmorClientMain::on_btn_mirror_select_text_clicked()
{
    showMirrorSelect();
}
