// Encodes synthetic BGRA frames and judges the result with libavcodec's own
// H.264 decoder: stream structure, picture size, key frames and colours.
#include "encoder/core/FFEncoder.h"
#include "tests/support/CapturedLog.h"

#include <QtTest>

#include <memory>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace {

// NAL unit types of an Annex B stream, in order.
QList<int> nalTypes(const unsigned char *data, int length)
{
    // Walks the stream byte by byte and keeps one number per NAL unit, so the tests can check
    // order and presence without a real parser.
    QList<int> types;
    for (int i = 0; i + 3 < length; ++i) {
        // The loop bound leaves room for data[i + 3], the NAL header byte, so a start code cut off
        // at the end is not counted. A four-byte start code 00 00 00 01 fails at its first zero
        // and matches one byte later, so both lengths count once.
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            // The low five bits of the header byte are the type: 0x67 gives 7 (sequence parameter
            // set), 0x68 gives 8 (picture parameter set), 0x65 gives 5 (slice of an IDR picture).
            types << (data[i + 3] & 0x1f);
            // Together with the loop's own step this passes the start code and the header byte.
            // Payload cannot imitate a start code, since H.264 breaks up such runs with an
            // emulation prevention byte.
            i += 3;
        }
    }
    return types;
}

bool startsWithStartCode(const unsigned char *data, int length)
{
    // Accepts the three-byte and the four-byte form. The length test has to come first because
    // data[3] may be read.
    return length >= 4 && data[0] == 0 && data[1] == 0
        && (data[2] == 1 || (data[2] == 0 && data[3] == 1));
}

// A frame with a solid background and a block that moves with the frame number.
std::vector<unsigned char> makeFrame(int width, int height, int number, unsigned char b,
                                     unsigned char g, unsigned char r)
{
    // Rows are packed without padding, so the stride is width * 4. Casting the first factor makes
    // the whole product size_t instead of int.
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = b;
        pixels[i + 1] = g;
        pixels[i + 2] = r;
        pixels[i + 3] = 255;
    }
    // An eighth of the shorter side, at least 4 pixels: 1920x1080 gives 135, 320x240 gives 30.
    const int block = qMax(4, qMin(width, height) / 8);
    // The block steps 13 pixels right and 7 down per frame and wraps before it would leave the
    // picture. qMax keeps the divisor above zero when the block is as wide as the frame.
    const int x0 = (number * 13) % qMax(1, width - block);
    const int y0 = (number * 7) % qMax(1, height - block);
    for (int y = y0; y < y0 + block && y < height; ++y) {
        for (int x = x0; x < x0 + block && x < width; ++x) {
            unsigned char *p = &pixels[(static_cast<size_t>(y) * width + x) * 4];
            // The block has the inverse of the background, so a probe that lands on it reads a
            // clearly different colour.
            p[0] = static_cast<unsigned char>(255 - b);
            p[1] = static_cast<unsigned char>(255 - g);
            p[2] = static_cast<unsigned char>(255 - r);
        }
    }
    return pixels;
}

// These deleters let unique_ptr own libav objects. The free functions take the address of a
// pointer and null it, which here only touches the local parameter.
struct CodecContextDeleter
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct FrameDeleter
{
    void operator()(AVFrame *f) const { av_frame_free(&f); }
};
struct PacketDeleter
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};

// libavcodec's H.264 decoder, strict about errors, configured with the
// encoder's header the way a receiver takes the codec-configuration payload.
class Decoder
{
public:
    // On a missing decoder, an empty header or a failed open, m_context stays or becomes null.
    // Check isOpen() before feeding, as feed() and flush() use the context unchecked.
    Decoder(const unsigned char *header, int headerLength)
    {
        const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
        if (!codec || headerLength <= 0)
            return;
        m_context.reset(avcodec_alloc_context3(codec));
        // The context owns extradata and frees it with av_free, so it must come from libav's
        // allocator. The zeroed padding is required because bitstream readers may read past the
        // end.
        m_context->extradata = static_cast<uint8_t *>(
            av_mallocz(static_cast<size_t>(headerLength) + AV_INPUT_BUFFER_PADDING_SIZE));
        memcpy(m_context->extradata, header, static_cast<size_t>(headerLength));
        m_context->extradata_size = headerLength;
        // Makes the decoder return an error for damaged data, which feed() reports as false, where
        // it would otherwise try to conceal the damage.
        m_context->err_recognition = AV_EF_EXPLODE | AV_EF_BITSTREAM | AV_EF_CRCCHECK;
        // Frame threading would hold pictures back by some packets; one thread keeps output in
        // step with input.
        m_context->thread_count = 1;
        if (avcodec_open2(m_context.get(), codec, nullptr) < 0)
            m_context.reset();
        m_frame.reset(av_frame_alloc());
        m_packet.reset(av_packet_alloc());
    }
    bool isOpen() const { return m_context != nullptr; }

