/*
 * Checks the two kinds of pin code that stand for an IPv4 address: eight letters hold the whole
 * address, six digits only its last two numbers, which pinCodeToIp completes from the local
 * address. Expected values are worked out from kPinCode8Offset and kPinCode6Complement with the
 * help of addressOf and sixDigitsFor. Each _data slot fills the rows that the slot of the same
 * name runs with.
 */
#include "connect/ReceiverCodes.h"

#include <QtTest>

namespace {

QString addressOf(quint64 value)
{
    // Only the low 32 bits count, so a difference below zero, wrapped modulo 2^64, still gives the
    // right address. 0xC0A80307 gives 192.168.3.7.
    value %= 4294967296ULL;
    return QStringLiteral("%1.%2.%3.%4").arg(value >> 24).arg((value >> 16) & 0xFF).arg((value >> 8) & 0xFF).arg(value & 0xFF);
}

QString sixDigitsFor(int c, int d)
{
    // The reverse of decode6BitDigital: c = 3 and d = 7 subtract 3 * 256 + 7 = 775 from the
    // complement.
    return QString::number(kPinCode6Complement - (c * 256 + d));
}

} // namespace

class tst_ReceiverCodes : public QObject
{
    Q_OBJECT
private slots:
    void classify_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("digits");
        QTest::addColumn<bool>("letters");
        QTest::newRow("empty") << "" << true << true;
        QTest::newRow("digits") << "123456" << true << false;
        QTest::newRow("digits and letter") << "12a" << false << false;
        // The letter range runs unbroken from 'A' (0x41) to 'z' (0x7A), so '[' (0x5B) counts as a
        // letter and '{' (0x7B) does not.
        QTest::newRow("bracket between Z and a") << "abc[" << false << true;
        QTest::newRow("digit among letters") << "AB1" << false << false;
        QTest::newRow("non-ASCII letter") << QString::fromUtf8("ABCDEFGÄ") << false << false;
        QTest::newRow("brace above z") << "abc{" << false << false;
    }
    void classify()
    {
        QFETCH(QString, text);
        QFETCH(bool, digits);
        QFETCH(bool, letters);
        QCOMPARE(isAllDigits(text), digits);
        QCOMPARE(isAllLetters(text), letters);
    }

    void decodeLetters()
    {
        const quint64 k = quint64(kPinCode8Offset);
        QCOMPARE(decode8BitLetter("AAAAAAAA"), addressOf(k));
        QCOMPARE(decode8BitLetter("AAAAAAAB"), addressOf(k - 1));
        // The last letter has weight 1 and the one before it 26: the letters form a base-26 number
        // N, and the address is k - N.
        QCOMPARE(decode8BitLetter("AAAAAABA"), addressOf(k - 26));
        // A character outside the alphabet counts as 'A'.
        QCOMPARE(decode8BitLetter("AAAA[AAB"), decode8BitLetter("AAAAAAAB"));
        QCOMPARE(decode8BitLetter("AAAAaAAB"), decode8BitLetter("AAAAAAAB"));
        // N = 26^8 - 1 stays within 64 bits and wraps modulo 2^32.
        QCOMPARE(decode8BitLetter("ZZZZZZZZ"), addressOf(k - (208827064576ULL - 1)));
    }

    void encodeRoundTrip_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::newRow("private") << "192.168.3.7";
        QTest::newRow("zero") << "0.0.0.0";
        QTest::newRow("all ones") << "255.255.255.255";
        QTest::newRow("loopback") << "127.0.0.1";
    }
    void encodeRoundTrip()
    {
        QFETCH(QString, ip);
        QSet<QString> codes;
        for (int i = 0; i < 200; ++i) {
            const QString code = encodePinCode(ip, true);
            QCOMPARE(code.size(), 8);
            QVERIFY2(isAllLetters(code) && code == code.toUpper(), qPrintable(code));
            QCOMPARE(decode8BitLetter(code), ip);
            // The local address is in another network, which shows that a letter code does not use
            // it. The :: is needed because the slot of the same name hides the free function.
            QCOMPARE(::pinCodeToIp(code, QStringLiteral("10.0.0.2")), ip);
            codes.insert(code);
        }
        // 26^8 / 2^32 is about 48.6, so 48 or 49 codes decode to one address, and 200 draws should
        // not all be equal.
        QVERIFY2(codes.size() > 1, "one address has several codes");
        QCOMPARE(encodePinCode(ip, false), QString());
        QCOMPARE(encodePinCode(QStringLiteral("1.2.3"), true), QString());
    }

    void decodeDigits()
    {
        QCOMPARE(decode6BitDigital(sixDigitsFor(3, 7)), QStringLiteral("3.7"));
        QCOMPARE(decode6BitDigital(sixDigitsFor(0, 1)), QStringLiteral("0.1"));
        // Codes 256 apart: same second number, first numbers one apart; the
        // larger code gives the smaller first number.
        const int base = sixDigitsFor(20, 99).toInt();
        QCOMPARE(decode6BitDigital(QString::number(base)), QStringLiteral("20.99"));
        // base subtracts 20 * 256 + 99 = 5219; 256 more leaves 4963 = 19 * 256 + 99.
        QCOMPARE(decode6BitDigital(QString::number(base + 256)), QStringLiteral("19.99"));
        QCOMPARE(decode6BitDigital(QStringLiteral("12a456")), QStringLiteral("0.0"));
    }

    void pinCodeToIp_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("expected");
        QTest::newRow("six digits") << sixDigitsFor(3, 7) << "192.168.3.7" << "192.168.3.7";
        // The first two numbers come from the local address and the last two from the code: 10.1
        // and 40.2.
        QTest::newRow("six digits other net") << sixDigitsFor(40, 2) << "10.1.9.9" << "10.1.40.2";
        QTest::newRow("three-part local") << sixDigitsFor(3, 7) << "192.168.3" << "";
        QTest::newRow("five digits") << "12345" << "192.168.3.7" << "";
        QTest::newRow("seven digits") << "1234567" << "192.168.3.7" << "";
        QTest::newRow("letters ending in digit") << "ABCDEFG1" << "192.168.3.7" << "";
        QTest::newRow("nine letters") << "ABCDEFGHI" << "192.168.3.7" << "";
        QTest::newRow("empty") << "" << "192.168.3.7" << "";
    }
    void pinCodeToIp()
    {
        QFETCH(QString, code);
        QFETCH(QString, local);
        QFETCH(QString, expected);
        QCOMPARE(::pinCodeToIp(code, local), expected);
    }

    void randomAddresses()
    {
        for (int i = 0; i < 100; ++i) {
            const QStringList parts = randomIpAddress().split('.');
            QCOMPARE(parts.size(), 4);
            for (const QString &p : parts) {
                bool ok = false;
                const int v = p.toInt(&ok);
                // ok rejects an empty or non-numeric part, which toInt would turn into 0.
                QVERIFY(ok && v >= 0 && v <= 254);
            }
        }
        selfTestPinCodes(); // the 6-digit direction gives no code, so it stops at once
    }
};

QTEST_GUILESS_MAIN(tst_ReceiverCodes)
#include "tst_ReceiverCodes.moc"
