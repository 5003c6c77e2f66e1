// The display widget: loading statuses of starts and stops, pictures from
// the decoder thread painted over the whole widget, the camera switch, and
// the whole road from a pusher on loopback through the real stream receiver
// and the process-wide hub to the widget and the webcam.
#include "preview/CameraManager.h"
#include "preview/PayloadType.h"
#include "preview/RidevezReceiverLink.h"
#include "preview/VideoPreview.h"
#include "preview/VideoPreviewImpl.h"
#include "preview/VideoPreviewServer.h"
#include "preview/VideoRendererWidget.h"
#include "tests/support/CapturedLog.h"
#include "tests/streamreceiver/TestKey.h"
#include "tests/support/FakeVirtualWebcam.h"
#include "tests/support/H264TestStream.h"
#include "tests/support/StreamPusher.h"

#include <QtTest>

#include <QThread>

#include <memory>

namespace {

const QColor kLeft(220, 30, 30);
const QColor kRight(30, 40, 210);
constexpr int kShortTimeoutMs = 300;

QList<int> statuses(const QSignalSpy &spy)
{
    QList<int> list;
    for (const auto &args : spy)
        list << args.at(0).toInt();
    return list;
}

// Hands a frame to the bridge from a thread of its own, as the decoder does.
void renderFromAnotherThread(VideoPreviewImpl *impl, const VideoFrame &frame)
{
    std::unique_ptr<QThread> thread(QThread::create([impl, frame] { emit impl->signalRenderFrame(frame); }));
    thread->start();
    thread->wait();
}

bool showsColours(VideoPreview &view)
{
    const QImage shot = view.grab().toImage();
    const int y = shot.height() / 2;
    return colourDistance(shot.pixelColor(shot.width() / 4, y), kLeft) <= 16
        && colourDistance(shot.pixelColor(shot.width() * 3 / 4, y), kRight) <= 16
        && colourDistance(shot.pixelColor(1, y), kLeft) <= 24
        && colourDistance(shot.pixelColor(shot.width() - 2, y), kRight) <= 24;
}

// Configuration then frames; false when the receiver stopped taking them.
bool pushStream(StreamPusher &pusher, const H264TestStream &stream, int configType, int frameType)
{
    bool sent = pusher.pushFrame(quint16(configType), stream.header);
    for (const QByteArray &au : stream.frames)
        sent = sent && pusher.pushFrame(quint16(frameType), au);
    return sent;
}

// The receiver on ports of its own, with the tests' key.
ridevez_config receiverConfig()
{
    ridevez_config config;
    const QByteArray pem = testkey::pem();
    config.keyPem.assign(pem.constData(), size_t(pem.size()));
    config.hwAddress = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    config.controlPort = 0;
    config.dataPort = 0;
    return config;
}

} // namespace

class tst_VideoPreview : public QObject
{
    Q_OBJECT
private:
    VideoFrame m_frame;
    std::unique_ptr<VideoPreviewServer> m_hub;

