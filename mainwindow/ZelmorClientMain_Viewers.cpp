// ZelmorClientMain: the receiver viewers, the camera bridge and the board.
//
// Three viewers are made at start-up: the stills viewer, the pushed-stream
// (TV-mirror) viewer and a second, never shown pushed-stream viewer that
// hosts the camera bridge. Each connection picks the current viewer by the
// receiver's second-version viewer feature. The camera button is offered
// only where a virtual webcam the bridge can feed is present.
#include "mainwindow/ZelmorClientMain.h"

#include "app/QsLog.h"
#include "mainwindow/DrawBoardAccess.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/ViewerControl.h"
#include "preview/CameraManager.h"
#include "preview/CamereProMonitor.h"
#include "preview/desktop_preview.h"
#include "preview/desktop_preview_v2.h"
#include "ui_ZelmorClientMain.h"

#include <QTimer>

namespace {

const char kCameraOpenSheet[] =
    "QPushButton#btn_camera{background:none;border-radius:0px;border-image:url(:/res/ui/ic_camera_open.png);}";
const char kCameraCloseSheet[] =
    "QPushButton#btn_camera{background:none;border-radius:0px;border-image:url(:/res/ui/ic_camera_close.png);}";
const char kCameraDisableSheet[] =
    "QPushButton#btn_camera{background:none;border-radius:0px;border-image:url(:/res/ui/ic_camera_disable.png);}";

} // namespace

void ZelmorClientMain::initViewers(Options &options)
{
    m_board = std::move(options.board);
    m_cameraPort = options.cameraPort;

    m_stillsViewer = std::make_unique<desktop_preview>();
    m_tvViewer = std::make_unique<desktop_preview_v2>();
    m_cameraHost = std::make_unique<desktop_preview_v2>();
    for (desktop_preview_base *viewer : {static_cast<desktop_preview_base *>(m_stillsViewer.get()),
                                         static_cast<desktop_preview_base *>(m_tvViewer.get()),
                                         static_cast<desktop_preview_base *>(m_cameraHost.get())})
        viewer->setMainWindow(this);
    connect(m_tvViewer.get(), &desktop_preview_v2::previewStopByServerSignal, this,
            &ZelmorClientMain::dealServerStopPreview);
    connect(m_cameraHost.get(), &desktop_preview_v2::previewByomRequestAgainSignal, this,
            &ZelmorClientMain::dealByomRequestAgain);
    m_viewer = std::make_unique<ViewerControl>(m_stillsViewer.get());

    m_cameraConnectedTimer = new QTimer(this);
    m_cameraConnectedTimer->setSingleShot(true);
    connect(m_cameraConnectedTimer, &QTimer::timeout, this, &ZelmorClientMain::camera_connected_slot);
    m_cameraRestartTimer = new QTimer(this);
    m_cameraRestartTimer->setSingleShot(true);
    connect(m_cameraRestartTimer, &QTimer::timeout, this, &ZelmorClientMain::camera_restart_slot);

    // The camera bridge needs a virtual webcam to feed.
    m_cameraBridgeAvailable = CameraManager::instance()->hasQualifyingDevice();
    QLOG_INFO() << "camera bridge available:" << m_cameraBridgeAvailable;
    if (m_cameraBridgeAvailable)
        showCameraDisabled();
    else
        ui->btn_camera->hide();
}

void ZelmorClientMain::endViewers()
{
    endCamera();
    m_viewer.reset();
    m_cameraHost.reset();
    m_tvViewer.reset();
    m_stillsViewer.reset();
}

void ZelmorClientMain::chooseViewer(bool pushedStream)
{
    desktop_preview_control *viewer = pushedStream ? static_cast<desktop_preview_control *>(m_tvViewer.get())
                                                   : static_cast<desktop_preview_control *>(m_stillsViewer.get());
    if (m_viewer && m_viewer->isPreviewing() && m_viewer->viewer() != viewer)
        m_viewer->stopPreview();
    m_viewer = std::make_unique<ViewerControl>(viewer);
}

void ZelmorClientMain::dealServerStopPreview()
{
    showMessage(QString(), tr("Screen record of the Receiver is occupied"));
}

// Camera button looks.

void ZelmorClientMain::showCameraDisabled()
{
    ui->btn_camera->setStyleSheet(QLatin1String(kCameraDisableSheet));
    ui->btn_camera->setEnabled(false);
    ui->btn_camera->setToolTip(tr("camera is disable"));
    m_cameraDisabled = true;
}

void ZelmorClientMain::showCameraClosed()
{
    ui->btn_camera->setStyleSheet(QLatin1String(kCameraCloseSheet));
    ui->btn_camera->setEnabled(true);
}

void ZelmorClientMain::startCameraMonitor()
{
    if (!m_cameraBridgeAvailable)
        return;
    if (m_cameraMonitor) {
        m_cameraMonitor->stopThread();
        m_cameraMonitor.reset();
    }
    m_cameraMonitor = std::make_unique<CamereProMonitor>(m_machine->session().receiverIp, m_cameraPort);
    connect(m_cameraMonitor.get(), &CamereProMonitor::report_disconnect_signal, this,
            &ZelmorClientMain::camera_disconnect_slot);
    connect(m_cameraMonitor.get(), &CamereProMonitor::report_camera_support_signal, this,
            &ZelmorClientMain::camera_support_slot);
    m_cameraMonitor->startThread();
}

