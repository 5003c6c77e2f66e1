/*
 * Shows the layout states on the main window's form and feeds events back to them. Dialog answers
 * and stop requests reach LayoutStateMachine through updateLayoutStatus(), expired timers through
 * timerExpired(), and the page, label, dialog and timer methods carry out what a state asks for.
 * The constructor builds layout, viewers, connections and settings in that order, since later
 * steps use what earlier ones made. The close button, the tray's exit entry and the window's close
 * event all leave through exitApp(), which says goodbye to the receiver before it takes the
 * connection down.
 */
#include "mainwindow/ZelmorClientMain.h"

#include "localstop/LocalConmunicationReceiver.h"
#include "app/QsLog.h"
#include "app/ScreenSize.h"
#include "app/SettingsFiles.h"
#include "cast/AudioUtils.h"
#include "cast/CastSettings.h"
#include "connect/ConnectServerHelper.h"
#include "connect/desktop_mdns.h"
#include "widgets/CardDialog.h"
#include "connect/DevieceNotFoundWidget.h"
#include "connect/HistoryWidget.h"
#include "connect/IPConnectHistoryWidget.h"
#include "mainwindow/DevicesWidget.h"
#include "localstop/DialogCheckPort.h"
#include "mainwindow/DialogInstallDriver.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/MainWindowDialogs.h"
#include "mainwindow/MainWindowSettings.h"
#include "picker/StartMirror.h"
#include "mainwindow/DrawBoardAccess.h"
#include "mainwindow/ViewerControl.h"
#include "preview/CamereProMonitor.h"
#include "preview/desktop_preview.h"
#include "preview/desktop_preview_v2.h"
#include "platform/SleepNotifier.h"
#include "widgets/DialogAbout.h"
#include "widgets/ScreenScale.h"
#include "ui_ZelmorClientMain.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QTextDocument>
#include <QUrl>

using namespace LayoutStatus;

// The listener's number goes into updateLayoutStatus() without any translation, so a mismatch has
// to stop the build; otherwise a stop request would run as some other state.
static_assert(LocalConmunicationReceiver::kExitAppStatus == STATUS_EXIT_APP,
              "a stop request is the exit state");

ZelmorClientMain::ZelmorClientMain(QWidget *parent)
    : ZelmorClientMain(Options(), parent)
{
}

// Options comes by value because initConnections() moves the network probe and the sleep notifier
// out of it.
ZelmorClientMain::ZelmorClientMain(Options options, QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui::ZelmorClientMain)
{
    // Started before anything else, since nowMs() and the press counter read it and elapsed() has
    // no meaning on a clock that was not started.
    m_clock.start();
    // A queued connection can carry only argument types known to Qt's meta-type system, so
    // registration precedes initConnections().
    DeviceInfo::registerMetaTypes();
    ui->setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Translucency only where a compositor blends it; without one the band
    // around the window is painted white (X11 would show undefined pixels).
    setAttribute(Qt::WA_TranslucentBackground, CardDialog::compositingActive());
    // A helper given in the options wins over the shared instance. It is set before initLayout()
    // hands it to the device widgets and before initConnections() connects to its signals.
    m_helper = options.connectHelper ? options.connectHelper : ConnectServerHelper::getInstance();
    m_machine = new LayoutStateMachine(this, this);
    initLayout();
    initViewers(options);
    initConnections(options);
    initSettings();
    ui->btn_group->hide();
    ui->label_signal->hide();
}

ZelmorClientMain::~ZelmorClientMain()
{
    // The stop listener goes first, so no further request is emitted while the cast, the
    // connection and the viewers are taken down in that order. Deleting ui frees only the
    // structure of pointers; the widgets are children of the window and go with it.
    m_stopListener.reset();
    m_cast.reset();
    m_connection.reset();
    endViewers();
    delete ui;
}

