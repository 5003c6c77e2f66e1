// The decoder wrapper and the frame conversions, judged on streams of known
// colours made by the project's encoder.
#include "preview/FrameConverter.h"
#include "preview/H264Decoder.h"
#include "preview/I420Buffer.h"
#include "tests/support/H264TestStream.h"

#include <QtTest>

#include <vector>

namespace {

// Encodes two-coloured pictures, decodes them and compares pixels well inside each half with the
// colour that went in. Exact equality is out of reach after lossy coding and colour conversion, so
// the checks allow a small distance. Most tests go through decodeAll, which feeds the header and
// then each frame to a decoder the test has opened. The decoded frame is then handed to the
// converter for RGB or planar output.
const QColor kLeft(200, 40, 40);
const QColor kRight(30, 60, 220);

// Decodes the stream and returns its last picture.
VideoFrame decodeAll(H264Decoder &decoder, const H264TestStream &stream)
{
    // The result is ignored because parameters alone give no picture. A decoder opened without
    // them learns them here, and one that already has them gets them a second time.
    decoder.decode(Packet(reinterpret_cast<const uint8_t *>(stream.header.constData()),
                          stream.header.size(), 256));
    VideoFrame last;
    for (const QByteArray &au : stream.frames) {
        // A frame is taken only when decode reports one, so the result stays invalid if no picture
        // came out.
        if (decoder.decode(reinterpret_cast<const uint8_t *>(au.constData()), au.size()))
            last = decoder.frame();
    }
    return last;
}

// YUV (BT.601 limited) of a colour, as the encoder converts.
QColor yuvToRgb(int y, int u, int v)
{
    // The inverse of the limited-range conversion. The left colour is about (91, 104, 198) in YUV,
    // so c = 75, d = -24 and e = 70, which gives (199, 40, 39) against the original (200, 40, 40).
    // Adding 0.5 rounds before the cut to int, and the bounds catch results that coding errors
    // push outside 0 to 255.
    const double c = y - 16, d = u - 128, e = v - 128;
    return QColor(qBound(0, int(1.164 * c + 1.596 * e + 0.5), 255),
                  qBound(0, int(1.164 * c - 0.392 * d - 0.813 * e + 0.5), 255),
                  qBound(0, int(1.164 * c + 2.017 * d + 0.5), 255));
}

} // namespace

class tst_H264Decoder : public QObject
{
    Q_OBJECT
private slots:
    void decodeNeedsSuccessfulOpen()
    {
        H264Decoder decoder;
        const QByteArray junk(64, '\x17');
        QVERIFY(!decoder.decode(reinterpret_cast<const uint8_t *>(junk.constData()), junk.size()));
        QVERIFY(!decoder.frame().isValid());
        // A null pointer with a length and an empty packet have to be turned down as well, not
        // read.
        QVERIFY(!decoder.decode(nullptr, 10));
        QVERIFY(!decoder.decode(Packet()));
    }

    void openWithoutConfigurationDecodesInBandParameters()
    {
        const H264TestStream stream = makeH264TestStream(QSize(320, 240), 3, kLeft, kRight);
        QVERIFY(!stream.frames.isEmpty());
        H264Decoder decoder;
        // No configuration is a valid way to open: the parameters then arrive as the first packet
        // of the stream.
        QVERIFY(decoder.open(nullptr, 0));
        QVERIFY(decoder.isOpen());
        const VideoFrame frame = decodeAll(decoder, stream);
        QVERIFY(frame.isValid());
        QCOMPARE(QSize(frame.width(), frame.height()), stream.size);
    }