    // Feeds one chunk of Annex B data; false on any decoder error.
    bool feed(const unsigned char *data, int length)
    {
        // av_new_packet allocates the input padding too, which the encoder's raw output buffer
        // does not promise.
        if (av_new_packet(m_packet.get(), length) < 0)
            return false;
        memcpy(m_packet->data, data, static_cast<size_t>(length));
        const int sent = avcodec_send_packet(m_context.get(), m_packet.get());
        // The decoder keeps its own reference to the data, so the packet can be emptied at once
        // and reused for the next chunk.
        av_packet_unref(m_packet.get());
        return sent >= 0 && drain();
    }
    // A null packet starts draining: held-back pictures come out until AVERROR_EOF. The decoder
    // takes no further packets after that, so this is the last call.
    bool flush() { return avcodec_send_packet(m_context.get(), nullptr) >= 0 && drain(); }

    int frames = 0;
    // Counts pictures that were delivered but flagged as damaged; feed() alone would not show
    // those.
    int errors = 0;
    QSize size;
    int keyFrames = 0;
    // Planes of the last decoded picture at (x, y).
    int y = -1, u = -1, v = -1;
    // In coordinates of the decoded picture, so after any scaling. Set it before feeding, because
    // drain() samples it as each picture arrives.
    QPoint probe;

private:
    // Takes out every picture that is ready, which also leaves room for the next
    // avcodec_send_packet. Needing more input and end of stream both count as success; other
    // negative codes are failures.
    bool drain()
    {
        for (;;) {
            const int ret = avcodec_receive_frame(m_context.get(), m_frame.get());
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
                return true;
            if (ret < 0)
                return false;
            ++frames;
            if (m_frame->decode_error_flags)
                ++errors;
            if (m_frame->key_frame)
                ++keyFrames;
            size = QSize(m_frame->width, m_frame->height);
            const int px = probe.x(), py = probe.y();
            y = m_frame->data[0][py * m_frame->linesize[0] + px];
            // Chroma has half the resolution in both directions (4:2:0), so probe (2, 2) reads the
            // chroma sample at (1, 1). Each row offset uses that plane's own linesize, which may
            // exceed its width.
            u = m_frame->data[1][(py / 2) * m_frame->linesize[1] + px / 2];
            v = m_frame->data[2][(py / 2) * m_frame->linesize[2] + px / 2];
            av_frame_unref(m_frame.get());
        }
    }

    std::unique_ptr<AVCodecContext, CodecContextDeleter> m_context;
    std::unique_ptr<AVFrame, FrameDeleter> m_frame;
    std::unique_ptr<AVPacket, PacketDeleter> m_packet;
};

// Whether the decoded probe is the colour given, in limited-range BT.601.
bool decodedColourMatches(const Decoder &decoder, int b, int g, int r, QString *detail)
{
    // Example: B 40, G 120, R 200 gives Y 132, U 81, V 169. Limited range puts black at Y 16 and
    // white at Y 235, with neutral chroma at 128.
    const double y = 16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255.0;
    const double u = 128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255.0;
    const double v = 128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255.0;
    *detail = QStringLiteral("BGR %1,%2,%3: YUV %4,%5,%6 want %7,%8,%9")
                  .arg(b).arg(g).arg(r)
                  .arg(decoder.y).arg(decoder.u).arg(decoder.v)
                  .arg(y, 0, 'f', 0).arg(u, 0, 'f', 0).arg(v, 0, 'f', 0);
    // Six steps each way leave room for rounding and lossy coding. The detail text is filled in on
    // success as well, so callers can pass it straight to QVERIFY2.
    return qAbs(decoder.y - y) <= 6 && qAbs(decoder.u - u) <= 6 && qAbs(decoder.v - v) <= 6;
}

