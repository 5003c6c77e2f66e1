// An audio stream on loopback: ordering across sockets, the timing socket,
// foreign senders and the posted events.
#include "streamreceiver/audio_jitter_buffer.h"
#include "streamreceiver/raop_logger.h"
#include "streamreceiver/raop_rtp.h"
#include "tests/streamreceiver/CallbackRecorder.h"
#include "tests/support/RawClient.h"
#include "tests/support/UdpSender.h"

#include <QtTest>

#include <limits>
#include <memory>

namespace {
struct RtpFree { void operator()(raop_rtp *r) const { raop_rtp_free(r); } };
struct LoggerFree { void operator()(raop_logger *l) const { raop_logger_destroy(l); } };
} // namespace

class tst_raop_rtp : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void timingDatagramDoesNotStallData();
    void retransmittedPacketFillsTheGap();
    void foreignSenderIsDropped();
    void oversizedDatagramsAreDropped();
    void volumeIsClamped_data();
    void volumeIsClamped();
    void flushMetadataAndCover();
    void closeEndsTheThread();
    void tcpFraming_data();
    void tcpFraming();

private:
    void open(int codec = RAOP_CODEC_PCM);

    ridevez_callbacks m_table{};
    std::unique_ptr<raop_logger, LoggerFree> m_logger;
    std::unique_ptr<raop_rtp, RtpFree> m_rtp;
    unsigned short m_control = 0, m_timing = 0, m_data = 0;
};

void tst_raop_rtp::init()
{
    CallbackRecorder::instance().reset();
    m_table = CallbackRecorder::instance().table();
    m_logger.reset(raop_logger_init());
    raop_logger_set_level(m_logger.get(), 0);
}

void tst_raop_rtp::cleanup()
{
    m_rtp.reset();
}

void tst_raop_rtp::open(int codec)
{
    m_rtp.reset(raop_rtp_create(m_logger.get(), &m_table, codec));
    QVERIFY(m_rtp);
    const unsigned char loopback[4] = {127, 0, 0, 1};
    raop_rtp_set_remote(m_rtp.get(), loopback, 4);
    m_control = m_timing = m_data = 0;
    raop_rtp_open(m_rtp.get(), 1, 0, 0, &m_control, &m_timing, &m_data);
    QVERIFY(m_control && m_timing && m_data);
    QVERIFY(m_control != m_timing && m_timing != m_data);
    QTRY_VERIFY(CallbackRecorder::instance().events().contains(QStringLiteral("audio_init 16 2 44100")));
}

void tst_raop_rtp::timingDatagramDoesNotStallData()
{
    open();
    UdpSender sender;
    QVERIFY(sender.send(m_data, UdpSender::rtp(1)));
    QTRY_COMPARE(CallbackRecorder::instance().audioBlockCount(), 1);
    // A datagram on the timing socket must be read, or the data socket is
    // never served again.
    QVERIFY(sender.send(m_timing, QByteArray(32, 't')));
    for (int seqnum = 2; seqnum <= 20; ++seqnum)
        QVERIFY(sender.send(m_data, UdpSender::rtp(seqnum)));
    QTRY_COMPARE(CallbackRecorder::instance().audioBlockCount(), 20);
    QList<int> expected;
    for (int seqnum = 1; seqnum <= 20; ++seqnum)
        expected << seqnum;
    QCOMPARE(CallbackRecorder::instance().audioSequence(), expected);
}

void tst_raop_rtp::retransmittedPacketFillsTheGap()
{
    open();
    UdpSender sender;
    QVERIFY(sender.send(m_data, UdpSender::rtp(1)));
    QTRY_COMPARE(CallbackRecorder::instance().audioBlockCount(), 1);
    // Type 0x56 (marker bit set) carries packet 2 from byte 4.
    QVERIFY(sender.send(m_control, QByteArray::fromHex("80d60002") + UdpSender::rtp(2)));
    QVERIFY(sender.send(m_data, UdpSender::rtp(3)));
    QTRY_COMPARE(CallbackRecorder::instance().audioBlockCount(), 3);
    QCOMPARE(CallbackRecorder::instance().audioSequence(), (QList<int>{1, 2, 3}));
}

void tst_raop_rtp::foreignSenderIsDropped()
{
    open();
    UdpSender stranger(QStringLiteral("127.0.0.2"));
    QVERIFY(stranger.send(m_data, UdpSender::rtp(1)));
    UdpSender peer;
    QVERIFY(peer.send(m_data, UdpSender::rtp(7)));
    QTRY_COMPARE(CallbackRecorder::instance().audioBlockCount(), 1);
    QCOMPARE(CallbackRecorder::instance().audioSequence(), QList<int>{7});
}

