// The main window's side of the receiver view, the camera bridge and the
// board, against a loopback receiver, a stand-in camera service and a fake
// virtual webcam: the viewer chosen per connection, the TV-mirror button
// reaching the receiver's command port, the receiver refusing the screen
// recording, the camera button's states and the camera restart, and the
// board entry.
#include "connect/ZelmorDeviceListView.h"
#include "mainwindow/DevicesWidget.h"
#include "board/DrawBoardToolBar.h"
#include "board/DrawSuspendBall.h"
#include "board/RemoteDrawWindow.h"
#include "mainwindow/DrawBoardAccess.h"
#include "mainwindow/DrawBoardInstances.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/ViewerControl.h"
#include "mainwindow/ZelmorClientMain.h"
#include "preview/CamereProMonitor.h"
#include "preview/desktop_preview.h"
#include "preview/desktop_preview_v2.h"
#include "tests/mainwindow/FakeSleepNotifier.h"
#include "tests/mainwindow/ReceiverRig.h"
#include "tests/support/FakeVirtualWebcam.h"

#include "connect/ConnectServerHelper.h"
#include "connect/DeviceInfo.h"

#include <QtTest>

#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace {

// The receiver's camera service: "1" to every availability check, "ok" to
// anything else; keeps every byte.
class CameraService : public QObject
{
public:
    CameraService()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    const QByteArray bytes = socket->readAll();
                    raw += bytes;
                    socket->write(bytes.contains("CameraAvailabilityCheck") ? QByteArray("1") : QByteArray("ok"));
                });
            }
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray raw;

private:
    QTcpServer m_server;
};

// A receiver with a camera service on loopback, and this PC's webcams.
struct CameraRig
{
    FakeVirtualWebcam webcam;
    CameraService service;
    ReceiverRig rig;

    // The PC has the one webcam device path (name); the receiver listens.
    bool start(const QString &path, const QString &name)
    {
        webcam.install();
        webcam.addDevice(path, name);
        return rig.listen(QHostAddress::LocalHost, 0, 0, 0);
    }
};

class FakeBoardWindow : public QObject
{
    Q_OBJECT
public:
    QList<bool> shown;
public slots:
    void LocalShowDrawBoard(bool show) { shown << show; }
};

class FakeBall : public QObject
{
    Q_OBJECT
public:
    QList<bool> shown;
    void click() { emit signalLocalShowDraw(true); }
signals:
    void signalLocalShowDraw(bool show);
public slots:
    void showSuspendBall(bool show) { shown << show; }
};

class FakeBoard : public DrawBoardAccess
{
public:
    FakeBoardWindow window;
    FakeBall floatingBall;
    QObject *board() override { return &window; }
    QObject *ball() override { return &floatingBall; }
};

bool messageShown(const QString &text)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (QLabel *label : top->findChildren<QLabel *>())
            if (label->text() == text)
                return true;
    }
    return false;
}

} // namespace

class tst_MainWindowViewers : public QObject
{
    Q_OBJECT

    struct Window
    {
        ConnectServerHelper helper;
        FakeBoard *board = nullptr;
        std::unique_ptr<ZelmorClientMain> window;

        // realBoard: the program's own board and ball instead of the fakes.
        explicit Window(quint16 cameraPort = 1, bool realBoard = false)
        {
            ZelmorClientMain::Options options;
            options.sleepNotifier = std::make_unique<FakeSleepNotifier>();
            options.startDiscovery = false;
            options.connectHelper = &helper;
            if (realBoard) {
                options.board = std::make_unique<DrawBoardInstances>();
            } else {
                auto fakeBoard = std::make_unique<FakeBoard>();
                board = fakeBoard.get();
                options.board = std::move(fakeBoard);
            }
            options.cameraPort = cameraPort;
            window = std::make_unique<ZelmorClientMain>(std::move(options));
        }
        QPushButton *button(const char *name) const { return window->findChild<QPushButton *>(QLatin1String(name)); }
    };

    // Connects the window to the rig with the given feature mask.
    static bool connectTo(Window &w, ReceiverRig &rig, const char *mask)
    {
        rig.commandPort.setServerInfo(FakeCommandPort::serverInfoJson(QStringLiteral("Room 1"), QLatin1String(mask)));
        w.helper.setCommandPort(rig.commandPort.port());
        w.window->show();
        DeviceInfo d;
        d.name = QStringLiteral("Room 1");
        d.ip = QStringLiteral("127.0.0.1");
        d.sn = QLatin1String(mask);
        w.window->deviceAvailibleList({d});
        auto *row = w.window->devicesWidget()->listView()->findChild<QPushButton *>();
        if (!row)
            return false;
        QTest::mouseClick(row, Qt::LeftButton);
        return QTest::qWaitFor([&] { return w.window->currentPageIndex() == int(MainPage::Connected); }, 10000);
    }