void ZelmorClientMain::initLayout()
{
    m_metrics = MainWindowMetrics::current();
    const double scale = m_metrics.scale;
    setFixedSize(m_metrics.windowSize);
    // A window that had to shrink below its design size takes the kit's
    // cards, dialogs and connect widgets along (before any of them is made).
    setWindowShrink(float(m_metrics.shrink));
    // The central widget, not the window: the window's own layout lists no items.
    letStretchFactorsShare(ui->centralwidget);
    m_devices = new DevicesWidget(ui->widget_devices, m_helper);
    m_devices->setScale(float(scale));
    m_history = new HistoryWidget(ui->widget_devices);
    // Parks the history above the top edge of its parent, which clips its children: at scale 1 it
    // starts at y = -1000.
    m_history->move(0, int(-1000 * scale));
    initHistorySlide();
    // Its parent is the window, not a page, so the drop-down can reach into the band under the
    // card. The event filter lets the window's mask follow it.
    m_ipHistory = new IPConnectHistoryWidget(this);
    m_ipHistory->installEventFilter(this);
    m_notFound = new DevieceNotFoundWidget(ui->widget_not_found);
    m_notFound->setConnectHelper(m_helper);
    m_notFound->setScale(float(scale));
    ui->btn_settings->show();
    ui->btn_settings_2->show();
    // A newer child is stacked above its older siblings, so the buttons are raised only after the
    // widgets above have been made.
    ui->btn_settings->raise();
    ui->btn_settings_2->raise();
    applyFontSizes();
    showCastingBar(false);
    showPage(MainPage::NotFound);
    const int iconSide = int(40 * scale);
    ui->btn_shortcut->setFixedSize(iconSide, iconSide);
    ui->btn_fullscreen->setFixedSize(iconSide, iconSide);
    ui->btn_disconnect_device->setFixedSize(iconSide, iconSide);
    updateBandMask();
}

// The band under the card holds only the address history's drop-down.
// Where a compositor runs it is translucent; without one it would be an
// opaque slab, so the window is shaped to the card, and to the drop-down
// while that shows.
void ZelmorClientMain::updateBandMask()
{
    // Shaped windows are an X11 matter here (the shape extension).
    if (testAttribute(Qt::WA_TranslucentBackground) || QGuiApplication::platformName() != QLatin1String("xcb")) {
        // Also removes a mask set earlier; a translucent window needs no shape.
        clearMask();
        return;
    }
    // The band's height is taken unscaled, just as MainWindowMetrics adds it: a window of 880 x
    // 800 keeps a shape of 880 x 650. The drop-down's geometry() can be added as it is, because
    // the window is its parent and both use the same coordinates.
    QRegion shape(0, 0, width(), height() - MainWindowMetrics::kBottomBandHeight);
    if (m_ipHistory && m_ipHistory->isVisible())
        shape += m_ipHistory->geometry();
    setMask(shape);
}

bool ZelmorClientMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ipHistory) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            updateBandMask();
            break;
        default:
            break;
        }
    }
    // The filter only watches: the event still goes on to the drop-down unless the base class
    // stops it.
    return QMainWindow::eventFilter(watched, event);
}

void ZelmorClientMain::applyFontSizes()
{
    const double scale = m_metrics.scale;
    // Converts design pixels with the window's scale, so 18 becomes 27 at scale 1.5. The lower
    // bound of 1 is there because QFont rejects a pixel size of 0 or less.
    const auto pixelSize = [scale](QWidget *widget, int designPx) {
        QFont font = widget->font();
        font.setPixelSize(qMax(1, int(designPx * scale)));
        widget->setFont(font);
    };
    pixelSize(ui->label_title, 18);
    pixelSize(ui->label_connect_to, 18);
    pixelSize(ui->label_name, 18);
    pixelSize(ui->label_ip, 12);
    pixelSize(ui->label_fullscreen, 12);
    pixelSize(ui->label_shortcut, 12);
    pixelSize(ui->label_disconnect, 12);
    pixelSize(ui->label_connected_state, 14);
    pixelSize(ui->btn_tv_mirror, 18);
    pixelSize(ui->btn_screen_share, 18);
    pixelSize(ui->label_loading, 20);
    pixelSize(ui->label_source, 13);
    pixelSize(ui->btn_mirror_select_text, 13);
}

