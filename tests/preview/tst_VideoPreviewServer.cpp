// The stream hub behind a stand-in receiver that hands payloads over from
// any address: routing, decoder reopen and frame drops after configurations,
// the hub's own allow-list, the loading notice and the decode-log switch;
// and the program's receiver that a hub runs without a stand-in, with the
// pushed-stream viewer's notice when another program holds its ports.
#include "app/SettingsFiles.h"
#include "preview/CameraManager.h"
#include "preview/PayloadType.h"
#include "preview/VideoPreview.h"
#include "preview/VideoPreviewImpl.h"
#include "preview/VideoPreviewServer.h"
#include "preview/VideoRendererWidget.h"
#include "preview/decoderThread.h"
#include "preview/desktop_preview_v2.h"
#include "preview/StreamReceiverIdentity.h"
#include "tests/preview/RecordingSender.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeStreamReceiver.h"
#include "tests/support/FakeVirtualWebcam.h"
#include "tests/support/H264TestStream.h"
#include "tests/support/StreamPusher.h"
#include "tests/support/TestHelpers.h"
#include "widgets/DialogPublic.h"

#include <QtTest>

#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTcpServer>

#include <atomic>
#include <memory>

namespace {

// Loopback, so it also matches the address StreamPusher's connections come from in the tests that
// run the real receiver.
const QString kReceiver = QStringLiteral("127.0.0.1");
const QString kStranger = QStringLiteral("127.0.0.9");

// A hub with the stand-in receiver, counting the decoder's pictures.
struct Hub {
    // Filled in through the factory given to the server, so it is usable only once `server`
    // exists. Hub never deletes it.
    FakeStreamReceiver *receiver = nullptr;
    std::unique_ptr<VideoPreviewServer> server;
    // Atomic because the direct connection raises it on whichever thread emits RenderFrame while
    // the test thread reads it.
    std::atomic<int> pictures{0};

    Hub()
    {
        VideoPreviewServer::setStreamReceiverFactory(FakeStreamReceiver::factory(&receiver));
        server = std::make_unique<VideoPreviewServer>();
        QObject::connect(server->screenFeed(), &decoderThread::RenderFrame, server.get(),
                         [this](const VideoFrame &) { ++pictures; }, Qt::DirectConnection);
    }
    // The factory is static and holds the address of this Hub's `receiver`. Clearing it keeps a
    // hub built later from writing through a dangling pointer.
    ~Hub() { VideoPreviewServer::setStreamReceiverFactory({}); }

    void push(const QByteArray &payload, int type, const QString &from = kReceiver)
    {
        receiver->deliver(from, payload, type);
    }
    // A configType of 0 sends the frames alone, for tests that push the header themselves or want
    // none. A frameType of 0 is still sent as an ordinary type.
    void pushStream(const H264TestStream &stream, int configType, int frameType,
                    const QString &from = kReceiver)
    {
        if (configType)
            push(stream.header, configType, from);
        for (const QByteArray &au : stream.frames)
            push(au, frameType, from);
    }
};

} // namespace