    static desktop_preview_control *current(const Window &w)
    {
        auto *control = static_cast<ViewerControl *>(w.window->currentViewer());
        return control ? control->viewer() : nullptr;
    }

private slots:
    void initTestCase()
    {
        DeviceInfo::registerMetaTypes();
    }

    // The viewer follows the receiver's second-version viewer feature; the
    // TV-mirror button starts it and the pushed-stream viewer asks the
    // receiver's command port for the stream; the receiver refusing the
    // recording is told to the user.
    void viewerPerConnection()
    {
        FakeVirtualWebcam webcam;
        webcam.install();
        ReceiverRig rig;
        QVERIFY(rig.listen(QHostAddress::LocalHost, 0, 0, 0));
        Window w;
        QVERIFY(w.window->stillsViewer() && w.window->tvViewer() && w.window->cameraHost());
        QVERIFY(!w.window->cameraHost()->isVisible());

        QVERIFY(connectTo(w, rig, "0x11100300"));
        QCOMPARE(current(w), static_cast<desktop_preview_control *>(w.window->stillsViewer()));
        w.window->on_btn_disconnect_device_clicked();
        QTRY_VERIFY(!w.window->isConnectionOpen());

        w.window->tvViewer()->setCommandPort(rig.commandPort.port());
        QVERIFY(connectTo(w, rig, "0x11300300"));
        QCOMPARE(current(w), static_cast<desktop_preview_control *>(w.window->tvViewer()));
        rig.control.sendMessage({{QStringLiteral("mirrorMode"), 1}});
        QTRY_VERIFY(w.window->stateMachine()->session().tvMirrorAuthMode == 1);
        w.button("btn_tv_mirror")->click();
        QTRY_VERIFY(w.window->tvViewer()->isPreviewing());
        QTRY_VERIFY(rig.commandPort.commands().contains(QStringLiteral("TVMirrorStart")));
        // A second press only brings the viewer back.
        w.button("btn_tv_mirror")->click();
        QCOMPARE(rig.commandPort.commands().count(QStringLiteral("TVMirrorStart")), 1);

        w.window->tvViewer()->SLOT_VideoLoadingStatus(desktop_preview_v2::LoadingEndedByReceiver);
        QVERIFY(!w.window->tvViewer()->isPreviewing());
        QTRY_VERIFY(messageShown(QStringLiteral("Screen record of the Receiver is occupied")));
        QTRY_VERIFY(rig.commandPort.commands().contains(QStringLiteral("TVMirrorStop")));
        w.window->on_btn_disconnect_device_clicked();
        QTRY_VERIFY(!w.window->isConnectionOpen());
    }

    void cameraHiddenWithoutWebcam()
    {
        CameraRig c;
        QVERIFY(c.start(QStringLiteral("/dev/video4"), QStringLiteral("Some Camera"))); // not the bridge's
        Window w(c.service.port());
        QVERIFY(!w.window->isCameraBridgeAvailable());
        QVERIFY(w.button("btn_camera")->isHidden());
        QVERIFY(connectTo(w, c.rig, "0x11100300"));
        QVERIFY(!w.window->cameraMonitor());
    }

    // Disabled until the receiver reports its camera; on: 50 ms later the
    // webcam is fed and the receiver's camera switched on; off: both end.
    // The webcam failing to open tells the user and closes the button.
    void cameraButton()
    {
        CameraRig c;
        QVERIFY(c.start(QStringLiteral("/dev/video7"), QStringLiteral("Ridi Doraror Camera")));
        Window w(c.service.port());
        QPushButton *camera = w.button("btn_camera");
        QVERIFY(!camera->isHidden());
        QVERIFY(!camera->isEnabled());
        QCOMPARE(camera->toolTip(), QStringLiteral("camera is disable"));
        QVERIFY(camera->styleSheet().contains("ic_camera_disable.png"));

        QVERIFY(connectTo(w, c.rig, "0x11100300"));
        QVERIFY(w.window->cameraMonitor());
        QTRY_VERIFY(camera->isEnabled());
        QVERIFY(camera->styleSheet().contains("ic_camera_close.png"));
        QCOMPARE(camera->toolTip(), QString());

        camera->click();
        QVERIFY(camera->styleSheet().contains("ic_camera_open.png"));
        QVERIFY(!w.window->cameraHost()->isCameraRunning());
        QTRY_VERIFY(w.window->cameraHost()->isCameraRunning());
        QTRY_VERIFY(c.service.raw.contains(CamereProMonitor::kCameraStart));
        QVERIFY(c.webcam.openCount() >= 1);

        camera->click();
        QVERIFY(!w.window->cameraHost()->isCameraRunning());
        QVERIFY(camera->styleSheet().contains("ic_camera_close.png"));
        QTRY_VERIFY(c.service.raw.contains(CamereProMonitor::kCameraStop));

        // The webcam disappears: opening it fails.
        FakeVirtualWebcam gone;
        gone.install();
        c.service.raw.clear();
        camera->click();
        QTRY_VERIFY(messageShown(QStringLiteral("camera open fail")));
        QVERIFY(!w.window->cameraHost()->isCameraRunning());
        QVERIFY(camera->styleSheet().contains("ic_camera_close.png"));
        QVERIFY(camera->isEnabled());
        QVERIFY(!c.service.raw.contains(CamereProMonitor::kCameraStart));

        w.window->on_btn_disconnect_device_clicked();
        QTRY_VERIFY(!w.window->isConnectionOpen());
        QVERIFY(!w.window->cameraMonitor());
        QVERIFY(!camera->isEnabled());
    }