void ZelmorClientMain::initConnections(Options &options)
{
    checkPortsAtStart();
    initTray();

    if (options.startDiscovery) {
        // The one discovery of the process: the local control API's receiver
        // list hears the same replies.
        m_discovery = desktop_mdns::acquireShared();
        // Connected before startSearch() so that the first replies are not missed; queued, so the
        // list is handled from this window's event loop and not inside the emission.
        connect(m_discovery.get(), &desktop_mdns::notifyResults, this, &ZelmorClientMain::deviceAvailibleList,
                Qt::QueuedConnection);
        m_discovery->startSearch();
    }
    // The probe is moved out of options here, so options.networkProbe must not be used after this
    // line.
    m_networkCheck = std::make_unique<NetworkCheck>(std::move(options.networkProbe));
    m_networkCheckMs = options.networkCheckMs;
    connect(m_networkCheck.get(), &NetworkCheck::checked, this, &ZelmorClientMain::applyNetworkCheck);
    connect(m_devices, &DevicesWidget::signalShowEmpty, this, &ZelmorClientMain::showEmptyEvent);
    connect(m_devices, &DevicesWidget::showHistorySignal, this, &ZelmorClientMain::showHistoryEvent);

    connect(m_helper, &ConnectServerHelper::connect_device_signal, this, &ZelmorClientMain::on_clicked_connect_device);
    connect(m_helper, &ConnectServerHelper::signalIPError, this, &ZelmorClientMain::enterIPErrorEvent);
    connect(m_helper, &ConnectServerHelper::signalGetServerInforError, this, &ZelmorClientMain::enterIPErrorEvent);
    connect(m_helper, &ConnectServerHelper::connecttingSignal, this,
            &ZelmorClientMain::devicesWidgetConnecttingEvent);
    connect(m_helper, &ConnectServerHelper::connectFinishSignal, this, &ZelmorClientMain::dismissLoadingDialogEvent);
    connect(m_helper, &ConnectServerHelper::showIPConnectHistorySignal, this,
            &ZelmorClientMain::showIPConnectHistoryEvent);
    connect(m_helper, &ConnectServerHelper::hideIPConnectHistorySignal, this,
            &ZelmorClientMain::hideIPConnectHistoryEvent);
    connect(m_ipHistory, &IPConnectHistoryWidget::ipClickSignal, this, &ZelmorClientMain::ipHistoryItemClickEvent);
    // An automatic connection: a state emitted on the window's own thread runs before emit
    // returns, one from another thread waits for the event loop.
    connect(this, &ZelmorClientMain::signalNotifyStatus, this, &ZelmorClientMain::updateLayoutStatus);
    initStopListener(options.stopListenerPort);

    // Both style sheets are built once here; updateFullScreenUI() switches between them.
    m_fullScreenSheet = QStringLiteral(
        "QPushButton#btn_fullscreen{background:none;"
        "border-image:url(:/res/ui/connected_control_screen_full_btn_normal.png);}"
        "QPushButton#btn_fullscreen:hover{"
        "border-image:url(:/res/ui/connected_control_screen_full_btn_pressed.png);}");
    m_cancelFullScreenSheet = QStringLiteral(
        "QPushButton#btn_fullscreen{background:none;"
        "border-image:url(:/res/ui/connected_control_cancel_full_btn_normal.png);}"
        "QPushButton#btn_fullscreen:hover{"
        "border-image:url(:/res/ui/connected_control_cancel_full_btn_pressed.png);}");

    ui->btn_share_stop->setToolTip(uiText(UiText::StopCastTip, getCastShortcut()));

    // Needs the scale that initLayout() computed, and has to exist before the connections below
    // use it.
    m_dialogs = MainWindowDialogs::create(this, m_metrics.scale, options.loadingCardDelayMs);
    // Makes a slot that logs a name and emits a fixed state, so the three dialog answers share one
    // body. Name and state are captured by value; the name is a bare pointer, so pass string
    // literals only.
    const auto emitState = [this](const char *slot, int state) {
        return [this, slot, state] {
            QLOG_INFO() << slot;
            emit signalNotifyStatus(state);
        };
    };
    connect(m_dialogs.get(), &MainWindowDialogs::cancelRequest, this,
            emitState("ZelmorClientMain::cancelRequestEvent", STATUS_CANCEL_REQUEST));
    connect(m_dialogs.get(), &MainWindowDialogs::allowInvite, this,
            emitState("ZelmorClientMain::allowInviteCastEvent", STATUS_INVITE_ACCEPT));
    connect(m_dialogs.get(), &MainWindowDialogs::denyInvite, this,
            emitState("ZelmorClientMain::denyInviteCastEvent", STATUS_INVITE_DENY));
    // Goes straight to the connect helper; the layout states are not involved in this step.
    connect(m_dialogs.get(), &MainWindowDialogs::cancelConnect, m_helper, &ConnectServerHelper::cancelConnectEvent);
    connect(m_dialogs.get(), &MainWindowDialogs::cancelReconnect, this, &ZelmorClientMain::cancelReconnectEvent);
    connect(m_dialogs.get(), &MainWindowDialogs::passwordConfirmed, this, &ZelmorClientMain::passwordConfirmed);
    connect(m_dialogs.get(), &MainWindowDialogs::passwordDeclined, this, &ZelmorClientMain::passwordDeclined);

    // A notifier from the options takes precedence over the platform's own. It is kept as a member
    // because destroying it would also end the connection made below.
    m_sleepNotifier = options.sleepNotifier ? std::move(options.sleepNotifier) : SleepNotifier::create();
    connect(m_sleepNotifier.get(), &SleepNotifier::aboutToSleep, this, &ZelmorClientMain::systemGoingToSleep);
}

