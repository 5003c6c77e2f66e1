// The audio reorder buffer, fed scripts of sequence numbers.
#include "streamreceiver/audio_jitter_buffer.h"

#include <QtTest>

#include <memory>

namespace {
struct BufferFree { void operator()(audio_jitter_buffer *b) const { audio_jitter_buffer_free(b); } };
using Buffer = std::unique_ptr<audio_jitter_buffer, BufferFree>;

// An RTP packet whose 2-byte payload repeats its sequence number.
QByteArray packet(int seqnum)
{
    QByteArray bytes(14, '\0');
    bytes[0] = char(0x80);
    bytes[1] = char(0x60);
    bytes[2] = char(seqnum >> 8);
    bytes[3] = char(seqnum);
    bytes[12] = char(seqnum >> 8);
    bytes[13] = char(seqnum);
    return bytes;
}

int put(audio_jitter_buffer *buffer, int seqnum)
{
    const QByteArray bytes = packet(seqnum);
    return audio_jitter_buffer_put(buffer, reinterpret_cast<const unsigned char *>(bytes.constData()),
                                   bytes.size(), 1);
}

// Takes blocks until none comes, as the receive thread does after a packet.
QString takeAll(audio_jitter_buffer *buffer, bool noWait)
{
    QStringList taken;
    int length = 0;
    while (const unsigned char *block = audio_jitter_buffer_take(buffer, &length, noWait)) {
        if (length != 2)
            return QStringLiteral("bad length %1").arg(length);
        taken << QString::number(block[0] << 8 | block[1]);
    }
    return taken.join(QLatin1Char(' '));
}
} // namespace

class tst_audio_jitter_buffer : public QObject
{
    Q_OBJECT
private slots:
    void order_data();
    void order();
    void rejectsLengths();
    void flush_data();
    void flush();
    void requestMissing();
    void aacBlocksStayEmpty();
};

void tst_audio_jitter_buffer::order_data()
{
    QTest::addColumn<QList<int>>("seqnums");
    QTest::addColumn<bool>("noWait");
    QTest::addColumn<QStringList>("takes"); // what comes out after each packet

    QTest::newRow("in order") << QList<int>{1, 2, 3} << true << QStringList{"1", "2", "3"};
    QTest::newRow("5 7 6, waiting") << QList<int>{5, 7, 6} << false << QStringList{"5", "", "6 7"};
    // Without waiting the gap is skipped; 7 comes only with the next packet
    // and the late 6 is dropped.
    QTest::newRow("5 7 6, no wait") << QList<int>{5, 7, 6} << true << QStringList{"5", "", "7"};
    QTest::newRow("duplicate") << QList<int>{3, 3, 4} << true << QStringList{"3", "", "4"};
    QTest::newRow("wrap 65535 to 0") << QList<int>{65534, 65535, 0, 1} << true
                                     << QStringList{"65534", "65535", "0", "1"};
    QTest::newRow("wrap out of order, waiting") << QList<int>{65535, 1, 0} << false
                                                << QStringList{"65535", "", "0 1"};
    QTest::newRow("32 ahead resets") << QList<int>{10, 12, 44} << false << QStringList{"10", "", "44"};
    QTest::newRow("31 outstanding, waiting") << QList<int>{10, 12, 41, 11} << false
                                             << QStringList{"10", "", "", "11 12"};
    QTest::newRow("32 outstanding, the gap is given up") << QList<int>{10, 12, 42, 11} << false
                                                         << QStringList{"10", "", "", "12"};
}

void tst_audio_jitter_buffer::order()
{
    QFETCH(QList<int>, seqnums);
    QFETCH(bool, noWait);
    QFETCH(QStringList, takes);
    Buffer buffer(audio_jitter_buffer_init(4));
    QStringList got;
    for (int seqnum : seqnums) {
        put(buffer.get(), seqnum);
        got << takeAll(buffer.get(), noWait);
    }
    QCOMPARE(got, takes);
}

void tst_audio_jitter_buffer::rejectsLengths()
{
    Buffer buffer(audio_jitter_buffer_init(4));
    const QByteArray big(RTP_MAX_PACKET_BYTES + 1, '\0');
    const auto *bytes = reinterpret_cast<const unsigned char *>(big.constData());
    QCOMPARE(audio_jitter_buffer_put(buffer.get(), bytes, 11, 1), -1);
    QCOMPARE(audio_jitter_buffer_put(buffer.get(), bytes, RTP_MAX_PACKET_BYTES + 1, 1), -1);
    QCOMPARE(audio_jitter_buffer_put(buffer.get(), bytes, RTP_MAX_PACKET_BYTES, 1), 1);
    int length = -1;
    QVERIFY(audio_jitter_buffer_take(buffer.get(), &length, 1));
    QCOMPARE(length, AUDIO_BLOCK_BYTES); // a block keeps at most 2048 bytes
}

void tst_audio_jitter_buffer::flush_data()
{
    QTest::addColumn<int>("flushTo");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<QString>("taken");
    QTest::newRow("to -1 empties; any number starts again") << -1 << QList<int>{3} << "3";
    QTest::newRow("to n: n is next, earlier ones are late") << 20 << QList<int>{19, 20, 21} << "20 21";
}

void tst_audio_jitter_buffer::flush()
{
    QFETCH(int, flushTo);
    QFETCH(QList<int>, after);
    QFETCH(QString, taken);
    Buffer buffer(audio_jitter_buffer_init(4));
    put(buffer.get(), 7);
    put(buffer.get(), 9);
    audio_jitter_buffer_reset(buffer.get(), flushTo);
    QCOMPARE(takeAll(buffer.get(), true), QString());
    QStringList got;
    for (int seqnum : after) {
        put(buffer.get(), seqnum);
        const QString out = takeAll(buffer.get(), false);
        if (!out.isEmpty())
            got << out;
    }
    QCOMPARE(got.join(QLatin1Char(' ')), taken);
}

void tst_audio_jitter_buffer::requestMissing()
{
    Buffer buffer(audio_jitter_buffer_init(4));
    for (int seqnum : {100, 104})
        put(buffer.get(), seqnum);
    takeAll(buffer.get(), false);
    static QList<QPair<int, int>> requests;
    requests.clear();
    audio_jitter_buffer_request_missing(
        buffer.get(), [](void *, unsigned short first, unsigned short count) { requests << qMakePair(int(first), int(count)); },
        nullptr);
    QCOMPARE(requests, (QList<QPair<int, int>>{{101, 3}}));
}

void tst_audio_jitter_buffer::aacBlocksStayEmpty()
{
    Buffer buffer(audio_jitter_buffer_init(2));
    QCOMPARE(put(buffer.get(), 1), 1);
    int length = -1;
    QVERIFY(audio_jitter_buffer_take(buffer.get(), &length, 1));
    QCOMPARE(length, 0);
}

QTEST_GUILESS_MAIN(tst_audio_jitter_buffer)
#include "tst_audio_jitter_buffer.moc"
