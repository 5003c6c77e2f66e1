// The RTP layout of one audio datagram, byte by byte.
#include "cast/AudioRtpPacket.h"

#include <QtTest>

class tst_AudioRtpPacket : public QObject
{
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void rejected_data();
    void rejected();
    void tickCountAdvancesInMilliseconds();
};

void tst_AudioRtpPacket::layout_data()
{
    QTest::addColumn<int>("sequence");
    QTest::addColumn<quint32>("timestamp");
    QTest::addColumn<int>("payloadBytes");
    QTest::addColumn<QByteArray>("header");
    // Twelve header bytes: 0x80 is RTP version 2, 0x60 is payload type 96 without the marker, then
    // come sequence, timestamp and a fixed four-byte source identifier.
    QTest::newRow("first") << 0 << quint32(0) << 261 << QByteArray::fromHex("806000000000000001000000");
    QTest::newRow("big-endian fields") << 0x1234 << quint32(0xA1B2C3D4) << 1
                                       << QByteArray::fromHex("80601234a1b2c3d401000000");
    // Both counters at their maximum fill exactly their own six bytes, and the bytes on either
    // side must keep their values.
    QTest::newRow("last before wrap") << 65535 << quint32(0xFFFFFFFF) << 300
                                      << QByteArray::fromHex("8060ffffffffffff01000000");
    // 2036 bytes is the longest payload accepted and makes a datagram of 2048; 2037 is refused in
    // rejected().
    QTest::newRow("largest payload") << 7 << quint32(10) << 2036 << QByteArray::fromHex("806000070000000a01000000");
}

void tst_AudioRtpPacket::layout()
{
    QFETCH(int, sequence);
    QFETCH(quint32, timestamp);
    QFETCH(int, payloadBytes);
    QFETCH(QByteArray, header);
    QByteArray payload(payloadBytes, Qt::Uninitialized);
    // Steps of 7 go through all 256 byte values before repeating, so a payload shifted by a few
    // bytes does not compare equal.
    for (int i = 0; i < payloadBytes; ++i)
        payload[i] = char(i * 7);
    // Filled with 0xEE so that a header byte left unwritten shows up in the comparison.
    QByteArray out(audiortp::kDatagramBytes, '\xEE');
    const int length = audiortp::buildPacket(quint16(sequence), timestamp, payload.constData(), payload.size(),
                                             out.data());
    QCOMPARE(length, 12 + payloadBytes);
    QCOMPARE(out.left(12).toHex(), header.toHex());
    QCOMPARE(out.mid(12, payloadBytes), payload);
}

void tst_AudioRtpPacket::rejected_data()
{
    QTest::addColumn<int>("payloadBytes");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte too long") << 2037;
    QTest::newRow("far too long") << 70000;
}

void tst_AudioRtpPacket::rejected()
{
    QFETCH(int, payloadBytes);
    const QByteArray payload(payloadBytes, 'x');
    QByteArray out(audiortp::kDatagramBytes, '\xEE');
    QCOMPARE(audiortp::buildPacket(1, 2, payload.constData(), payload.size(), out.data()), -1);
    QCOMPARE(out, QByteArray(audiortp::kDatagramBytes, '\xEE')); // nothing written
}

void tst_AudioRtpPacket::tickCountAdvancesInMilliseconds()
{
    QElapsedTimer timer;
    timer.start();
    const quint32 before = audiortp::tickCountMs();
    QTest::qSleep(50);
    const quint32 after = audiortp::tickCountMs();
    // Read after the second tick, so the timer's span covers the one measured and can serve as its
    // upper limit.
    const qint64 elapsed = timer.elapsed();
    // Unsigned subtraction holds across a wrap of the counter: from 0xFFFFFFF0 to 0x22 gives 50.
    // The 5 ms either way allow for coarse clocks.
    QVERIFY2(quint32(after - before) >= 45 && quint32(after - before) <= quint32(elapsed + 5),
             qPrintable(QStringLiteral("%1 ms tick for %2 ms").arg(after - before).arg(elapsed)));
}

QTEST_GUILESS_MAIN(tst_AudioRtpPacket)
#include "tst_AudioRtpPacket.moc"
