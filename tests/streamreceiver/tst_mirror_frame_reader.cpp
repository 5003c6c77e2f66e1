// The data server's frame reader, fed byte scripts directly.
#include "streamreceiver/mirror_frame_reader.h"
#include "tests/streamreceiver/CallbackRecorder.h"
#include "tests/streamreceiver/FrameBytes.h"

#include <QtTest>

using namespace framebytes;

// Feeds scripted chunks to a frame reader and compares the packets that reach the recorder's
// callbacks. Each row gives the chunks, the expected packets, how many must have arrived after the
// first chunk, and the result of the last feed. Payloads are made by pattern() from a length and a
// seed, so a row keeps just these two and feed() rebuilds the bytes to compare. The recorder is
// shared, so init() resets it before each row.
struct Expected
{
    int type;
    int length;
    int seed;
};
// Lets the list be stored in a QVariant, which a QtTest data column needs.
Q_DECLARE_METATYPE(QList<Expected>)

class tst_mirror_frame_reader : public QObject
{
    Q_OBJECT
private slots:
    void init() { CallbackRecorder::instance().reset(); }
    void feed_data();
    void feed();
    void nullArgumentsAreHarmless();
};

void tst_mirror_frame_reader::feed_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QList<Expected>>("expected");
    QTest::addColumn<int>("afterFirstChunk"); // packets after the first chunk
    QTest::addColumn<int>("lastResult");

    // A header of 128 bytes and 3000 of payload, cut into pieces of 7, so the header itself
    // arrives in parts.
    const QByteArray big = frame(257, pattern(3000, 1));
    QTest::newRow("one frame in many reads") << split(big, 7) << QList<Expected>{{257, 3000, 1}} << 0 << 0;

    QTest::newRow("several frames in one read")
        << QList<QByteArray>{frame(256, pattern(20, 2)) + frame(257, pattern(1, 3)) + frame(513, pattern(500, 4))}
        << QList<Expected>{{256, 20, 2}, {257, 1, 3}, {513, 500, 4}} << 3 << 0;

    // The first read of 1024 bytes holds the whole first frame (228 bytes) and 796 bytes of the
    // second. The reader must keep those until the next read brings the other 832.
    QTest::newRow("frames straddling reads")
        << split(frame(512, pattern(100, 5)) + frame(513, pattern(1500, 6)), 1024)
        << QList<Expected>{{512, 100, 5}, {513, 1500, 6}} << 1 << 0;

    // An empty header stays until something stands behind it.
    QTest::newRow("empty header, then data")
        << QList<QByteArray>{header(0, 257), frame(257, pattern(10, 7))}
        << QList<Expected>{{257, 10, 7}} << 0 << 0;

    // The type is read as a signed 16-bit number, so 0x8000 becomes -32768.
    QTest::newRow("type 0xFFFF is -1")
        << QList<QByteArray>{frame(0xFFFF, pattern(4, 8)) + frame(0x8000, pattern(4, 9))}
        << QList<Expected>{{-1, 4, 8}, {-32768, 4, 9}} << 2 << 0;

    QTest::newRow("ignored header bytes")
        << QList<QByteArray>{header(16, 257, char(0x5A)) + pattern(16, 10)}
        << QList<Expected>{{257, 16, 10}} << 1 << 0;

    // 128 + length must not wrap in 32 bits and copy past the buffer.
    QTest::newRow("length near 2^32")
        << QList<QByteArray>{header(0xFFFFFF90u, 257) + pattern(200, 11)}
        << QList<Expected>{} << 0 << -1;

    // 128 + DATA_MEMORY_LEN - 127 is one byte more than the buffer holds. The header alone brings
    // the refusal, and the good frame before it is still delivered.
    QTest::newRow("frame longer than the buffer")
        << QList<QByteArray>{frame(257, pattern(5, 12)) + header(DATA_MEMORY_LEN - 127, 257)}
        << QList<Expected>{{257, 5, 12}} << 1 << -1;

    // The largest frame fills the buffer exactly; the frame behind it
    // arrives in the same reads and must not be dropped.
    QTest::newRow("largest frame, then another")
        << split(frame(257, pattern(DATA_MEMORY_LEN - 128, 13)) + frame(256, pattern(3000, 14)), 1024)
        << QList<Expected>{{257, DATA_MEMORY_LEN - 128, 13}, {256, 3000, 14}} << 0 << 0;
}

void tst_mirror_frame_reader::feed()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QList<Expected>, expected);
    QFETCH(int, afterFirstChunk);
    QFETCH(int, lastResult);

    ridevez_callbacks table = CallbackRecorder::instance().table();
    mirror_frame_reader *reader = mirror_frame_reader_init(&table);
    QVERIFY(reader);
    int result = 0;
    for (int i = 0; i < chunks.size(); ++i) {
        result = mirror_frame_reader_feed(reader, "10.0.0.9",
                                          reinterpret_cast<const unsigned char *>(chunks[i].constData()),
                                          chunks[i].size());
        if (i == 0)
            QCOMPARE(CallbackRecorder::instance().packetCount(), afterFirstChunk);
        // A negative result ends the stream, so the remaining chunks aren't fed and the value is
        // kept for the comparison below.
        if (result < 0)
            break;
    }
    // Freed before the comparisons, which return from the function when they fail. The recorded
    // packets are still read after this.
    mirror_frame_reader_free(reader);
    QCOMPARE(result, lastResult);

    const QList<RecordedPacket> packets = CallbackRecorder::instance().packets();
    // Must come before the loop, which uses the same index for both lists.
    QCOMPARE(packets.size(), expected.size());
    for (int i = 0; i < packets.size(); ++i) {
        QCOMPARE(packets[i].address, QStringLiteral("10.0.0.9"));
        QCOMPARE(packets[i].type, expected[i].type);
        QCOMPARE(packets[i].payload.size(), expected[i].length);
        QVERIFY(packets[i].payload == pattern(expected[i].length, expected[i].seed));
    }
}

void tst_mirror_frame_reader::nullArgumentsAreHarmless()
{
    ridevez_callbacks table = CallbackRecorder::instance().table();
    mirror_frame_reader *reader = mirror_frame_reader_init(&table);
    const QByteArray bytes = frame(257, pattern(8, 1));
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    // The bytes are a complete frame, so a call that wrongly went ahead would deliver a packet and
    // fail the count at the end.
    QCOMPARE(mirror_frame_reader_feed(nullptr, "1.2.3.4", data, bytes.size()), 0);
    QCOMPARE(mirror_frame_reader_feed(reader, nullptr, data, bytes.size()), 0);
    QCOMPARE(mirror_frame_reader_feed(reader, "1.2.3.4", data, 0), 0);
    // The refused calls must not have stored anything either, or the next real feed would start in
    // the middle of old bytes.
    QCOMPARE(mirror_frame_reader_buffered(reader), 0);
    mirror_frame_reader_free(reader);
    QCOMPARE(CallbackRecorder::instance().packetCount(), 0);
}

QTEST_GUILESS_MAIN(tst_mirror_frame_reader)
#include "tst_mirror_frame_reader.moc"