// Runs until the window goes. Connected before it starts, so a request
// that comes at once is not lost; the emission crosses threads queued.
void ZelmorClientMain::initStopListener(quint16 port)
{
    m_portDialog = std::make_unique<DialogCheckPort>();
    m_stopListener = std::make_unique<LocalConmunicationReceiver>(port);
    connect(m_stopListener.get(), &LocalConmunicationReceiver::signalNotifyStatus, this,
            &ZelmorClientMain::updateLayoutStatus, Qt::QueuedConnection);
    m_stopListener->startReceiving();
}

// A tray icon only where a tray host runs; none headless, and that is fine.
void ZelmorClientMain::initTray()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    m_tray = new QSystemTrayIcon(QIcon(QStringLiteral(":/res/res/icon.png")), this);
    // QSystemTrayIcon does not take ownership of its context menu, so the window is made its
    // parent and frees it.
    auto *menu = new QMenu(this);
    menu->setWindowFlags(menu->windowFlags() | Qt::Popup | Qt::FramelessWindowHint);
    menu->setAttribute(Qt::WA_TranslucentBackground);
    menu->addAction(tr("open"), this, &ZelmorClientMain::restoreMainWindow);
    menu->addSeparator();
    menu->addAction(tr("exit"), this, &ZelmorClientMain::exitApp);
    m_tray->setContextMenu(menu);
    m_tray->setToolTip(tr("vexo cast"));
    connect(m_tray, &QSystemTrayIcon::activated, this, &ZelmorClientMain::systemTrayIconActivated);
    m_tray->show();
}

int ZelmorClientMain::currentPageIndex() const
{
    return ui->stackedWidget->currentIndex();
}

void ZelmorClientMain::updateLayoutStatus(int state)
{
    m_machine->updateLayoutStatus(state);
}

