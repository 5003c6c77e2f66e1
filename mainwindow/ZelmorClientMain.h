// The application's one top-level window and its controller. It owns the
// form and its pages, discovery, the connect helper, the layout-state
// machine, and per connection and per cast the objects of that connection
// or cast. Everything that wants the window to change what it shows hands
// it a layout state (LayoutStatus.h) through signalNotifyStatus(int).
//
// The class is split by topic: ZelmorClientMain.cpp (construction, window
// events, the layout states' effects), ZelmorClientMain_Connect.cpp,
// ZelmorClientMain_Cast.cpp, ZelmorClientMain_Commands.cpp (receiver
// commands and the command line), ZelmorClientMain_Files.cpp,
// ZelmorClientMain_Settings.cpp (menus, hot keys, volume, start-up chores)
// and ZelmorClientMain_Update.cpp.
//
// GUI thread only; workers reach it through queued signals.
#pragma once

#include "app/WorkerThread.h"
#include "connect/NetworkCheck.h"
#include "localstop/LocalConmunicationReceiver.h"
#include "mainwindow/CastObjects.h"
#include "mainwindow/CommandInfo.h"
#include "mainwindow/DrawBoardAccess.h"
#include "mainwindow/ConnectionObjects.h"
#include "mainwindow/LayoutEffects.h"
#include "mainwindow/ReceiverViewer.h"
#include "mainwindow/ViewerControl.h"
#include "mainwindow/WindowScale.h"
#include "protocol/ReceiverPorts.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QPoint>
#include <QSystemTrayIcon>

#include <memory>

namespace Ui {
class ZelmorClientMain;
}
class ConnectServerHelper;
class DevicesWidget;
class DevieceNotFoundWidget;
class HistoryWidget;
class IPConnectHistoryWidget;
class QParallelAnimationGroup;
class LayoutStateMachine;
class MainWindowDialogs;
class SleepNotifier;
class desktop_mdns;
class QTimer;
class QMenu;
class QAction;
class DialogShortcut;
class DialogChangeName;
class DialogAbout;
class DialogInstallDriver;
class widget_voice;
class FileOfferHandler;
class DialogSaveFile;
class FileShareSession;
class QFileDialog;
class CamereProMonitor;
class desktop_preview;
class desktop_preview_v2;
class UpdateManager;
class StartMirror;
class DialogCheckPort;
struct DeviceInfo;

class ZelmorClientMain : public QMainWindow, private LayoutEffects
{
    Q_OBJECT
public:
    // What the window is built with; the defaults are the real ones. Tests
    // hand in a sleep notifier they can fire and leave discovery off.
    struct Options
    {
        std::unique_ptr<SleepNotifier> sleepNotifier; // null: the system's
        bool startDiscovery = true;
        ConnectServerHelper *connectHelper = nullptr; // null: the process-wide one
        // The annotation board; null: none (the pen entry opens nothing).
        std::unique_ptr<DrawBoardAccess> board;
        // The receiver's camera service port.
        quint16 cameraPort = ReceiverPorts::kCamera;
        // The UDP port of the stop-request listener, where other programs on
        // this PC ask the client to exit; 0: a free one (tests read it from
        // stopListener()).
        quint16 stopListenerPort = LocalConmunicationReceiver::kDefaultPort;
        // The periodic network check's facts; null: the system's.
        NetworkCheck::Probe networkProbe;
        // How often the network check runs.
        int networkCheckMs = 3000;
        // How long connecting or an update check runs before the loading
        // card shows; work that ends sooner shows no card.
        int loadingCardDelayMs = 250;
    };

    explicit ZelmorClientMain(QWidget *parent = nullptr);
    ZelmorClientMain(Options options, QWidget *parent = nullptr);
    ~ZelmorClientMain() override;

    // The cast-source picker; null until first needed.
    StartMirror *castSourcePicker() const { return m_picker.get(); }

    // Reads the program's arguments after the program name and arranges, by
    // a 100 ms single-shot timer, to act on them.
    void dealCommandLine(int argc, char *argv[]);
    // A later copy's "startArg&&..." string: ends the current connection,
    // then acts on its pieces after 2000 ms. A string that names no usable
    // receiver address is refused first and changes nothing.
    void dealCommandMessage(const QString &message);
    const CommandInfo &pendingCommand() const { return m_command; }

    // The connect helper found the receiver (connected to its signal by
    // pointer). Not a slot: its "on_" name would have the form's
    // connect-by-name look for an object called "clicked".
    void on_clicked_connect_device(QString ip, bool isPro, QString name, bool havePassword, bool byIp,
                                   bool isPreviewV2Version, bool isProVersion, QString pincode, bool byCmd,
                                   bool isWindows, int productType);