// A datagram longer than the largest RTP packet (after the control port's
// 4-byte prefix) is dropped whole on both ports, never stored cut to the
// buffer's size; the largest allowed packet is taken on the control port.
// The oversized ones carry 0xEE as their first payload byte.
void tst_raop_rtp::oversizedDatagramsAreDropped()
{
    open();
    const int largestPayload = RTP_MAX_PACKET_BYTES - RTP_MIN_PACKET_BYTES;
    auto payload = [](int length, char first) {
        QByteArray bytes(length, 'x');
        bytes[0] = first;
        return bytes;
    };
    UdpSender sender;
    QVERIFY(sender.send(m_data, UdpSender::rtp(1)));
    QTRY_COMPARE(CallbackRecorder::instance().audioBlockCount(), 1);
    const QByteArray retransmitted = QByteArray::fromHex("80d60002");
    QVERIFY(sender.send(m_control, retransmitted + UdpSender::rtp(2, payload(largestPayload + 1, char(0xEE)))));
    QVERIFY(sender.send(m_control, retransmitted + UdpSender::rtp(2, payload(largestPayload, 2))));
    // The thread reads one datagram of each port per pass, control first: a
    // repeat of 1 (which delivers nothing) is read no earlier than the first
    // retransmission, so 3 is read no earlier than the second.
    QVERIFY(sender.send(m_data, UdpSender::rtp(1)));
    QVERIFY(sender.send(m_data, UdpSender::rtp(3)));
    QVERIFY(sender.send(m_data, UdpSender::rtp(4, payload(40000, char(0xEE)))));
    QVERIFY(sender.send(m_data, UdpSender::rtp(4)));
    QTRY_COMPARE(CallbackRecorder::instance().audioBlockCount(), 4);
    QCOMPARE(CallbackRecorder::instance().audioSequence(), (QList<int>{1, 2, 3, 4}));
}

void tst_raop_rtp::volumeIsClamped_data()
{
    QTest::addColumn<float>("posted");
    QTest::addColumn<float>("delivered");
    QTest::newRow("above 0") << 3.0f << 0.0f;
    QTest::newRow("below -144") << -200.0f << -144.0f;
    QTest::newRow("inside") << -20.5f << -20.5f;
    // "volume: nan" reads as a number, but as none of the range.
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << -144.0f;
}

void tst_raop_rtp::volumeIsClamped()
{
    QFETCH(float, posted);
    QFETCH(float, delivered);
    open();
    raop_rtp_post_volume(m_rtp.get(), posted);
    QTRY_COMPARE(CallbackRecorder::instance().volumes(), QList<float>{delivered});
}

void tst_raop_rtp::flushMetadataAndCover()
{
    open();
    UdpSender sender;
    QVERIFY(sender.send(m_data, UdpSender::rtp(1)));
    QTRY_COMPARE(CallbackRecorder::instance().audioBlockCount(), 1);
    raop_rtp_request_flush(m_rtp.get(), 50);
    QTRY_VERIFY(CallbackRecorder::instance().events().contains(QStringLiteral("audio_flush")));
    QVERIFY(sender.send(m_data, UdpSender::rtp(2)));  // before 50: late
    QVERIFY(sender.send(m_data, UdpSender::rtp(50)));
    QTRY_COMPARE(CallbackRecorder::instance().audioBlockCount(), 2);
    QCOMPARE(CallbackRecorder::instance().audioSequence(), (QList<int>{1, 50}));

    raop_rtp_post_metadata(m_rtp.get(), "meta", 4);
    raop_rtp_post_coverart(m_rtp.get(), "jpeg-bytes", 10);
    QTRY_VERIFY(CallbackRecorder::instance().events().contains(QStringLiteral("audio_set_coverart 10")));
    QVERIFY(CallbackRecorder::instance().events().contains(QStringLiteral("audio_set_metadata 4")));
}

void tst_raop_rtp::closeEndsTheThread()
{
    open();
    QVERIFY(raop_rtp_is_running(m_rtp.get()));
    raop_rtp_close(m_rtp.get());
    QVERIFY(!raop_rtp_is_running(m_rtp.get()));
    QCOMPARE(CallbackRecorder::instance().events().last(), QStringLiteral("audio_destroy"));
    // Reopening makes a new thread on new sockets.
    unsigned short control = 0, timing = 0, data = 0;
    raop_rtp_open(m_rtp.get(), 1, 0, 0, &control, &timing, &data);
    QVERIFY(data != 0);
}

void tst_raop_rtp::tcpFraming_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("blocks");
    QTest::addColumn<bool>("ends");
    auto framed = [](const QByteArray &packet) {
        const int n = packet.size();
        return QByteArray("$\0", 2) + char(n >> 8) + char(n & 0xFF) + packet;
    };
    QTest::newRow("two framed packets") << framed(UdpSender::rtp(7)) + framed(UdpSender::rtp(9)) << 2 << false;
    QTest::newRow("length over 32768") << QByteArray::fromHex("24008001") << 0 << true;
    QTest::newRow("not a frame") << QByteArray("GET / HTTP/1.1\r\n") << 0 << true;
}

// The carried TCP variant: '$', 0, a 16-bit length and the packet. A
// length the buffer can't hold ends the stream at once.
void tst_raop_rtp::tcpFraming()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, blocks);
    QFETCH(bool, ends);
    m_rtp.reset(raop_rtp_create(m_logger.get(), &m_table, RAOP_CODEC_PCM));
    unsigned short data = 0;
    raop_rtp_open(m_rtp.get(), 0, 0, 0, nullptr, nullptr, &data);
    QVERIFY(data != 0);
    RawClient client;
    QVERIFY(client.connectTo(data));
    QVERIFY(client.send(bytes));
    QTRY_COMPARE(CallbackRecorder::instance().audioBlockCount(), blocks);
    if (ends)
        QTRY_VERIFY_WITH_TIMEOUT(CallbackRecorder::instance().events().contains(QStringLiteral("audio_destroy")), 2000);
    else
        QVERIFY(!CallbackRecorder::instance().events().contains(QStringLiteral("audio_destroy")));
}

QTEST_GUILESS_MAIN(tst_raop_rtp)
#include "tst_raop_rtp.moc"
