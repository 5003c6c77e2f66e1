// The camera feed: fitting pictures into the webcam's 1280 x 720 I420 frame,
// and the no-picture watchdog on an injected clock.
#include "preview/CameraH264Thread.h"
#include "preview/I420Buffer.h"
#include "preview/PayloadType.h"
#include "tests/support/H264TestStream.h"

#include <QtTest>

#include <atomic>
#include <vector>

namespace {

// Exercises the picture path in three stages: plane arithmetic on hand-made bytes, a decoded test
// stream fitted into the webcam frame, and a running feed that receives packets. The first two
// read the output through webcamPlanes and compare single bytes at chosen columns. The third
// replaces the feed's clock and frame sink, so time moves when the test adds to a counter and
// pictures are counted as they arrive. Its steps build on each other: the totals of pictures and
// restart requests carry over from one phase to the next.
const QColor kLeft(230, 30, 30);
const QColor kRight(20, 200, 40);

// Pointers into a buffer owned by the caller, usable as long as that vector lives and is not
// resized.
struct Planes {
    const uint8_t *y, *u, *v;
};

Planes webcamPlanes(const std::vector<uint8_t> &buffer)
{
    // Y takes 1280 x 720 = 921600 bytes, then U and V take 640 x 360 = 230400 each. V therefore
    // starts at 1152000 and the frame ends at 1382400.
    return {buffer.data(), buffer.data() + 921600, buffer.data() + 1152000};
}

// Y of a BT.601 limited-range colour.
int lumaOf(QColor c)
{
    // The left colour gives 16 + 59.11 + 15.12 + 2.94, rounded to 93, and the right one gives 126.
    // The gap of 33 keeps the two apart under the tolerance of 6 used below.
    return qRound(16 + 0.257 * c.red() + 0.504 * c.green() + 0.098 * c.blue());
}

} // namespace

class tst_CameraH264Thread : public QObject
{
    Q_OBJECT
private slots:
    // Registers the compiled-in resources, without which the ":/res" path of the stand-by picture
    // may not resolve.
    void initTestCase() { Q_INIT_RESOURCE(res); }

    void pillarboxCentresPortrait()
    {
        const int w = 405, h = 720;
        std::vector<uint8_t> src(static_cast<size_t>(i420::frameBytes(w, h)));
        // Each plane gets its own value, so a mixed-up plane or a wrong offset shows. The odd
        // width makes a chroma row 405 / 2 = 202 bytes, and each chroma plane 202 x 360.
        std::fill(src.begin(), src.begin() + w * h, 200);
        std::fill(src.begin() + w * h, src.begin() + w * h + (w / 2) * (h / 2), 50);
        std::fill(src.begin() + w * h + (w / 2) * (h / 2), src.end(), 60);
        std::vector<uint8_t> out(i420::kWebcamBufferBytes, 0xee);
        fillBlackI420(out.data(), 1280, 720);
        pillarboxI420(src.data(), w, h, out.data(), 1280, 720);
        const Planes p = webcamPlanes(out);
        // (1280 - 405) / 2 rounds down to 437, so the picture fills columns 437 to 841 and the
        // right bar is one column wider. The first and last rows also catch a stride that drifts.
        for (int row : {0, 719}) {
            QCOMPARE(int(p.y[row * 1280 + 436]), 0);
            QCOMPARE(int(p.y[row * 1280 + 437]), 200);
            QCOMPARE(int(p.y[row * 1280 + 437 + 404]), 200);
            QCOMPARE(int(p.y[row * 1280 + 437 + 405]), 0);
        }
        for (int row : {0, 359}) {
            // The chroma offset comes from its own widths: (640 - 202) / 2 = 219. Halving the luma
            // offset 437 would give 218, one column off.
            for (const auto &[plane, value] : {std::pair{p.u, 50}, std::pair{p.v, 60}}) {
                QCOMPARE(int(plane[row * 640 + 218]), 128);
                QCOMPARE(int(plane[row * 640 + 219]), value);
                QCOMPARE(int(plane[row * 640 + 219 + 201]), value);
                QCOMPARE(int(plane[row * 640 + 219 + 202]), 128);
            }
        }
        QCOMPARE(int(out[1382400]), 0xee);   // nothing beyond the frame
    }