void ZelmorClientMain::exitApp()
{
    QLOG_INFO() << "ZelmorClientMain::exitApp";
    // A second request, such as a close event arriving while the first is still under way, must
    // not repeat the goodbye or the teardown.
    if (m_exiting)
        return;
    m_exiting = true;
    // The goodbye is handed over while the messenger still exists; stopping the mirror and
    // dropping the connection come after it, in that order.
    if (hasMessenger())
        sendToReceiver(ReceiverMessage::Disconnect);
    stopMirror(true);
    // The channel's worker writes what is queued (the goodbye) before it stops.
    m_connection.reset();
    // A virtual cast device loaded from the settings menu leaves with us.
    AudioUtils::instance()->removeVirtualAudio();
    // exit() only asks the event loop to end and then returns. The window's destructor runs later
    // and finds the connection already released.
    QCoreApplication::exit(0);
}

void ZelmorClientMain::on_btn_close_clicked()
{
    exitApp();
}

void ZelmorClientMain::on_btn_min_clicked()
{
    showMinimized();
}

void ZelmorClientMain::closeEvent(QCloseEvent *event)
{
    // Ignored so that Qt does not close the window by itself; the application ends through
    // exitApp() instead.
    event->ignore();
    exitApp();
}

void ZelmorClientMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_askNameOnShow)
        return;
    // Cleared before the dialog is scheduled, so showing the window again, for example from the
    // tray, does not ask a second time.
    m_askNameOnShow = false;
    // After this showing is done, so the dialog is placed by where the
    // window now is and maps after it (its transient parent) on top.
    QTimer::singleShot(0, this, &ZelmorClientMain::showChangeNameDialog);
}

void ZelmorClientMain::restoreMainWindow()
{
    // While the receiver's screen is being previewed, the viewer is restored and this window stays
    // as it is.
    if (m_viewer && m_viewer->isPreviewing())
        m_viewer->showPreviewNormal();
    else
        showNormal();
}

void ZelmorClientMain::systemTrayIconActivated(QSystemTrayIcon::ActivationReason reason)
{
    // A click toggles the window. Where the platform reports a double click as a Trigger followed
    // by DoubleClick, a visible window is hidden by the first and shown again by the second, while
    // a hidden one is shown by the first and then left alone.
    if (reason == QSystemTrayIcon::Trigger) {
        if (isHidden())
            showNormal();
        else
            hide();
    } else if (reason == QSystemTrayIcon::DoubleClick && isHidden()) {
        showNormal();
    }
}

// The system is about to sleep: a live connection ends now rather than
// being found dead after the wake-up.
void ZelmorClientMain::systemGoingToSleep()
{
    QLOG_INFO() << "ZelmorClientMain: the system is going to sleep";
    // The page serves as the sign of a live connection; on any other page nothing is sent to the
    // state machine.
    if (currentPage() == MainPage::Connected) {
        QLOG_INFO() << "ZelmorClientMain: going to sleep while connected, disconnect";
        updateLayoutStatus(STATUS_DISCONNECT);
    }
}

// Window events.

void ZelmorClientMain::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Remembers where inside the window the press fell. Window at (400, 200) and press at
        // (500, 300) give (100, 100); moving the pointer to (520, 310) then puts the window at
        // (420, 210).
        m_dragOffset = event->globalPos() - pos();
        m_dragging = true;
        event->accept();
    }
    // Outside the button test, so presses of any button count.
    countPressForLogFolder();
}

// Ten fast presses in a row open the folder that holds the log.
void ZelmorClientMain::countPressForLogFolder()
{
    const qint64 now = m_clock.elapsed();
    // The gap is measured from the previous press, not from the start of the run. A negative
    // m_lastPressMs counts as fast, so it starts a run. A slow press sets the count to 0 without
    // being counted itself.
    if (m_lastPressMs < 0 || now - m_lastPressMs < kFastPressMs)
        ++m_pressCount;
    else
        m_pressCount = 0;
    m_lastPressMs = now;
    if (m_pressCount == kLogFolderPresses) {
        // Reset at once, so the next press begins a new run instead of passing the limit.
        m_pressCount = 0;
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QLOG_INFO() << "ZelmorClientMain: opening the log folder" << folder;
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
        emit logFolderOpened(folder);
    }
}