    // For tests and the gallery.
    LayoutStateMachine *stateMachine() const { return m_machine; }
    DevicesWidget *devicesWidget() const { return m_devices; }
    int currentPageIndex() const;
    double scaleFactor() const { return m_metrics.scale; }
    bool isConnectionOpen() const { return m_connection.isConnected(); }
    // The viewers made at start-up, the current one, and the camera bridge.
    desktop_preview *stillsViewer() const { return m_stillsViewer.get(); }
    desktop_preview_v2 *tvViewer() const { return m_tvViewer.get(); }
    desktop_preview_v2 *cameraHost() const { return m_cameraHost.get(); }
    ReceiverViewer *currentViewer() const { return viewer(); }
    CamereProMonitor *cameraMonitor() const { return m_cameraMonitor.get(); }
    bool isCameraBridgeAvailable() const { return m_cameraBridgeAvailable; }
    bool isBoardShown() const { return m_boardShown; }
    static constexpr int kCameraConnectDelayMs = 50;
    static constexpr int kCameraRestartDelayMs = 2000;
    UpdateManager *updateManager() const { return m_update; }
    // Listens for stop requests from other programs on this PC while the
    // window lives; a request runs the exit path (STATUS_EXIT_APP).
    LocalConmunicationReceiver *stopListener() const { return m_stopListener.get(); }
    // The port-conflict dialog: built, never shown by the window.
    DialogCheckPort *portDialog() const { return m_portDialog.get(); }
    // How many fast presses in a row open the log folder, and how fast.
    static constexpr int kLogFolderPresses = 10;
    static constexpr int kFastPressMs = 500;

signals:
    void signalNotifyStatus(int state);
    // The log folder was asked for (ten fast presses); carries its address.
    void logFolderOpened(const QString &path);

public slots:
    void updateLayoutStatus(int state);
    void updateLoading(const QString &text);
    void showMessage(const QString &title, const QString &msg);
    void showEmptyEvent() override;
    void exitApp() override;
    void restoreMainWindow();
    void systemTrayIconActivated(QSystemTrayIcon::ActivationReason reason);

    // Receiver commands.
    void dealCMD(short code);
    void dealCMD(short code, short value);
    void dealCMD(short code, QString value);
    void connectManagerUpdateUI(int status);

    // Connect and disconnect.
    void startConnectDevices(const QString &ip, bool isPro, const QString &name, bool havePassword,
                             bool isPreviewV2Version, const QString &password);
    void disconnectServer() override;
    void deviceAvailibleList(const QList<DeviceInfo> &devices);
    void devicesWidgetConnecttingEvent();
    void dismissLoadingDialogEvent();
    void enterIPErrorEvent();
    void systemGoingToSleep();
    void passwordConfirmed(const QString &ip, const QString &password);
    void passwordDeclined(const QString &ip);
    void saveConnectData(const QString &ip, bool isPro, const QString &name, bool havePassword, bool byIp);
    void showIPConnectHistoryEvent(const QString &name);
    void hideIPConnectHistoryEvent();
    void ipHistoryItemClickEvent(const QString &ip);
    void showHistoryEvent(bool show);
    void cancelReconnectEvent();
    void autoConnectSingleReceiver();

    // Form buttons, connected by name.
    void on_btn_close_clicked();
    void on_btn_min_clicked();
    void on_btn_disconnect_device_clicked();
    void on_btn_screen_share_clicked();
    void on_btn_tv_mirror_clicked();
    void on_btn_share_pause_clicked(bool checked);
    void on_btn_share_stop_clicked();
    void on_btn_fullscreen_clicked();
    void on_btn_doc_clicked();
    void on_btn_settings_clicked();
    void on_btn_settings_2_clicked();
    void on_btn_settings_3_clicked();
    void on_btn_shortcut_clicked();
    void on_btn_mirror_select_clicked();
    void on_btn_mirror_select_text_clicked();
    void on_btn_draw_clicked();
    void on_btn_camera_clicked();
    void on_btn_voice_clicked();

    // Cast control (ZelmorClientMain_Cast.cpp).
    void mirroringStatus(int code);
    void extendedScreenUnavailable();
    void shortCutKeyPressedCtrlE();
    void shortCutKeyPressedCtrlP();
    void setMirrorScreen();
    void setExtendScreen();
    void setAppScreen();
    void chooseScreenFromMenu();
    void chooseExtendFromMenu();
    void closePickerForMenuChoice();
    void showMirrorSelect();
    void castWindowSelect(int tool);
    StartMirror *ensurePicker();
    void OnWindowMirrorSelected(quintptr winId);