    void fitToWebcam_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<int>("barWidth");   // luma columns of black on each side
        // Scaled to height 720 the width is 720 x 720 / 1280 = 405, which leaves the 437-column
        // bar of the previous test.
        QTest::newRow("portrait 720x1280") << QSize(720, 1280) << 437;
        QTest::newRow("1080p") << QSize(1920, 1080) << 0;
        QTest::newRow("4:3 stretched") << QSize(1024, 768) << 0;
        QTest::newRow("square stretched") << QSize(480, 480) << 0;
    }
    void fitToWebcam()
    {
        QFETCH(QSize, source);
        QFETCH(int, barWidth);
        const VideoFrame frame = decodeLastPicture(makeH264TestStream(source, 2, kLeft, kRight));
        QVERIFY(frame.isValid());
        FrameConverter converter;
        // The output starts at 0xee, which is neither black nor neutral chroma, so bytes left
        // unwritten fail the checks on the bars.
        std::vector<uint8_t> work(i420::kWebcamBufferBytes), out(i420::kWebcamBufferBytes, 0xee);
        QVERIFY(CameraH264Thread::fitToWebcam(converter, frame, work.data(), out.data()));
        const Planes p = webcamPlanes(out);
        const int row = 360 * 1280;
        // For the portrait row this is 406, one more than the real 405, because the bars differ by
        // a column. The sample points below stay clear of the edges, so it does not matter.
        const int picture = 1280 - 2 * barWidth;
        if (barWidth > 0) {
            QCOMPARE(int(p.y[row + barWidth - 1]), 0);
            QCOMPARE(int(p.y[row + 1280 - barWidth + 1]), 0);
            QCOMPARE(int(p.u[180 * 640 + 10]), 128);
        }
        // Left colour in the first quarter of the picture, right in the last.
        QVERIFY(qAbs(int(p.y[row + barWidth + picture / 4]) - lumaOf(kLeft)) <= 6);
        QVERIFY(qAbs(int(p.y[row + barWidth + 3 * picture / 4]) - lumaOf(kRight)) <= 6);
        // Stretched: the picture reaches both edges.
        if (barWidth == 0) {
            QVERIFY(qAbs(int(p.y[row + 2]) - lumaOf(kLeft)) <= 6);
            QVERIFY(qAbs(int(p.y[row + 1277]) - lumaOf(kRight)) <= 6);
        }
    }

    void watchdogShowsStandByAndAsksForRestart()
    {
        // Atomic because the feed may read the clock on its own thread while the test moves it. It
        // is declared before the feed, as are the mutex and the list, so all three outlive the
        // callbacks that refer to them.
        std::atomic<qint64> now{100000};
        QMutex sinkMutex;
        QVector<QByteArray> pushed;
        CameraH264Thread feed;
        feed.setClock([&now] { return now.load(); });
        feed.setFrameSink([&](const unsigned char *buffer, int stride, int width, int height, bool i420) {
            QMutexLocker lock(&sinkMutex);
            // Pictures of another shape are not counted, so a wrong geometry makes the totals
            // below fail. The bytes are copied because the buffer belongs to the caller of the
            // sink.
            if (stride == 3840 && width == 1280 && height == 720 && i420)
                pushed << QByteArray(reinterpret_cast<const char *>(buffer), 1382400);
            return 0;
        });
        QSignalSpy restart(&feed, &CameraH264Thread::signal_request_byom);
        feed.startFeed();
        auto pushedCount = [&] {
            QMutexLocker lock(&sinkMutex);
            return pushed.size();
        };

        // Without a zero byte there is no start code in it, so it counts as traffic but yields no
        // picture.
        const QByteArray junk(200, '\x55');
        const auto *junkBytes = reinterpret_cast<const uint8_t *>(junk.constData());
        // No traffic: the watchdog does not run however long it waits.
        now += 20000;
        QTest::qWait(50);
        QCOMPARE(restart.count(), 0);

        // Traffic without pictures for 15 s: stand-by picture and one request.
        feed.pushPacket(junkBytes, junk.size(), payloadtype::kCameraFrame);
        QTRY_COMPARE(restart.count(), 1);
        // Read without waiting, so the stand-by picture has to reach the sink before the request
        // is signalled.
        QCOMPARE(pushedCount(), 1);
        QImage standBy(QStringLiteral(":/res/res/no_camera.png"));
        QVERIFY(!standBy.isNull());
        feed.pushPacket(junkBytes, junk.size(), payloadtype::kCameraFrame);
        // The clock goes from 120000 to 135000. A second request at exactly 15000 shows that the
        // limit is inclusive and that the count starts anew after a request.
        now += 15000;
        feed.pushPacket(junkBytes, junk.size(), payloadtype::kCameraFrame);
        QTRY_COMPARE(restart.count(), 2);

        // Once a picture came after a restart the watchdog stays quiet.
        feed.restartClock();
        const H264TestStream stream = makeH264TestStream(QSize(320, 180), 3, kLeft, kRight);
        // The configuration goes ahead of the frames, which need its parameters to decode.
        feed.pushPacket(reinterpret_cast<const uint8_t *>(stream.header.constData()), stream.header.size(),
                        payloadtype::kCameraConfig);
        for (const QByteArray &au : stream.frames)
            feed.pushPacket(reinterpret_cast<const uint8_t *>(au.constData()), au.size(), payloadtype::kCameraFrame);
        // Two stand-by pictures plus the three decoded ones make 5.
        QTRY_COMPARE(pushedCount(), 2 + stream.frames.size());
        // The gap is longer than the limit, yet the two repeated frames arrive as pictures 6 and
        // 7. The request count is read after that wait, when both packets have been handled.
        now += 16000;
        feed.pushPacket(reinterpret_cast<const uint8_t *>(stream.frames.last().constData()),
                        stream.frames.last().size(), payloadtype::kCameraFrame);
        feed.pushPacket(reinterpret_cast<const uint8_t *>(stream.frames.last().constData()),
                        stream.frames.last().size(), payloadtype::kCameraFrame);
        QTRY_COMPARE(pushedCount(), 4 + stream.frames.size());
        QCOMPARE(restart.count(), 2);
        feed.stop();
    }
};

QTEST_MAIN(tst_CameraH264Thread)
#include "tst_CameraH264Thread.moc"