void ZelmorClientMain::mouseMoveEvent(QMouseEvent *event)
{
    // The button alone is not enough: without a press seen by this window, m_dragOffset would be
    // stale and the window would jump.
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPos() - m_dragOffset);
        event->accept();
    }
}

void ZelmorClientMain::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}

void ZelmorClientMain::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (!testAttribute(Qt::WA_TranslucentBackground))
        painter.fillRect(rect(), Qt::white);
    painter.fillRect(QRect(10, 10, width() - 20, height() - 20), Qt::transparent);
    // Draws the card's shadow as ten outlines growing outwards while fading from alpha 15 to 1. In
    // an 880 x 800 window the first is 860 x 630 at (10, 10) and the last 878 x 648 at (1, 1). The
    // 170 is both 10 pixel margins plus the bottom band of 150.
    for (int i = 0; i < 10; ++i) {
        QColor color(0, 0, 0, int(15 - 1.5 * i));
        painter.setPen(color);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(10 - i, 10 - i, width() - 20 + 2 * i, height() - 170 + 2 * i);
    }
}

// Pages, labels and window: the layout states' effects on the form.

MainPage ZelmorClientMain::currentPage() const
{
    // A plain cast, as in showPage(): MainPage values must stay equal to the page positions in the
    // form's stacked widget, or the wrong page is shown.
    return MainPage(ui->stackedWidget->currentIndex());
}

void ZelmorClientMain::showPage(MainPage page)
{
    ui->stackedWidget->setCurrentIndex(int(page));
}

void ZelmorClientMain::updateLoading(const QString &text)
{
    showPage(MainPage::Loading);
    ui->label_loading->setText(text);
}

void ZelmorClientMain::updateLoading(UiText text)
{
    updateLoading(uiText(text));
}

void ZelmorClientMain::showConnectedReceiver(const QString &name, const QString &ip)
{
    // A name of blanks counts as none: its label is hidden and the address is centred in the space
    // instead of sitting at the top.
    if (name.trimmed().isEmpty()) {
        ui->label_name->hide();
        ui->label_ip->setAlignment(Qt::AlignVCenter);
    } else {
        ui->label_name->show();
        ui->label_ip->setAlignment(Qt::AlignTop);
    }
    ui->label_name->setText(name);
    ui->label_ip->setText(ip);
    // The header's column grows with the name.
    ui->widget_15->updateGeometry();
    // Emptied on connecting, so the device pages do not come back with the old input.
    m_devices->clearInput();
    m_notFound->clearInput();
}

void ZelmorClientMain::showReceiverName(const QString &name)
{
    ui->label_name->setText(name);
    updateShortcutTooltip();
}

void ZelmorClientMain::updateShortcutTooltip()
{
    const ReceiverSession &s = m_machine->session();
    // A tool tip guesses its format: the receiver's name goes in escaped, so
    // markup in it shows as written.
    const QString tip = uiText(UiText::ShortcutTip, s.receiverName.isEmpty() ? s.receiverIp : s.receiverName);
    ui->btn_shortcut->setToolTip(Qt::convertFromPlainText(tip));
}

QString ZelmorClientMain::pauseHotKeyText() const
{
    return getPauseCastShortcut();
}

// Swaps the two bottom bars of the connected page, so exactly one of them is set visible. Leaving
// the casting state also clears the paused look, so the next cast does not start with a pressed
// pause button.
void ZelmorClientMain::showCastingBar(bool casting)
{
    ui->widget_connectedPage_main_bottom->setVisible(!casting);
    ui->widget_connectedPage_share_bottom->setVisible(casting);
    if (casting) {
        setConnectedStateText(UiText::StateCasting);
    } else {
        setPausedLook(false);
        setConnectedStateText(UiText::StateConnected);
    }
    // What is offered follows the receiver (no extended screen for a
    // business receiver).
    offerExtendedScreen();
}