    // Settings, source and tray menus, hot keys, sound
    // (ZelmorClientMain_Settings.cpp).
    void showSettingsMenu(QWidget *button);
    void showChangeNameDialog();
    void changeNameEvent();
    void inviteCastAcceptEvent();
    void inviteCastNeedAuthEvent();
    void shortCutSetting();
    void enableVirtualSound();
    void showLogDir();
    void showAboutDialog();
    // The volume popup's slider moved.
    void dealVolume(int value);
    void shortCutKeyMute();

    // Viewers, camera and board (ZelmorClientMain_Viewers.cpp).
    void dealServerStopPreview();
    void dealByomRequestAgain();
    void camera_connected_slot();
    void camera_disconnect_slot();
    void camera_support_slot(bool support);
    void camera_restart_slot();
    void openDrawBoard(bool state);

    // Command line (ZelmorClientMain_Commands.cpp).
    void connectByCommand();
    void clearCommand();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Construction (ZelmorClientMain.cpp).
    void initLayout();
    void initHistorySlide();
    void initConnections(Options &options);
    void initTray();
    void initStopListener(quint16 port);
    void applyFontSizes();
    void countPressForLogFolder();
    void updateBandMask();

    // LayoutEffects: pages, labels, window (ZelmorClientMain.cpp).
    MainPage currentPage() const override;
    void showPage(MainPage page) override;
    void updateLoading(UiText text) override;
    void showConnectedReceiver(const QString &name, const QString &ip) override;
    void showReceiverName(const QString &name) override;
    void showCastingBar(bool casting) override;
    void setCastSource(int source) override;
    void setPausedLook(bool paused) override;
    void setConnectedStateText(UiText text) override;
    void updateFullScreenUI() override;
    void updateTvMirrorEntries(bool supportMirror) override;
    void minimizeWindow() override;
    void showWindowNormal() override;
    void bringToFront() override;
    void moveToPrimaryScreen() override;
    void setDeviceSweepRunning(bool running) override;
    void refreshDevices() override;
    void setNetworkState(bool present) override;
    void showMessage(UiText title, UiText text) override;
    void closeMessage() override;
    void showRequestDialog(UiText title) override;
    bool isRequestDialogVisible() const override;
    void closeRequestDialog(bool accept) override;
    void showInviteDialog(const QString &receiverName) override;
    bool isInviteDialogVisible() const override;
    void closeInviteDialog(bool accept) override;
    void showLoadingCancelPage() override;
    void closeReconnect() override;
    bool isReconnecting() const override;
    bool inviteAutoAccept() const override;
    void startTimer(LayoutTimer timer, int ms) override;
    void stopTimer(LayoutTimer timer) override;
    qint64 nowMs() const override;
    void updateShortcutTooltip();
    QString pauseHotKeyText() const;

    // Connection (ZelmorClientMain_Connect.cpp).
    bool hasMessenger() const override;
    void sendToReceiver(ReceiverMessage message) override;
    void raiseHeartbeatMissLimit() override;
    ReceiverViewer *viewer() const override;
    void startCameraMonitor() override;
    void resetSession();
    void refocusAddressInput();
    void applyNetworkCheck(const QString &networkName, const QString &localIp);
    // The goodbye of an older receiver, on a thread of its own with its own
    // copy of the address.
    void sayByebye(const QString &ip);

    // Viewers, camera and board (ZelmorClientMain_Viewers.cpp).
    void initViewers(Options &options);
    void endViewers();
    // The current viewer for a receiver with (true) or without the
    // second-version viewer feature.
    void chooseViewer(bool pushedStream);
    void setCameraOn(bool on);
    void showCameraDisabled();
    void showCameraClosed();
    void endCamera();

    // Cast (ZelmorClientMain_Cast.cpp).
    bool isCasting() const override;
    void startMirror() override;
    void stopMirror(bool restore) override;
    void pauseCast() override;
    void resumeCast() override;
    void hideCastSourcePicker() override;
    bool isExtendScreenSupported() const override;
    // Offers the extended screen where the receiver and the display allow
    // it: the source menu's entry, the picker's tile and, off a cast, the
    // connected page's source controls.
    void offerExtendedScreen();
    void finishStreamLostWait(bool stopOrdered);
    static void raiseWindow(quintptr window);

    // Command line (ZelmorClientMain_Commands.cpp).
    void runCommandAction(int action) override;
    void scheduleCommand(int delayMs);
    void updateQuickCastShortcut();

    // Files (ZelmorClientMain_Files.cpp).
    void doPlayFile() override;
    void receiveOfferedFile() override;
    void initFileExchange();
    void endFileExchange();

    // Settings (ZelmorClientMain_Settings.cpp).
    void initSettings();
    void placeDialog(QWidget *dialog);
    void checkClientName();
    void checkPortsAtStart();
    void setHDRModeNew(bool enable);
    void installVirtualAudioIfMissing();
    void updateVolumeButton();