bool hasLibx264()
{
    return avcodec_find_encoder_by_name("libx264") != nullptr;
}

} // namespace

class tst_FFEncoder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void forcedKeyFrameIsIdr();
    void colourOrder();
    void initFailure_data();
    void initFailure();
    void reinitAfterClose();
    void oversizedFrameDropped();

private:
    // Shared by the tests and overwritten by each Encode call. Encode is given no buffer size, so
    // the buffer must have the full kOutputCapacity.
    std::vector<unsigned char> m_output = std::vector<unsigned char>(IScreenEncoder::kOutputCapacity);
};

void tst_FFEncoder::initTestCase()
{
    // A skip in initTestCase skips the whole class, not just this function.
    if (!hasLibx264())
        QSKIP("libavcodec was built without libx264");
}

void tst_FFEncoder::roundTrip_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("encoded");

    QTest::newRow("1080p as is") << QSize(1920, 1080) << QSize(1920, 1080) << QSize(1920, 1080);
    QTest::newRow("1440p into 1080p") << QSize(2560, 1440) << QSize(1920, 1080) << QSize(1920, 1080);
    // Height is the tighter limit: 1080 / 1200 = 0.9, and 1920 * 0.9 = 1728, so the aspect ratio
    // is kept.
    QTest::newRow("16:10 into 1080p") << QSize(1920, 1200) << QSize(1920, 1080) << QSize(1728, 1080);
    // A source that fits the box is not enlarged, only rounded up to even sides, as 4:2:0 chroma
    // needs: 767 becomes 768.
    QTest::newRow("odd height") << QSize(1366, 767) << QSize(1920, 1080) << QSize(1366, 768);
    // The box is turned to match a portrait source: 1080x1920 fits 720x1280 at two thirds.
    // Unturned, the height would have been limited to 720.
    QTest::newRow("portrait into 720p") << QSize(1080, 1920) << QSize(1280, 720) << QSize(720, 1280);
    QTest::newRow("odd width, small") << QSize(333, 200) << QSize(1920, 1080) << QSize(334, 200);
}

void tst_FFEncoder::roundTrip()
{
    QFETCH(QSize, source);
    QFETCH(QSize, box);
    QFETCH(QSize, encoded);

    FFEncoder encoder;
    QCOMPARE(encoder.Init(source.width(), source.height(), 0, 30, 0, box.width(), box.height()), 0);
    QCOMPARE(encoder.srcWidth(), source.width());
    QCOMPARE(encoder.srcHeight(), source.height());
    QCOMPARE(QSize(encoder.encWidth(), encoder.encHeight()), encoded);

    unsigned char header[1024];
    int headerLength = 0;
    QCOMPARE(encoder.GetHeader(header, &headerLength), 0);
    // Two four-byte start codes alone take 8 bytes, so a header with any content is longer.
    QVERIFY(headerLength > 8);
    QVERIFY(header[0] == 0 && header[1] == 0 && header[2] == 0 && header[3] == 1);
    QCOMPARE(nalTypes(header, headerLength), (QList<int>{7, 8}));

    Decoder decoder(header, headerLength);
    QVERIFY(decoder.isOpen());
    // Frame 0 has its block at the origin and does cover this point. Only the last picture is
    // compared, and by frame 5 the block starts at (65, 35) in the source.
    decoder.probe = QPoint(2, 2);  // away from the moving block

    const int frameCount = 6;
    for (int i = 0; i < frameCount; ++i) {
        const std::vector<unsigned char> pixels =
            makeFrame(source.width(), source.height(), i, 40, 120, 200);
        int length = 0;
        QCOMPARE(encoder.Encode(pixels.data(), m_output.data(), &length, false), 0);
        // zerolatency: every frame gives its access unit at once.
        QVERIFY2(length > 0, qPrintable(QStringLiteral("frame %1 gave nothing").arg(i)));
        QVERIFY(startsWithStartCode(m_output.data(), length));
        const QList<int> types = nalTypes(m_output.data(), length);
        // The first access unit is an IDR picture by the encoder's own rule, later ones are not.
        QCOMPARE(types.contains(5), i == 0);
        QVERIFY2(decoder.feed(m_output.data(), length),
                 qPrintable(QStringLiteral("decoder refused frame %1").arg(i)));
    }
    QVERIFY(decoder.flush());
    QCOMPARE(decoder.frames, frameCount);
    QCOMPARE(decoder.errors, 0);
    // H.264 codes whole 16-pixel macroblocks, so 1080 lines are stored as 1088 and cropped. The
    // decoder reports the cropped size, which makes this a check of the cropping data as well.
    QCOMPARE(decoder.size, encoded);
    // The background survives conversion and scaling.
    QString detail;
    QVERIFY2(decodedColourMatches(decoder, 40, 120, 200, &detail), qPrintable(detail));
    QCOMPARE(encoder.Close(), 0);
}