void ZelmorClientMain::offerExtendedScreen()
{
    // The menu entry and the picker are tested for null because this already runs from
    // initLayout() through showCastingBar().
    const bool offered = isExtendScreenSupported();
    if (m_extendSource)
        m_extendSource->setVisible(offered);
    if (m_picker)
        m_picker->setExtendedScreenAvailable(offered);
    // The casting bar (shown by showCastingBar) takes the source controls' place.
    const bool showSource = offered && ui->widget_connectedPage_share_bottom->isHidden();
    // showSource relies on isHidden(), which reflects the bar's own setting. isVisible() would be
    // false for both bars while the window itself is not on screen, as during construction.
    ui->label_source->setVisible(showSource);
    ui->btn_mirror_select_text->setVisible(showSource);
    ui->btn_mirror_select->setVisible(showSource);
}

// The source button's text and the source menu's checked entry name the
// same source.
void ZelmorClientMain::setCastSource(int source)
{
    UiText text;
    // 0 is the whole screen, 1 the extended screen, 2 a single application; other numbers change
    // nothing. 0 and 1 also forget the window chosen before, while 2 keeps m_castWindow, as it is
    // the case that casts a window.
    switch (source) {
    case 0:
        m_castWindow = 0;
        saveExtendScreenEnable(false);
        text = UiText::ShareScreen;
        break;
    case 1:
        m_castWindow = 0;
        saveExtendScreenEnable(true);
        text = UiText::ShareExtend;
        break;
    case 2:
        saveExtendScreenEnable(false);
        text = UiText::ShareApplication;
        break;
    default:
        return;
    }
    ui->btn_mirror_select_text->setText(uiText(text));
    if (m_sourceMenu) {
        for (QAction *entry : m_sourceMenu->actions()) {
            // Entries are matched by their translated text, so a menu entry must be labelled
            // through the same UiText to be checked.
            if (entry->text() == uiText(text))
                entry->setChecked(true);
        }
    }
}

void ZelmorClientMain::setPausedLook(bool paused)
{
    ui->btn_share_pause->setChecked(paused);
    // The tip names what a click would do next, not the present state: resume while paused, pause
    // while casting.
    ui->btn_share_pause->setToolTip(uiText(paused ? UiText::ResumeCastTip : UiText::PauseCastTip, pauseHotKeyText()));
}

void ZelmorClientMain::setConnectedStateText(UiText text)
{
    ui->label_connected_state->setText(uiText(text));
}

void ZelmorClientMain::updateFullScreenUI()
{
    const ReceiverSession &s = m_machine->session();
    // Offered only during a cast and with a multiScreen above 1; with 1 there is no other picture
    // to make room for, so button and label are hidden and the rest is skipped.
    const bool offer = isCasting() && s.multiScreen > 1;
    ui->btn_fullscreen->setVisible(offer);
    ui->label_fullscreen->setVisible(offer);
    if (!offer)
        return;
    // A castState of 2 means this cast fills the receiver's screen, so the button then offers to
    // restore.
    const bool full = s.castState == 2;
    ui->btn_fullscreen->setStyleSheet(full ? m_cancelFullScreenSheet : m_fullScreenSheet);
    ui->label_fullscreen->setText(uiText(full ? UiText::Restore : UiText::FullScreen));
}

void ZelmorClientMain::updateTvMirrorEntries(bool supportMirror)
{
    ui->widget_tv_mirror->setVisible(supportMirror);
    ui->widget_tvmirror_extend->setVisible(supportMirror);
    ui->btn_mirror_select->setFixedWidth(int(23 * m_metrics.scale));
}

void ZelmorClientMain::minimizeWindow()
{
    showMinimized();
}

void ZelmorClientMain::showWindowNormal()
{
    showNormal();
}

void ZelmorClientMain::bringToFront()
{
    // Shown first, because raising and activating are meant for a window that is already visible.
    show();
    raise();
    activateWindow();
}

// With extended casting on, the window may sit on the extended screen,
// which the receiver shows: bring it back to the primary screen.
void ZelmorClientMain::moveToPrimaryScreen()
{
    const QSize screen = getPrimaryScreenSize();
    // Only a position to the right of the primary screen counts. With 1920 x 1080 and a window of
    // 880 x 800, x = 2000 is moved to (520, 140), while x = 1900 stays.
    if (!isExtendScreenEnabled() || x() <= screen.width())
        return;
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
}