    void sizesAndColoursSurviveDecodeAndConversion_data()
    {
        // Held as int, which the test data can store without registering the enum, and cast back
        // when the converter is made.
        QTest::addColumn<int>("backend");
        QTest::addColumn<QSize>("target");
        QTest::newRow("libyuv same size") << int(FrameConverter::Backend::LibYuv) << QSize(640, 360);
        // Both sides are odd, so chroma at half size does not divide evenly.
        QTest::newRow("libyuv scaled") << int(FrameConverter::Backend::LibYuv) << QSize(301, 173);
        QTest::newRow("libswscale scaled") << int(FrameConverter::Backend::SwScale) << QSize(300, 170);
    }
    void sizesAndColoursSurviveDecodeAndConversion()
    {
        QFETCH(int, backend);
        QFETCH(QSize, target);
        const H264TestStream stream = makeH264TestStream(QSize(640, 360), 4, kLeft, kRight);
        H264Decoder decoder;
        QVERIFY(decoder.open(reinterpret_cast<const uint8_t *>(stream.header.constData()),
                             stream.header.size()));
        const VideoFrame frame = decodeAll(decoder, stream);
        QVERIFY(frame.isValid());
        QCOMPARE(frame.width(), 640);
        QCOMPARE(frame.height(), 360);

        FrameConverter converter(static_cast<FrameConverter::Backend>(backend));
        const QImage image = converter.toRgb32(frame, target);
        QCOMPARE(image.size(), target);
        QCOMPARE(image.format(), QImage::Format_RGB32);
        // The colours meet in the middle, so a quarter and three quarters of the width are far
        // from the blurred edge. At width 301 these are columns 75 and 225, with the edge near
        // 150.
        QVERIFY2(colourDistance(image.pixelColor(target.width() / 4, target.height() / 2), kLeft) <= 12,
                 qPrintable(image.pixelColor(target.width() / 4, target.height() / 2).name()));
        QVERIFY(colourDistance(image.pixelColor(target.width() * 3 / 4, target.height() / 2), kRight) <= 12);

        // Packed I420, odd width: chroma rows of W/2 bytes.
        const int w = 405, h = 720;
        // The 16 extra bytes keep their 0xee unless the converter writes beyond the packed frame.
        std::vector<uint8_t> i420(static_cast<size_t>(i420::frameBytes(w, h)) + 16, 0xee);
        QVERIFY(converter.toI420(frame, w, h, i420.data()));
        QCOMPARE(int(i420[static_cast<size_t>(i420::frameBytes(w, h))]), 0xee);   // nothing past the end
        // With 405 x 720 the U plane starts at 291600 and V follows 202 x 360 = 72720 bytes later,
        // at 364320. Rounding the chroma width up to 203 would shift every row.
        const uint8_t *u = i420.data() + w * h;
        const uint8_t *v = u + (w / 2) * (h / 2);
        // Chroma row 180 belongs to luma row 360, and the columns match the same way: luma 101
        // goes with chroma 50, and luma 303 with chroma 151.
        const int row = h / 4;
        const QColor left = yuvToRgb(i420[static_cast<size_t>(h / 2 * w + w / 4)], u[row * (w / 2) + w / 8],
                                     v[row * (w / 2) + w / 8]);
        const QColor right = yuvToRgb(i420[static_cast<size_t>(h / 2 * w + 3 * w / 4)],
                                      u[row * (w / 2) + 3 * w / 8], v[row * (w / 2) + 3 * w / 8]);
        QVERIFY2(colourDistance(left, kLeft) <= 14, qPrintable(left.name()));
        QVERIFY2(colourDistance(right, kRight) <= 14, qPrintable(right.name()));
    }

    // The converter writes its pictures into buffers it takes in turn: a
    // picture still held elsewhere (the widget's) is never written over, one
    // nobody holds is written again instead of a new one being made.
    void convertedPicturesStayAsHandedOut()
    {
        const QSize size(320, 180);
        H264Decoder first;
        const H264TestStream a = makeH264TestStream(size, 2, kLeft, kRight);
        QVERIFY(first.open(reinterpret_cast<const uint8_t *>(a.header.constData()), a.header.size()));
        const VideoFrame frameA = decodeAll(first, a);
        H264Decoder second;
        // The same colours with the sides swapped, so one pixel on the left tells which of the two
        // frames a picture was made from.
        const H264TestStream b = makeH264TestStream(size, 2, kRight, kLeft);
        QVERIFY(second.open(reinterpret_cast<const uint8_t *>(b.header.constData()), b.header.size()));
        const VideoFrame frameB = decodeAll(second, b);
        QVERIFY(frameA.isValid() && frameB.isValid());

        FrameConverter converter;
        // This image stays alive to the end of the test and so keeps its buffer in use.
        const QImage held = converter.toRgb32(frameA, size);
        const QPoint left(size.width() / 4, size.height() / 2);
        QVERIFY(colourDistance(held.pixelColor(left), kLeft) <= 12);
        const uchar *reused = nullptr;
        // Each picture is released at the end of its turn, which leaves its buffer free for a
        // later one.
        for (int i = 0; i < 6; ++i) {
            const QImage next = converter.toRgb32(frameB, size);
            QVERIFY(colourDistance(next.pixelColor(left), kRight) <= 12);
            // constBits matters here: bits() on a shared image would make a deep copy and change
            // the address being compared.
            QVERIFY(next.constBits() != held.constBits());
            // Kept as an address to compare with, not to read from, since the picture behind it is
            // gone after this turn.
            if (i == 4)
                reused = next.constBits();
        }
        QVERIFY2(colourDistance(held.pixelColor(left), kLeft) <= 12, qPrintable(held.pixelColor(left).name()));
        // Nothing holds the later pictures: their buffers come round again.
        bool again = false;
        // One match within three conversions is enough, so the test does not fix which free buffer
        // is taken next.
        for (int i = 0; i < 3; ++i)
            again = again || converter.toRgb32(frameB, size).constBits() == reused;
        QVERIFY(again);
    }

    void reopenKeepsDecoding()
    {
        const H264TestStream stream = makeH264TestStream(QSize(320, 180), 2, kLeft, kRight);
        H264Decoder decoder;
        const auto *header = reinterpret_cast<const uint8_t *>(stream.header.constData());
        QVERIFY(decoder.open(header, stream.header.size()));
        // Opening again without a close in between is allowed, and the decoder must still work
        // afterwards.
        QVERIFY(decoder.open(header, stream.header.size()));
        QCOMPARE(decoder.openCount(), 2);
        QVERIFY(decodeAll(decoder, stream).isValid());
        decoder.close();
        QVERIFY(!decoder.isOpen());
        // The frame itself is good, so the refusal comes from the closed state.
        QVERIFY(!decoder.decode(reinterpret_cast<const uint8_t *>(stream.frames[0].constData()),
                                stream.frames[0].size()));
    }
};

QTEST_GUILESS_MAIN(tst_H264Decoder)
#include "tst_H264Decoder.moc"