// Looks at both sides: the stream must carry NAL type 5 at frames 0 and 5 only, and the decoder
// must count the same two key frames.
void tst_FFEncoder::forcedKeyFrameIsIdr()
{
    FFEncoder encoder;
    QCOMPARE(encoder.Init(640, 360, 0, 20, 0, 1920, 1080), 0);
    unsigned char header[1024];
    int headerLength = 0;
    encoder.GetHeader(header, &headerLength);
    Decoder decoder(header, headerLength);
    QVERIFY(decoder.isOpen());

    for (int i = 0; i < 8; ++i) {
        const std::vector<unsigned char> pixels = makeFrame(640, 360, i, 10, 200, 90);
        const bool force = (i == 5);
        int length = 0;
        QCOMPARE(encoder.Encode(pixels.data(), m_output.data(), &length, force), 0);
        QVERIFY(length > 0);
        const QList<int> types = nalTypes(m_output.data(), length);
        QVERIFY2(types.contains(5) == (i == 0 || force),
                 qPrintable(QStringLiteral("frame %1: NAL types %2")
                                .arg(i)
                                .arg(QString::number(types.value(0)))));
        QVERIFY(decoder.feed(m_output.data(), length));
    }
    QVERIFY(decoder.flush());
    QCOMPARE(decoder.frames, 8);
    QCOMPARE(decoder.keyFrames, 2);
}

// A solid colour must come back as that colour: a swapped red and blue would
// show up here, not in a size check.
void tst_FFEncoder::colourOrder()
{
    struct Colour { unsigned char b, g, r; };
    // Red and blue trade places between the first two rows. For the first, U is about 97 and V
    // about 208; with the channels swapped they would be about 209 and 111, far outside the
    // tolerance.
    const Colour colours[] = {{30, 40, 220}, {220, 40, 30}, {40, 200, 60}};
    for (const Colour &c : colours) {
        FFEncoder encoder;
        QCOMPARE(encoder.Init(320, 240, 1, 20, 0, 1920, 1080), 0);
        unsigned char header[1024];
        int headerLength = 0;
        encoder.GetHeader(header, &headerLength);
        Decoder decoder(header, headerLength);
        QVERIFY(decoder.isOpen());
        decoder.probe = QPoint(2, 2);  // away from the moving block
        for (int i = 0; i < 3; ++i) {
            // The frame number is fixed at 1, so the picture stands still with its block at (13,
            // 7), clear of the probe.
            const std::vector<unsigned char> pixels = makeFrame(320, 240, 1, c.b, c.g, c.r);
            int length = 0;
            QCOMPARE(encoder.Encode(pixels.data(), m_output.data(), &length, false), 0);
            QVERIFY(decoder.feed(m_output.data(), length));
        }
        QVERIFY(decoder.flush());
        QString detail;
        QVERIFY2(decodedColourMatches(decoder, c.b, c.g, c.r, &detail), qPrintable(detail));
    }
}

void tst_FFEncoder::initFailure_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("box");
    QTest::newRow("zero size") << QSize(0, 0) << QSize(1920, 1080);
    QTest::newRow("zero height") << QSize(1920, 0) << QSize(1920, 1080);
    QTest::newRow("negative width") << QSize(-1920, 1080) << QSize(1920, 1080);
    // Larger than any H.264 level allows: x264 refuses to open.
    QTest::newRow("beyond the codec") << QSize(40000, 40000) << QSize(0, 0);
}