void ZelmorClientMain::showEmptyEvent()
{
    // The signal can arrive after the user has moved on; without this test it would pull a loading
    // or connected page away.
    if (currentPage() != MainPage::Devices)
        return;
    m_notFound->clearInput();
    m_devices->clearInput();
    showPage(MainPage::NotFound);
}

void ZelmorClientMain::setDeviceSweepRunning(bool running)
{
    // The widget's flag has the opposite sense: running true means paused false.
    m_devices->setSweepPaused(!running);
}

void ZelmorClientMain::refreshDevices()
{
    m_devices->refreshDevices();
}

void ZelmorClientMain::setNetworkState(bool present)
{
    m_notFound->setNetworkState(present);
}

// Dialogs.

void ZelmorClientMain::showMessage(const QString &title, const QString &msg)
{
    QLOG_INFO() << "ZelmorClientMain::showMessage" << " currentThreadId" << QThread::currentThreadId();
    // A message ends the wait for permission, so the request dialog is closed as not accepted
    // before the message appears.
    m_dialogs->closeRequest(false);
    m_dialogs->showMessage(title, msg);
}

void ZelmorClientMain::showMessage(UiText title, UiText text)
{
    showMessage(uiText(title), uiText(text));
}

void ZelmorClientMain::closeMessage()
{
    m_dialogs->closeMessage();
}

void ZelmorClientMain::showRequestDialog(UiText title)
{
    m_dialogs->showRequest(uiText(title), uiText(UiText::WaitingPermission));
}

bool ZelmorClientMain::isRequestDialogVisible() const
{
    return m_dialogs->isRequestVisible();
}

void ZelmorClientMain::closeRequestDialog(bool accept)
{
    m_dialogs->closeRequest(accept);
}

void ZelmorClientMain::showInviteDialog(const QString &receiverName)
{
    m_dialogs->showConfirm(uiText(UiText::TitleInviteCast), uiText(UiText::InviteCast, receiverName));
}

bool ZelmorClientMain::isInviteDialogVisible() const
{
    return m_dialogs->isConfirmVisible();
}

void ZelmorClientMain::closeInviteDialog(bool accept)
{
    m_dialogs->closeConfirm(accept);
}

void ZelmorClientMain::showLoadingCancelPage()
{
    m_dialogs->showLoading(true);
}

void ZelmorClientMain::closeReconnect()
{
    m_dialogs->closeReconnect();
}

bool ZelmorClientMain::isReconnecting() const
{
    return m_dialogs->isReconnecting();
}

bool ZelmorClientMain::inviteAutoAccept() const
{
    return isInviteAutoAccept() != 0;
}

// Timers of the layout states: single-shot, precise (request and
// invitation time-outs are deadlines the receiver is told about).

void ZelmorClientMain::startTimer(LayoutTimer timer, int ms)
{
    // A reference into the map: the first use inserts a null entry, and assigning t stores the new
    // timer there. Timer and connection are thus made once per LayoutTimer and reused afterwards.
    QTimer *&t = m_timers[int(timer)];
    if (!t) {
        t = new QTimer(this);
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
        connect(t, &QTimer::timeout, this, [this, timer] { m_machine->timerExpired(timer); });
    }
    // Starting a running timer restarts it, so the new ms replaces the old deadline and only one
    // expiry follows.
    t->start(ms);
}

void ZelmorClientMain::stopTimer(LayoutTimer timer)
{
    // value() returns null for a timer that was never started and inserts nothing, so stopping it
    // has no effect.
    if (QTimer *t = m_timers.value(int(timer)))
        t->stop();
}

qint64 ZelmorClientMain::nowMs() const
{
    // Milliseconds since the constructor started the clock, not a time of day; use it only for
    // differences.
    return m_clock.elapsed();
}