class tst_VideoPreviewServer : public QObject
{
    Q_OBJECT
private:
    H264TestStream m_stream;

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(res);
        // The picture counts in the tests rest on these 8 frames: with 5 dropped after an open, 3
        // are left to show.
        m_stream = makeH264TestStream(QSize(320, 180), 8, Qt::red, Qt::blue);
        QCOMPARE(m_stream.frames.size(), 8);
    }

    void routing_data()
    {
        QTest::addColumn<int>("configType");
        QTest::addColumn<int>("frameType");
        QTest::addColumn<bool>("toScreen");
        QTest::newRow("256/257 screen") << 256 << 257 << true;
        // Neither 300 nor 0 is a type the other rows use, yet the header sent as 300 and the
        // frames sent as 0 must still give 3 pictures on the screen.
        QTest::newRow("other types to the screen") << 300 << 0 << true;
        QTest::newRow("512/513 camera") << 512 << 513 << false;
    }
    void routing()
    {
        QFETCH(int, configType);
        QFETCH(int, frameType);
        QFETCH(bool, toScreen);
        FakeVirtualWebcam webcam;
        webcam.addDevice(QStringLiteral("/dev/video4"), QStringLiteral("Ridi Doraror"));
        webcam.install();
        Hub hub;
        // The same address is allowed for both the screen and the camera, so the payload type
        // alone decides where a packet goes.
        hub.server->allowViewerSource(kReceiver, true);
        hub.server->setCameraSourceIp(kReceiver);
        QCOMPARE(CameraManager::instance()->init(), 0);
        hub.pushStream(m_stream, configType, frameType);
        if (toScreen) {
            // 8 pictures, the first 5 dropped after the (re)open.
            QTRY_COMPARE(hub.pictures.load(), 3);
        } else {
            // The camera route drops nothing after its configuration: 8 frames give 8 writes, and
            // the header gives none.
            QTRY_COMPARE(webcam.writes().size(), 8);
        }
        // QTRY_COMPARE returns as soon as the number is reached. The wait gives surplus or
        // misrouted pictures time to turn up before both counts are checked again.
        QTest::qWait(100);
        QCOMPARE(hub.pictures.load(), toScreen ? 3 : 0);
        QCOMPARE(webcam.writes().size(), toScreen ? 0 : 8);
        // CameraManager is a singleton shared by the tests, so it is closed before this test's
        // fake webcam goes away.
        CameraManager::instance()->uninit();
    }

    void everyConfigurationReopensAndDrops()
    {
        Hub hub;
        hub.server->allowViewerSource(kReceiver, true);
        CapturedLog log;
        // No configuration payload (parameter sets in band): the first
        // packet opens the decoder with empty extradata.
        hub.push(m_stream.header, 257);
        // The open came from the header sent as a frame type. The 8 frames then lose 5, which
        // leaves 3 pictures and one open.
        hub.pushStream(m_stream, 0, 257);
        QTRY_COMPARE(hub.pictures.load(), 3);
        QCOMPARE(hub.server->screenFeed()->decoderOpenCount(), 1);
        // The same configuration twice in a row: two reopens, 5 drops after them.
        hub.push(m_stream.header, 256);
        // No frame comes between the two configurations, so the second restarts the drop count
        // before the first has used any of it. Opens go from 1 to 3, but pictures only from 3 to
        // 6.
        hub.push(m_stream.header, 256);
        hub.pushStream(m_stream, 0, 257);
        QTRY_COMPARE(hub.pictures.load(), 6);
        QCOMPARE(hub.server->screenFeed()->decoderOpenCount(), 3);
        QTRY_COMPARE(log.count(QStringLiteral("stream reset codec parameter")), 2);
        // Each countdown value is logged twice: once after the first open and once after the pair
        // of reopens. A count of 3 would mean that both configurations had their own drops.
        for (int left : {4, 3, 2, 1, 0})
            QCOMPARE(log.count(QStringLiteral("drop frame  %1").arg(left)), 2);
    }

    // Damaged payloads from the network: nothing is shown, nothing breaks, and
    // the next configuration brings the picture back.
    void damagedPayloadsAreDropped()
    {
        Hub hub;
        hub.server->allowViewerSource(kReceiver, true);
        QByteArray noise(3000, '\0');
        // A fixed formula instead of random bytes, so a failure can be repeated with the same
        // input.
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919) >> 3);
        hub.push(noise, 256);
        hub.push(QByteArray(), 257);
        hub.receiver->deliver(kReceiver, QByteArray(), 257);
        // Calls the hub directly with a null pointer and a length of 100, so a check of the length
        // alone would not be enough to keep it from reading the payload.
        hub.server->dispatchPacket(kReceiver, nullptr, 100, 257);
        // The pieces run from an offset to the end of the noise, 3000 bytes down to 1900, and
        // alternate between an unknown type and the screen frame type.
        for (int i = 0; i < 12; ++i)
            hub.push(noise.mid(i * 100), i % 2 ? 257 : 0xffff);
        hub.push(QByteArray("\x00\x00\x00\x01\x67", 5), 256);   // a cut parameter set
        // Three is what the intact stream gives by itself: the damaged payloads add no picture and
        // do not use up or lengthen its 5 drops.
        hub.pushStream(m_stream, 256, 257);
        QTRY_COMPARE(hub.pictures.load(), 3);
    }

    void onlyAllowedSendersGetThrough()
    {
        FakeVirtualWebcam webcam;
        webcam.addDevice(QStringLiteral("/dev/video0"), QStringLiteral("Ridi Doraror"));
        webcam.install();
        Hub hub;
        // The camera side has to be ready to write, or an empty list of writes would prove nothing
        // about the allow-list.
        QCOMPARE(CameraManager::instance()->init(), 0);
        QVERIFY(hub.receiver->allowedSenders().isEmpty());
        // This round comes from the right address before it is allowed. The later round comes from
        // a stranger while kReceiver is allowed.
        hub.pushStream(m_stream, 256, 257);
        hub.pushStream(m_stream, 512, 513);
        hub.server->allowViewerSource(kReceiver, true);
        hub.server->setCameraSourceIp(kReceiver);
        // Allowed as viewer source and as camera source, the address is still listed once.
        QCOMPARE(hub.receiver->allowedSenders(), QStringList{kReceiver});
        hub.pushStream(m_stream, 256, 257, kStranger);
        hub.pushStream(m_stream, 512, 513, kStranger);
        // Nothing is expected to arrive, so there is no condition to poll for. The fixed wait
        // gives a leaked packet time to be decoded.
        QTest::qWait(200);
        QCOMPARE(hub.pictures.load(), 0);
        QVERIFY(webcam.writes().isEmpty());

        // The address was let in for two uses, and both are withdrawn before the list is expected
        // to be empty.
        hub.server->clearCameraSource();
        hub.server->allowViewerSource(kReceiver, false);
        QVERIFY(hub.receiver->allowedSenders().isEmpty());
        CameraManager::instance()->uninit();
    }

    void bridgesGetFramesWhileActiveAndStatusFourOnTeardown()
    {
        Hub hub;
        hub.server->allowViewerSource(kReceiver, true);
        VideoPreview active(nullptr, hub.server.get()), inactive(nullptr, hub.server.get());
        for (VideoPreview *view : {&active, &inactive}) {
            view->resize(160, 90);
            view->show();
            QVERIFY(QTest::qWaitForWindowExposed(view));
        }
        // Being inactive holds back frames only. The end of the stream must still reach this view,
        // as the second spy checks.
        inactive.setActive(false);
        QSignalSpy statusActive(&active, &VideoPreview::VideoLoadingStatus);
        QSignalSpy statusInactive(&inactive, &VideoPreview::VideoLoadingStatus);
        hub.pushStream(m_stream, 256, 257);
        QTRY_COMPARE(active.impl()->renderer()->framesReceived(), 3);
        QCOMPARE(inactive.impl()->renderer()->framesReceived(), 0);

        hub.receiver->teardownLoading(kReceiver);
        QTRY_COMPARE(statusActive.count(), 1);
        QTRY_COMPARE(statusInactive.count(), 1);
        QCOMPARE(statusActive.at(0).at(0).toInt(), int(VideoPreviewImpl::kStreamEnded));
        QCOMPARE(statusInactive.at(0).at(0).toInt(), int(VideoPreviewImpl::kStreamEnded));
    }

    void decodeLogSwitch_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("logs");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("2") << "2" << false;
        QTest::newRow("text") << "yes" << false;
        // A null string, not an empty one, stands for a missing key: the test removes the key when
        // value.isNull().
        QTest::newRow("absent") << QString() << false;
    }
    void decodeLogSwitch()
    {
        QFETCH(QString, value);
        QFETCH(bool, logs);
        QSettings zelmor(settingsfiles::dataZelmorIniPath(), QSettings::IniFormat);
        if (value.isNull())
            zelmor.remove(QLatin1String(VideoPreviewServer::kByomLogOutKey));
        else
            zelmor.setValue(QLatin1String(VideoPreviewServer::kByomLogOutKey), value);
        // Writes the change to the file, so that the hub finds it when it reads the setting for
        // itself.
        zelmor.sync();
        Hub hub;
        hub.server->allowViewerSource(kReceiver, true);
        QCOMPARE(hub.server->byomLogOut(), false);   // first read after the poll interval
        // Takes the first QTimer among the hub's children, so another timer added to the hub could
        // be found here instead.
        QTimer *poll = hub.server->findChild<QTimer *>();
        QVERIFY(poll);
        QCOMPARE(poll->interval(), VideoPreviewServer::kByomPollMs);
        // Runs the poll by hand instead of waiting kByomPollMs for the timer.
        hub.server->checkByomLogOutSlot();
        QCOMPARE(hub.server->byomLogOut(), logs);

        CapturedLog log;
        hub.pushStream(m_stream, 256, 257);   // within one second
        QTRY_COMPARE(hub.pictures.load(), 3);
        // Nine packets (the header and 8 frames) leave a single line, because the log is limited
        // by time and they all arrive within the same second. The line describes the first packet,
        // hence the header's size and type 256 below.
        QCOMPARE(log.count(QStringLiteral("AVC Decode")), logs ? 1 : 0);
        if (logs) {
            QCOMPARE(log.count(QStringLiteral("AVC Decode 127.0.0.1 %1 256").arg(m_stream.header.size())), 1);
            // Switching off must also work on a running hub, at the next poll.
            zelmor.setValue(QLatin1String(VideoPreviewServer::kByomLogOutKey), 0);
            zelmor.sync();
            hub.server->checkByomLogOutSlot();
            QVERIFY(!hub.server->byomLogOut());
        }
    }

    // Without a stand-in the hub runs the program's stream receiver: a key
    // made for this installation, the default ports, and only the senders
    // the hub allows, for as long as it allows them.
    void defaultReceiverIsTheStreamReceiver()
    {
        // The receiver's fixed ports lie in the ephemeral range: in the
        // suite's shared namespace another test's outgoing connection can
        // hold one of them. A namespace of this process's own keeps them free.
        TAKE_OWN_NETWORK_OR_SKIP();
        // An empty factory selects the program's own receiver.
        VideoPreviewServer::setStreamReceiverFactory({});
        VideoPreviewServer hub;
        std::atomic<int> pictures{0};
        QObject::connect(hub.screenFeed(), &decoderThread::RenderFrame, &hub,
                         [&pictures](const VideoFrame &) { ++pictures; }, Qt::DirectConnection);
        QVERIFY(QFile::exists(streamreceiveridentity::defaultKeyFile()));
        hub.allowViewerSource(kReceiver, true);

        StreamPusher pusher;
        // The order follows the protocol: the control connection comes first, its video setup
        // answers with the data port, and only then is the data connection opened.
        QVERIFY(pusher.connectControl(51040));
        QCOMPARE(pusher.setupVideo(), 51030);
        QVERIFY(pusher.connectData(51030));
        QVERIFY(pusher.pushFrame(256, m_stream.header));
        for (const QByteArray &au : m_stream.frames)
            QVERIFY(pusher.pushFrame(257, au));
        QTRY_COMPARE(pictures.load(), 3);

        hub.allowViewerSource(kReceiver, false);
        // Has to be registered before the refusal happens. It also makes the test fail if the
        // warning never comes.
        QTest::ignoreMessage(QtWarningMsg, "data server refused a sender it was not told to accept: 127.0.0.1");
        StreamPusher late;
        // Connecting still succeeds, since the refusal comes after the connection is accepted and
        // shows as the close checked below. The push result is ignored because the close may come
        // first.
        QVERIFY(late.connectData(51030));
        late.pushFrame(257, m_stream.frames.first());
        QVERIFY(late.dataClosed());
        QCOMPARE(pictures.load(), 3);
    }

    // Another program holds the stream receiver's ports on loopback: the
    // viewer says so in a notice as it opens, and the log says so too. Once
    // the ports are free, the next opening starts the receiver and says
    // nothing.
    void viewerSaysWhenThePortsAreHeld_data()
    {
        QTest::addColumn<QList<quint16>>("held");
        QTest::newRow("both") << QList<quint16>{51040, 51030};
        QTest::newRow("control port") << QList<quint16>{51040};
        // One held port is enough to keep the receiver from starting, and the notice names both
        // ports in every row.
        QTest::newRow("data port") << QList<quint16>{51030};
    }

    void viewerSaysWhenThePortsAreHeld()
    {
        QFETCH(QList<quint16>, held);
        TAKE_OWN_NETWORK_OR_SKIP();
        // Each server holds its port for as long as it lives, so clearing this vector is what
        // frees them.
        std::vector<std::unique_ptr<QTcpServer>> holders;
        for (quint16 port : held) {
            holders.push_back(std::make_unique<QTcpServer>());
            QVERIFY2(holders.back()->listen(QHostAddress::LocalHost, port), qPrintable(holders.back()->errorString()));
        }
        // Starts capturing before the hub is built, so messages from a failed start in its
        // constructor are counted too.
        CapturedLog log(QsLogging::InfoLevel);
        VideoPreviewServer::setStreamReceiverFactory({});
        VideoPreviewServer hub;
        QList<QByteArray> sent;
        desktop_preview_v2 viewer(nullptr, &hub);
        // Commands to the device are recorded instead of sent. `sent` is declared before the
        // viewer, so it outlives the senders that write to it.
        viewer.setSenderFactory([&sent](const QString &ip) { return new RecordingSender(ip, &sent); });
        viewer.startPreview(kReceiver, QStringLiteral("10.0.0.5"), false);
        QVERIFY(viewer.notice());
        QTRY_VERIFY(viewer.notice()->isVisible());
        const QString text = viewer.notice()->findChild<QLabel *>(QStringLiteral("label_msg_msg"))->text();
        QCOMPARE(text, QStringLiteral("Cannot receive the screen: ports 51040 and 51030 are in use by another program."));
        QTRY_COMPARE(log.count(QStringLiteral("the stream receiver is not listening")), 1);
        QVERIFY(log.count(QStringLiteral("Stream receiver not started")) >= 1);
        viewer.stopPreview();
        // Hidden by hand, so that the visibility check after the second opening can only fail if
        // that opening shows the notice again.
        viewer.notice()->hide();

        holders.clear();
        viewer.startPreview(kReceiver, QStringLiteral("10.0.0.5"), false);
        QVERIFY(!viewer.notice()->isVisible());
        // Still 1, the line from the first opening: the second one logged no failure.
        QCOMPARE(log.count(QStringLiteral("the stream receiver is not listening")), 1);
        // A missing notice alone would not prove that the receiver runs, so a pusher goes through
        // control, setup and data on the freed ports.
        StreamPusher pusher;
        QVERIFY(pusher.connectControl(51040));
        QCOMPARE(pusher.setupVideo(), 51030);
        QVERIFY(pusher.connectData(51030));
        viewer.stopPreview();
    }
};

QTEST_MAIN(tst_VideoPreviewServer)
#include "tst_VideoPreviewServer.moc"