void tst_FFEncoder::initFailure()
{
    QFETCH(QSize, source);
    QFETCH(QSize, box);
    FFEncoder encoder;
    QVERIFY(encoder.Init(source.width(), source.height(), 0, 20, 0, box.width(), box.height()) != 0);

    unsigned char header[64];
    // A non-zero start value proves that the failing GetHeader call itself sets the length to 0.
    int headerLength = 99;
    QVERIFY(encoder.GetHeader(header, &headerLength) != 0);
    QCOMPARE(headerLength, 0);

    // Much smaller than the sizes passed to Init, so Encode has to refuse before it reads any
    // pixels.
    const std::vector<unsigned char> pixels(64 * 64 * 4);
    int length = 0;
    QVERIFY(encoder.Encode(pixels.data(), m_output.data(), &length, true) < 0);
    QCOMPARE(length, 0);
    QCOMPARE(encoder.Close(), 0);
}

// One object must serve a second session at another size, with no state left from the first.
void tst_FFEncoder::reinitAfterClose()
{
    FFEncoder encoder;
    QCOMPARE(encoder.Init(320, 240, 0, 20, 0, 1920, 1080), 0);
    QCOMPARE(encoder.Close(), 0);
    QCOMPARE(encoder.Init(640, 480, 0, 20, 0, 1920, 1080), 0);
    const std::vector<unsigned char> pixels = makeFrame(640, 480, 0, 1, 2, 3);
    int length = 0;
    QCOMPARE(encoder.Encode(pixels.data(), m_output.data(), &length, false), 0);
    QVERIFY(length > 0);
    // The new session opens with an IDR picture again, although no key frame was requested.
    QVERIFY(nalTypes(m_output.data(), length).contains(5));
    // Null arguments are refused, not dereferenced.
    QVERIFY(encoder.Encode(nullptr, m_output.data(), &length, false) < 0);
    QVERIFY(encoder.Encode(pixels.data(), nullptr, &length, false) < 0);
    // Unlike Encode, GetHeader answers a null buffer with 0, the same value as for success.
    QCOMPARE(encoder.GetHeader(nullptr, &length), 0);
}

// Noise at a huge bit rate gives access units beyond the 3 MiB output: such a
// frame is dropped with an ERROR line, and the next one is an IDR picture so
// the receiver does not decode against the missing frame.
void tst_FFEncoder::oversizedFrameDropped()
{
    const int width = 3840, height = 2160;
    FFEncoder encoder;
    // The rate is close to the largest int, 2147483647, so rate control does not squeeze the
    // noise. The 0x0 box keeps the full 4K size.
    QCOMPARE(encoder.Init(width, height, 1, 20, 2000000000, 0, 0), 0);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    quint32 seed = 12345;
    auto noise = [&]() {
        // A fixed seed gives the same noise on every run. The top byte is used because the low
        // bits of such a generator repeat quickly; the lowest byte has a period of only 256.
        for (unsigned char &p : pixels) {
            seed = seed * 1664525u + 1013904223u;
            p = static_cast<unsigned char>(seed >> 24);
        }
    };
    // Has to exist before the Encode call whose log line it must catch.
    CapturedLog log;
    noise();
    int length = 0;
    // A dropped frame still returns 0. The caller recognises it by the length of 0, not by the
    // return code.
    QCOMPARE(encoder.Encode(pixels.data(), m_output.data(), &length, false), 0);
    if (length > 0)
        QSKIP("this x264 build kept the noise frame below 3 MiB");
    // 3145728 is 3 * 1024 * 1024. The needed size depends on the x264 build, so the match stops
    // before it.
    QTRY_COMPARE(log.count(QStringLiteral("Frame too large for buffer (size: 3145728 needed:")), 1);

    // A plain picture next: small, and an IDR picture although nobody asked.
    std::fill(pixels.begin(), pixels.end(), 128);
    QCOMPARE(encoder.Encode(pixels.data(), m_output.data(), &length, false), 0);
    QVERIFY(length > 0);
    QVERIFY(nalTypes(m_output.data(), length).contains(5));
    // And after that the encoder goes back to ordinary pictures.
    int next = 0;
    // Shows that the key frame request left by the drop is used up by one picture and does not
    // stick.
    QCOMPARE(encoder.Encode(pixels.data(), m_output.data(), &next, false), 0);
    QVERIFY(next > 0);
    QVERIFY(!nalTypes(m_output.data(), next).contains(5));
}

QTEST_GUILESS_MAIN(tst_FFEncoder)
#include "tst_FFEncoder.moc"
