// The receiver view end to end, in the test's own network namespace under a
// private X server: the window connects to a fake receiver whose command
// port is the real 8121 and whose camera service is the real 8600; a pusher
// starts pushing a fixture stream into the client's stream receiver once the
// command port hears "TVMirrorStart". The viewer shows the fixture's colours,
// a click reaches the receiver as a scaled touch, the camera stream reaches
// the virtual webcam, the receiver's TEARDOWN 119 is told to the user,
// closing the viewer sends "TVMirrorStop", and a receiver without the
// pushed-stream feature gets the stills viewer fed over UDP 48689.
#include "connect/ConnectServerHelper.h"
#include "connect/DeviceInfo.h"
#include "connect/ZelmorDeviceListView.h"
#include "mainwindow/DevicesWidget.h"
#include "mainwindow/LayoutStateMachine.h"
#include "mainwindow/ZelmorClientMain.h"
#include "preview/ImageLoader.h"
#include "preview/RidevezReceiverLink.h"
#include "preview/VideoPreview.h"
#include "preview/VideoPreviewServer.h"
#include "preview/desktop_preview.h"
#include "preview/desktop_preview_v2.h"
#include "tests/mainwindow/FakeSleepNotifier.h"
#include "tests/mainwindow/ReceiverRig.h"
#include "tests/streamreceiver/TestKey.h"
#include "tests/support/FakeVirtualWebcam.h"
#include "tests/support/H264TestStream.h"
#include "tests/support/StreamPusher.h"

#include <QtTest>

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

#include <memory>

namespace {

const QColor kLeft(220, 30, 30);
const QColor kRight(30, 40, 210);
const char kPushedMask[] = "0x11300300";
const char kStillsMask[] = "0x11100300";

bool showsColours(QWidget *view)
{
    const QImage shot = view->grab().toImage();
    const int y = shot.height() / 2;
    return colourDistance(shot.pixelColor(shot.width() / 4, y), kLeft) <= 16
        && colourDistance(shot.pixelColor(shot.width() * 3 / 4, y), kRight) <= 16;
}

bool pushStream(StreamPusher &pusher, const H264TestStream &stream, int configType, int frameType)
{
    bool sent = pusher.pushFrame(quint16(configType), stream.header);
    for (const QByteArray &au : stream.frames)
        sent = sent && pusher.pushFrame(quint16(frameType), au);
    return sent;
}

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

// The receiver's camera service on its real port: "1" to availability
// checks, "ok" to the rest.
class CameraService : public QObject
{
public:
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 8600); }
    CameraService()
    {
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
    QByteArray raw;

private:
    QTcpServer m_server;
};

// One still as the receiver sends it: a JPEG in three fragments.
QList<QByteArray> stillFragments(const QByteArray &jpeg)
{
    QList<QByteArray> out;
    const int part = (jpeg.size() + 2) / 3;
    for (int i = 0; i < 3; ++i) {
        const QByteArray data = jpeg.mid(i * part, part);
        QByteArray header(StillsAssembly::kHeaderBytes, '\0');
        uchar *p = reinterpret_cast<uchar *>(header.data());
        qToBigEndian<quint32>(1, p);
        qToBigEndian<quint32>(quint32(jpeg.size()), p + 16);
        qToBigEndian<quint32>(quint32(i), p + 20);
        qToBigEndian<quint32>(2, p + 24);
        qToBigEndian<quint32>(quint32(data.size()), p + 36);
        out << header + data;
    }
    return out;
}

} // namespace

class tst_TvMirrorEndToEnd : public QObject
{
    Q_OBJECT

    ConnectServerHelper m_helper;
    std::unique_ptr<ZelmorClientMain> m_window;
    RidevezReceiverLink *m_receiver = nullptr;