// The connection ends: a running camera is switched off, the monitor ends
// and the button waits for the next receiver's answer.
void ZelmorClientMain::endCamera()
{
    if (m_cameraConnectedTimer)
        m_cameraConnectedTimer->stop();
    if (m_cameraRestartTimer)
        m_cameraRestartTimer->stop();
    if (m_cameraHost && m_cameraHost->isCameraRunning())
        setCameraOn(false);
    if (m_cameraMonitor) {
        m_cameraMonitor->stopThread();
        m_cameraMonitor.reset();
    }
    if (m_cameraBridgeAvailable)
        showCameraDisabled();
}

void ZelmorClientMain::on_btn_camera_clicked()
{
    if (m_cameraHost->isCameraRunning()) {
        setCameraOn(false);
        QLOG_INFO() << "btn_camera clicked false";
    } else {
        setCameraOn(true);
        QLOG_INFO() << "btn_camera clicked true";
    }
}

void ZelmorClientMain::setCameraOn(bool on)
{
    if (on) {
        ui->btn_camera->setStyleSheet(QLatin1String(kCameraOpenSheet));
        ui->btn_camera->setEnabled(true);
        m_cameraConnectedTimer->start(kCameraConnectDelayMs);
    } else {
        m_cameraConnectedTimer->stop();
        if (m_cameraMonitor)
            m_cameraMonitor->setCameraSwitch(true, false);
        // The webcam is let go too, so the next press switches it on again.
        if (m_cameraHost->isCameraRunning()) {
            m_cameraHost->setCameraRunning(QString(), false);
            QLOG_DEBUG() << "set camera ready:false";
        }
        showCameraClosed();
    }
}

void ZelmorClientMain::camera_connected_slot()
{
    const QString receiverIp = m_machine->session().receiverIp;
    if (receiverIp.isEmpty() || !m_cameraMonitor) {
        QLOG_WARN() << "camera switched on without a receiver";
        showCameraClosed();
        return;
    }
    const bool opened = m_cameraHost->setCameraRunning(receiverIp, true);
    QLOG_DEBUG() << "set camera ready:true";
    if (opened) {
        m_cameraMonitor->setCameraSwitch(true, true);
        return;
    }
    QLOG_ERROR() << "camera open fail";
    // Nothing is fed: the camera source is let go again.
    m_cameraHost->setCameraRunning(QString(), false);
    showMessage(QString(), tr("camera open fail"));
    m_cameraMonitor->setCameraSwitch(true, false);
    showCameraClosed();
}

void ZelmorClientMain::camera_disconnect_slot()
{
    if (m_cameraHost->isCameraRunning()) {
        m_cameraHost->setCameraRunning(QString(), false);
        QLOG_DEBUG() << "set camera ready:false";
    } else {
        QLOG_DEBUG() << "camera no running,do nothing";
    }
}

void ZelmorClientMain::camera_support_slot(bool support)
{
    if (support) {
        QLOG_INFO() << "camera is support";
        showCameraClosed();
        ui->btn_camera->setToolTip(QString());
        m_cameraDisabled = false;
        return;
    }
    if (m_cameraHost->isCameraRunning()) {
        setCameraOn(false);
        QLOG_INFO() << "camera disable, stop camera";
    }
    QLOG_INFO() << "camera is unsupport";
    showCameraDisabled();
}

void ZelmorClientMain::dealByomRequestAgain()
{
    QLOG_DEBUG() << "Byom command request again";
    if (m_cameraMonitor)
        m_cameraMonitor->setCameraRestart(true, false);
    m_cameraRestartTimer->start(kCameraRestartDelayMs);
}

void ZelmorClientMain::camera_restart_slot()
{
    QLOG_DEBUG() << "Byom command request again slot";
    if (m_cameraMonitor)
        m_cameraMonitor->setCameraRestart(true, true);
}

// The board.

void ZelmorClientMain::on_btn_draw_clicked()
{
    // The board may have been put aside from its own bar since the last
    // press: the button toggles what is on the screen, not what it asked for.
    const auto *boardWindow = m_board ? qobject_cast<QWidget *>(m_board->board()) : nullptr;
    const bool shown = boardWindow ? boardWindow->isVisible() : m_boardShown;
    openDrawBoard(!shown);
}

void ZelmorClientMain::openDrawBoard(bool state)
{
    m_boardShown = state;
    if (!m_board) {
        QLOG_DEBUG() << "ZelmorClientMain::openDrawBoard" << state << "without a board";
        return;
    }
    QObject *board = m_board->board();
    QObject *ball = m_board->ball();
    if (state)
        QMetaObject::invokeMethod(board, "LocalShowDrawBoard", Q_ARG(bool, true));
    else
        QMetaObject::invokeMethod(ball, "showSuspendBall", Q_ARG(bool, false));
    // Once only, however often the board is opened: a ball click shows it once.
    connect(ball, SIGNAL(signalLocalShowDraw(bool)), board, SLOT(LocalShowDrawBoard(bool)), Qt::UniqueConnection);
}