    // Update (ZelmorClientMain_Update.cpp).
    void initUpdate();
    void checkUpdateEvent();
    void alreadyNewestVerson();
    void newVersionEvent();
    void updaterNetworkErrorEvent();

    Ui::ZelmorClientMain *ui;
    MainWindowMetrics m_metrics;
    LayoutStateMachine *m_machine = nullptr;
    DevicesWidget *m_devices = nullptr;
    DevieceNotFoundWidget *m_notFound = nullptr;
    HistoryWidget *m_history = nullptr;
    QParallelAnimationGroup *m_historyIn = nullptr;
    QParallelAnimationGroup *m_historyOut = nullptr;
    IPConnectHistoryWidget *m_ipHistory = nullptr;
    // A connect request waiting for the password dialog's answer.
    struct PendingConnect
    {
        QString ip;
        QString name;
        bool isPro = false;
        bool isPreviewV2Version = false;
        bool byIp = false;
        bool byCmd = false;
    };
    PendingConnect m_pendingConnect;
    ConnectServerHelper *m_helper = nullptr;
    std::shared_ptr<desktop_mdns> m_discovery; // the process-wide discovery (desktop_mdns::acquireShared)
    std::unique_ptr<SleepNotifier> m_sleepNotifier;
    std::unique_ptr<MainWindowDialogs> m_dialogs;
    std::unique_ptr<desktop_preview> m_stillsViewer;
    std::unique_ptr<desktop_preview_v2> m_tvViewer;
    std::unique_ptr<desktop_preview_v2> m_cameraHost;
    std::unique_ptr<ViewerControl> m_viewer;
    std::unique_ptr<CamereProMonitor> m_cameraMonitor;
    std::unique_ptr<DrawBoardAccess> m_board;
    QTimer *m_cameraConnectedTimer = nullptr;
    QTimer *m_cameraRestartTimer = nullptr;
    quint16 m_cameraPort = ReceiverPorts::kCamera;
    bool m_cameraBridgeAvailable = false;
    // While set, the camera button carries its "camera is disable" tip.
    bool m_cameraDisabled = true;
    bool m_boardShown = false;
    QSystemTrayIcon *m_tray = nullptr;
    QHash<int, QTimer *> m_timers;
    QElapsedTimer m_clock;
    ConnectionObjects m_connection;
    CastObjects m_cast;
    // What a cast shows: the desktop (0) or one window.
    quintptr m_castWindow = 0;
    // The cast-source picker, made on first need (ensurePicker()) and kept.
    std::shared_ptr<StartMirror> m_picker;
    // The wait after a lost stream for the receiver's stop text.
    QTimer *m_streamLostWait = nullptr;
    QMenu *m_sourceMenu = nullptr;
    QAction *m_extendSource = nullptr; // the source menu's extended-screen entry
    QMenu *m_settingsMenu = nullptr;
    DialogShortcut *m_hotKeys = nullptr;
    DialogChangeName *m_nameDialog = nullptr;
    DialogAbout *m_aboutDialog = nullptr;
    std::unique_ptr<LocalConmunicationReceiver> m_stopListener;
    std::unique_ptr<DialogCheckPort> m_portDialog;
    // Built at start-up (it records where the program lies); its checks
    // decide whether the extended screen can be chosen. Never shown.
    std::unique_ptr<DialogInstallDriver> m_installDriver;
    widget_voice *m_volume = nullptr;
    FileOfferHandler *m_offers = nullptr;
    DialogSaveFile *m_saveDialog = nullptr;
    FileShareSession *m_fileShare = nullptr;
    QFileDialog *m_openDialog = nullptr;
    UpdateManager *m_update = nullptr;
    CommandInfo m_command;
    // The password this connection was accepted with (kept for the desktop
    // shortcut; never logged).
    QString m_connectionPassword;
    bool m_networkOk = true;
    int m_networkErrorCount = 0;
    bool m_networkChecked = false;
    int m_networkCheckMs = 3000;
    QString m_networkText;
    // Every 3000 ms and once at start, on its own worker thread.
    std::unique_ptr<NetworkCheck> m_networkCheck;
    workerthread::OneShotThreads m_oneShots;
    QString m_fullScreenSheet;
    QString m_cancelFullScreenSheet;

    bool m_dragging = false;
    QPoint m_dragOffset;
    qint64 m_lastPressMs = -1;
    int m_pressCount = 0;
    bool m_exiting = false;
    // The running cast fell back from the extended screen to the primary
    // one; the user is told at its first frame.
    bool m_extendFallbackNotice = false;
    // The first start's name dialog waits for the window to show.
    bool m_askNameOnShow = false;
};