    bool connectTo(ReceiverRig &rig, const char *mask)
    {
        rig.commandPort.setServerInfo(FakeCommandPort::serverInfoJson(QStringLiteral("Room 1"), QLatin1String(mask)));
        DeviceInfo d;
        d.name = QStringLiteral("Room 1");
        d.ip = QStringLiteral("127.0.0.1");
        d.sn = QLatin1String(mask);
        m_window->deviceAvailibleList({d});
        auto *row = m_window->devicesWidget()->listView()->findChild<QPushButton *>();
        if (!row)
            return false;
        QTest::mouseClick(row, Qt::LeftButton);
        return QTest::qWaitFor([&] { return m_window->currentPageIndex() == int(MainPage::Connected); }, 15000);
    }

    QPushButton *button(const char *name) const { return m_window->findChild<QPushButton *>(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        DeviceInfo::registerMetaTypes();
        ridevez_config config;
        const QByteArray pem = testkey::pem();
        config.keyPem.assign(pem.constData(), size_t(pem.size()));
        config.hwAddress = {0x02, 0x11, 0x22, 0x33, 0x44, 0x66};
        VideoPreviewServer::setStreamReceiverFactory(RidevezReceiverLink::factory(config, &m_receiver));
    }

    void tvMirror()
    {
        FakeVirtualWebcam webcam;
        webcam.addDevice(QStringLiteral("/dev/video3"), QStringLiteral("Ridi Doraror"));
        webcam.install();
        CameraService camera;
        QVERIFY(camera.listen());
        ReceiverRig rig;
        QVERIFY2(rig.listen(QHostAddress::LocalHost, 8121, 0, 0), "the command port 8121 is taken");
        m_helper.setCommandPort(8121);

        ZelmorClientMain::Options options;
        options.sleepNotifier = std::make_unique<FakeSleepNotifier>();
        options.startDiscovery = false;
        options.connectHelper = &m_helper;
        m_window = std::make_unique<ZelmorClientMain>(std::move(options));
        QVERIFY(m_receiver);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        QVERIFY(connectTo(rig, kPushedMask));
        rig.control.sendMessage({{QStringLiteral("mirrorMode"), 1}});
        QTRY_COMPARE(int(m_window->stateMachine()->session().tvMirrorAuthMode), 1);
        auto commandBytes = [&rig] {
            QByteArray all;
            for (const QByteArray &c : rig.commandPort.service()->allReceived())
                all += c;
            return all;
        };

        // The button asks the receiver to push; the pusher answers.
        button("btn_tv_mirror")->click();
        desktop_preview_v2 *viewer = m_window->tvViewer();
        QTRY_VERIFY(viewer->isPreviewing());
        QTRY_VERIFY(commandBytes().contains("TVMirrorStart\r\n0\r\n"));
        QVERIFY(QTest::qWaitForWindowExposed(viewer));
        StreamPusher pusher;
        QVERIFY(pusher.connectControl(m_receiver->controlPort()));
        const int dataPort = pusher.setupVideo();
        QVERIFY(dataPort > 0);
        QVERIFY(pusher.connectData(quint16(dataPort)));
        QVERIFY(pushStream(pusher, makeH264TestStream(QSize(640, 360), 8, kLeft, kRight), 256, 257));
        QTRY_VERIFY_WITH_TIMEOUT(showsColours(viewer->videoPreview()), 15000);
        QVERIFY(viewer->loadingLabel()->isHidden());

        // A click in the picture reaches the receiver as a scaled touch.
        const QPoint at(viewer->width() / 2, viewer->height() / 3);
        QTest::mouseClick(viewer->videoPreview(), Qt::LeftButton, Qt::NoModifier,
                          viewer->videoPreview()->mapFrom(viewer, at));
        const QByteArray touch = "{" + QByteArray::number(at.x() * 1280 / viewer->width()) + ","
                                 + QByteArray::number(at.y() * 720 / viewer->height()) + "}\r\n";
        QTRY_VERIFY2(commandBytes().contains("MIRRORTOUCHEVENT\r\n0\r\n" + touch), commandBytes().right(200).constData());
        QTRY_VERIFY(commandBytes().contains("MIRRORTOUCHEVENT\r\n1\r\n" + touch));

        // The camera: offered once the receiver reports it, switched on at
        // the receiver, its stream fed into the webcam.
        QPushButton *cameraButton = button("btn_camera");
        QTRY_VERIFY(cameraButton->isEnabled());
        cameraButton->click();
        QTRY_VERIFY(m_window->cameraHost()->isCameraRunning());
        QTRY_VERIFY(camera.raw.contains("CameraStart\n1280x720"));
        webcam.clearWrites();
        QVERIFY(pushStream(pusher, makeH264TestStream(QSize(1280, 720), 3, kLeft, kRight), 512, 513));
        QTRY_VERIFY(webcam.writes().size() >= 3);
        QCOMPARE(webcam.writes().constLast().bytes.size(), 1382400);

        // The receiver ends its screen stream: the user is told.
        QVERIFY(pusher.teardown(119).contains("Connection: close\r\n"));
        QTRY_VERIFY(!viewer->isPreviewing());
        QTRY_VERIFY(messageShown(QStringLiteral("Screen record of the Receiver is occupied")));
        QTRY_COMPARE(commandBytes().count("TVMirrorStop\r\n0\r\n"), 1);

        // Again, and the user closes the viewer.
        button("btn_tv_mirror")->click();
        QTRY_COMPARE(commandBytes().count("TVMirrorStart\r\n0\r\n"), 2);
        QTRY_VERIFY(viewer->isVisible());
        viewer->close();
        QVERIFY(!viewer->isPreviewing());
        QTRY_COMPARE(commandBytes().count("TVMirrorStop\r\n0\r\n"), 2);

        m_window->on_btn_disconnect_device_clicked();
        QTRY_VERIFY(!m_window->isConnectionOpen());
        QVERIFY(!m_window->cameraHost()->isCameraRunning());
    }

    // A receiver without the pushed-stream feature: the stills viewer, fed
    // over the receiver's UDP port 48689.
    void stills()
    {
        QVERIFY(m_window);
        ReceiverRig rig;
        QVERIFY(rig.listen(QHostAddress::LocalHost, 8121, 0, 0));
        QImage picture(320, 180, QImage::Format_RGB32);
        picture.fill(kRight);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(picture.save(&buffer, "JPG"));
        FakeUdpService stillsPort;
        QVERIFY(stillsPort.bind(ImageLoader::kDefaultPort));
        const QList<QByteArray> fragments = stillFragments(jpeg);
        stillsPort.setScript([&](const FakeUdpService::Datagram &d) {
            return d.data == ImageLoader::screenCapRequest() ? fragments : QList<QByteArray>();
        });

        QVERIFY(connectTo(rig, kStillsMask));
        rig.control.sendMessage({{QStringLiteral("mirrorMode"), 1}});
        QTRY_COMPARE(int(m_window->stateMachine()->session().tvMirrorAuthMode), 1);
        button("btn_tv_mirror")->click();
        desktop_preview *viewer = m_window->stillsViewer();
        QTRY_VERIFY(viewer->isPreviewing());
        QVERIFY(!m_window->tvViewer()->isPreviewing());
        // The first picture needs the connection, the viewer's start and a
        // few 200 ms requests; a loaded machine takes longer than QTRY's 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(viewer->pictureLabel()->pixmap() && !viewer->pictureLabel()->pixmap()->isNull(), 20000);
        const QImage shown = viewer->pictureLabel()->pixmap()->toImage();
        QVERIFY(colourDistance(shown.pixelColor(shown.width() / 2, shown.height() / 2), kRight) <= 24);
        QVERIFY(!stillsPort.received().isEmpty());
        m_window->on_btn_disconnect_device_clicked();
        QTRY_VERIFY(!m_window->isConnectionOpen());
        QVERIFY(!viewer->isPreviewing());
        m_window.reset();
    }
};

QTEST_MAIN(tst_TvMirrorEndToEnd)
#include "tst_TvMirrorEndToEnd.moc"