    std::unique_ptr<VideoPreview> makeView(QSize size = QSize(320, 180))
    {
        auto view = std::make_unique<VideoPreview>(nullptr, m_hub.get());
        view->impl()->setLoadingTimeoutMs(kShortTimeoutMs);
        view->resize(size);
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get()))
            return nullptr;
        return view;
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(res);
        m_frame = decodeLastPicture(makeH264TestStream(QSize(640, 360), 2, kLeft, kRight));
        QVERIFY(m_frame.isValid());
        // A hub of its own, without a receiver, for the status tests; the
        // end-to-end test uses the program's.
        VideoPreviewServer::setStreamReceiverFactory(
            [](const StreamReceiverCallbacks &, void *) { return std::unique_ptr<StreamReceiverLink>(); });
        m_hub = std::make_unique<VideoPreviewServer>();
    }
    void cleanupTestCase() { m_hub.reset(); }

    void statusSequences_data()
    {
        QTest::addColumn<QString>("steps");   // s start, t stop, f frame, w wait past the time-out
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<int>("timeouts");    // ERROR lines
        QTest::newRow("frame in time") << "sfw" << QList<int>{1, 2} << 0;
        QTest::newRow("no frame") << "sw" << QList<int>{1, 0} << 1;
        QTest::newRow("late frame") << "swf" << QList<int>{1, 0, 2} << 1;
        QTest::newRow("restart while waiting") << "ssw" << QList<int>{1, 2, 1, 0} << 1;
        QTest::newRow("stop while waiting") << "stw" << QList<int>{1, 2, 3} << 0;
        QTest::newRow("stop after frame") << "sftw" << QList<int>{1, 2, 3} << 0;
        QTest::newRow("stop when idle") << "t" << QList<int>{3} << 0;
    }
    void statusSequences()
    {
        QFETCH(QString, steps);
        QFETCH(QList<int>, expected);
        QFETCH(int, timeouts);
        auto view = makeView();
        QVERIFY(view);
        CapturedLog log;
        QSignalSpy spy(view.get(), &VideoPreview::VideoLoadingStatus);
        for (QChar step : steps) {
            switch (step.toLatin1()) {
            case 's': view->setActive(true); break;
            case 't': view->setActive(false); break;
            case 'f': renderFromAnotherThread(view->impl(), m_frame); break;
            case 'w': QTest::qWait(kShortTimeoutMs + 200); break;
            }
        }
        QTRY_COMPARE(statuses(spy), expected);
        QCOMPARE(log.count(QStringLiteral("Video Loading Timeout.")), timeouts);
    }

    // The first frame's status 2 crosses to the GUI thread while the time-out
    // may be firing there: whatever the order, no 0 follows a 2 of a start.
    void firstFrameRacingTimeout()
    {
        auto view = makeView();
        QVERIFY(view);
        for (int round = 0; round < 30; ++round) {
            view->impl()->setLoadingTimeoutMs(round % 5);
            QSignalSpy spy(view.get(), &VideoPreview::VideoLoadingStatus);
            view->setActive(true);
            renderFromAnotherThread(view->impl(), m_frame);
            QTest::qWait(10);
            const QList<int> seen = statuses(spy);
            QVERIFY2(seen == (QList<int>{1, 2}) || seen == (QList<int>{1, 0, 2}),
                     qPrintable(QString::number(round)));
            view->setActive(false);
        }
    }

    void frameFromDecoderThreadIsPaintedStretched_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("16:9") << QSize(320, 180);
        QTest::newRow("tall") << QSize(200, 300);
    }
    void frameFromDecoderThreadIsPaintedStretched()
    {
        QFETCH(QSize, size);
        auto view = makeView(size);
        QVERIFY(view);
        QCOMPARE(view->impl()->renderer()->targetSize(), size);
        QSignalSpy painted(view->impl()->renderer(), &VideoRendererWidget::framePainted);
        renderFromAnotherThread(view->impl(), m_frame);
        QVERIFY(painted.wait(5000));
        QCOMPARE(view->impl()->renderer()->image().size(), size);
        QVERIFY(showsColours(*view));
        // An empty frame keeps the picture.
        view->setActive(true);
        QVERIFY(showsColours(*view));
    }

    void cameraSwitch()
    {
        FakeVirtualWebcam webcam;
        webcam.install();
        auto view = makeView();
        QVERIFY(view);
        QVERIFY(view->setCameraRunning(QString(), false));   // already off: nothing changes
        QVERIFY(!view->isCameraRunning());
        QVERIFY(webcam.writes().isEmpty());
        QVERIFY(!view->setCameraRunning(QStringLiteral("127.0.0.1"), true));   // no webcam
        QVERIFY(view->isCameraRunning());
        webcam.addDevice(QStringLiteral("/dev/video2"), QStringLiteral("Ridi Doraror"));
        QVERIFY(view->setCameraRunning(QStringLiteral("127.0.0.1"), true));
        QVERIFY(CameraManager::instance()->isOpen());
        QVERIFY(view->setCameraRunning(QString(), false));
        QVERIFY(!CameraManager::instance()->isOpen());
        QCOMPARE(webcam.writes().size(), 1);   // black on close
    }

    void endToEnd()
    {
        FakeVirtualWebcam webcam;
        webcam.addDevice(QStringLiteral("/dev/video0"), QStringLiteral("Ridi Doraror"));
        webcam.install();
        RidevezReceiverLink *receiver = nullptr;
        VideoPreviewServer::setStreamReceiverFactory(RidevezReceiverLink::factory(receiverConfig(), &receiver));
        VideoPreview view;   // creates the program's hub and its receiver
        QVERIFY(receiver);
        QVERIFY(receiver->controlPort() != 0);
        QVERIFY(receiver->dataPort() != 0);
        view.resize(320, 180);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        VideoPreviewServer *hub = VideoPreviewServer::instance();
        QSignalSpy status(&view, &VideoPreview::VideoLoadingStatus);

        // A viewer starts viewing the receiver at 127.0.0.1, and the camera runs.
        hub->allowViewerSource(QStringLiteral("127.0.0.1"), true);
        view.setActive(true);
        QVERIFY(view.setCameraRunning(QStringLiteral("127.0.0.1"), true));
        const int blackOnOpen = webcam.writes().size();

        // A pusher from another address is turned away by the receiver
        // itself, on both servers, and reaches neither.
        {
            QTest::ignoreMessage(QtWarningMsg, "control server refused a sender it was not told to accept: 127.0.0.2");
            QTest::ignoreMessage(QtWarningMsg, "data server refused a sender it was not told to accept: 127.0.0.2");
            StreamPusher stranger(QStringLiteral("127.0.0.2"));
            QVERIFY(stranger.connectControl(receiver->controlPort()));
            QCOMPARE(stranger.setupVideo(), -1);
            QVERIFY(stranger.controlClosed());
            QVERIFY(stranger.connectData(receiver->dataPort()));
            pushStream(stranger, makeH264TestStream(QSize(640, 360), 8, kLeft, kRight), 256, 257);
            QVERIFY(stranger.dataClosed());
            QCOMPARE(view.impl()->renderer()->framesReceived(), 0);
            QCOMPARE(webcam.writes().size(), blackOnOpen);
        }

        StreamPusher pusher;
        QVERIFY(pusher.connectControl(receiver->controlPort()));
        const int dataPort = pusher.setupVideo();
        QCOMPARE(dataPort, int(receiver->dataPort()));
        QVERIFY(pusher.connectData(quint16(dataPort)));
        QVERIFY(pushStream(pusher, makeH264TestStream(QSize(640, 360), 8, kLeft, kRight), 256, 257));
        QTRY_COMPARE(view.impl()->renderer()->framesPainted() >= 1, true);
        QTRY_VERIFY(showsColours(view));
        QTRY_COMPARE(statuses(status), (QList<int>{1, 2}));

        // Camera streams, landscape then portrait: 1280 x 720 I420 in the right layout.
        webcam.clearWrites();
        QVERIFY(pushStream(pusher, makeH264TestStream(QSize(1280, 720), 3, kLeft, kRight), 512, 513));
        QTRY_COMPARE(webcam.writes().size(), 3);
        QByteArray frame = webcam.writes().constLast().bytes;
        QCOMPARE(frame.size(), 1382400);
        QVERIFY(uchar(frame.at(360 * 1280 + 2)) > 40);   // picture to the left edge
        webcam.clearWrites();
        QVERIFY(pushStream(pusher, makeH264TestStream(QSize(720, 1280), 3, kLeft, kRight), 512, 513));
        QTRY_COMPARE(webcam.writes().size(), 3);
        frame = webcam.writes().constLast().bytes;
        QCOMPARE(int(uchar(frame.at(360 * 1280 + 400))), 0);   // black bar
        QVERIFY(uchar(frame.at(360 * 1280 + 500)) > 40);       // picture
        QCOMPARE(int(uchar(frame.at(921600 + 180 * 640 + 100))), 128);

        // The receiver ends the stream with a TEARDOWN of type 119.
        QVERIFY(pusher.teardown(119).contains("Connection: close\r\n"));
        QTRY_COMPARE(statuses(status), (QList<int>{1, 2, 4}));
        QVERIFY(view.setCameraRunning(QString(), false));
        hub->allowViewerSource(QStringLiteral("127.0.0.1"), false);
    }
};

QTEST_MAIN(tst_VideoPreview)
#include "tst_VideoPreview.moc"