    // The camera host asking again (its picture stopped) restarts the
    // receiver's camera: stopped at once, started again after the restart
    // delay; the webcam feed stays on meanwhile.
    void cameraRestart()
    {
        CameraRig c;
        QVERIFY(c.start(QStringLiteral("/dev/video7"), QStringLiteral("Ridi Doraror Camera")));
        Window w(c.service.port());
        QVERIFY(connectTo(w, c.rig, "0x11100300"));
        QPushButton *camera = w.button("btn_camera");
        QTRY_VERIFY(camera->isEnabled());
        camera->click();
        QTRY_VERIFY(c.service.raw.contains(CamereProMonitor::kCameraStart));
        QTRY_VERIFY(w.window->cameraHost()->isCameraRunning());

        c.service.raw.clear();
        emit w.window->cameraHost()->previewByomRequestAgainSignal();
        QTRY_VERIFY(c.service.raw.contains(CamereProMonitor::kCameraStop));
        QTRY_VERIFY_WITH_TIMEOUT(c.service.raw.indexOf(CamereProMonitor::kCameraStart)
                                     > c.service.raw.indexOf(CamereProMonitor::kCameraStop),
                                 ZelmorClientMain::kCameraRestartDelayMs + 5000);
        QVERIFY(w.window->cameraHost()->isCameraRunning());
        QVERIFY(camera->styleSheet().contains("ic_camera_open.png"));

        w.window->on_btn_disconnect_device_clicked();
        QTRY_VERIFY(!w.window->isConnectionOpen());
    }

    // The pen entry toggles the board; a ball click shows it once however
    // often the board was opened; a disconnect closes it.
    void drawBoard()
    {
        FakeVirtualWebcam webcam;
        webcam.install();
        Window w;
        FakeBoard *board = w.board;
        for (int i = 0; i < 3; ++i)
            QVERIFY(QMetaObject::invokeMethod(w.window.get(), "on_btn_draw_clicked"));
        QCOMPARE(board->window.shown, (QList<bool>{true, true}));
        QCOMPARE(board->floatingBall.shown, QList<bool>{false});
        QVERIFY(w.window->isBoardShown());
        board->floatingBall.click();
        QCOMPARE(board->window.shown, (QList<bool>{true, true, true}));
        w.window->disconnectServer();
        QVERIFY(!w.window->isBoardShown());
        QCOMPARE(board->floatingBall.shown, (QList<bool>{false, false}));
        QVERIFY(QMetaObject::invokeMethod(w.window.get(), "on_btn_draw_clicked"));
        QCOMPARE(board->window.shown.last(), true);
    }

    // With the program's own board: the pen button opens the board with its
    // bar, the bar's close button parks it behind the ball, and a click on
    // the ball brings it back.
    void drawButtonOpensTheBoardAndTheBallReopensIt()
    {
        Window w(1, true);
        w.window->show();
        QPushButton *pen = w.button("btn_draw");
        QVERIFY(pen->isEnabled());
        pen->click();
        RemoteDrawWindow *board = RemoteDrawWindow::instance();
        DrawSuspendBall *ball = DrawSuspendBall::instance();
        QVERIFY(board->isVisible());
        QVERIFY(board->boardBar()->isVisible());
        QVERIFY(!ball->isVisible());

        board->boardBar()->closeButton()->click();
        QVERIFY(!board->isVisible());
        QVERIFY(ball->isVisible());

        // Put aside from its own bar, the board comes back with one press of
        // the pen button too.
        pen->click();
        QVERIFY(board->isVisible());
        QVERIFY(!ball->isVisible());
        board->boardBar()->closeButton()->click();
        QVERIFY(ball->isVisible());

        QTest::mouseClick(ball, Qt::LeftButton);
        QVERIFY(board->isVisible());
        QVERIFY(board->boardBar()->isVisible());
        QVERIFY(!ball->isVisible());
        // However often the board was opened, one click opens it once.
        pen->click();
        pen->click();
        board->boardBar()->closeButton()->click();
        QSignalSpy shows(board, &RemoteDrawWindow::showSignal);
        QTest::mouseClick(ball, Qt::LeftButton);
        QCOMPARE(shows.count(), 1);
        board->LocalShowDrawBoard(false);
        ball->showSuspendBall(false);
    }
};

QTEST_MAIN(tst_MainWindowViewers)
#include "tst_MainWindowViewers.moc"
