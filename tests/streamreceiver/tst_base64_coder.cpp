// Base64 of the stream receiver: sizes, round trips and the error codes.
#include "streamreceiver/base64_coder.h"

#include <QtTest>

#include <cstdlib>
#include <memory>

namespace {
struct CoderFree { void operator()(base64_coder *c) const { base64_coder_destroy(c); } };
using Coder = std::unique_ptr<base64_coder, CoderFree>;

int decode(base64_coder *coder, const QByteArray &text, QByteArray *out)
{
    unsigned char *bytes = nullptr;
    const int result = base64_decode(coder, &bytes, text.constData(), text.size());
    if (result >= 0)
        *out = QByteArray(reinterpret_cast<char *>(bytes), result);
    free(bytes);
    return result;
}
} // namespace

class tst_base64_coder : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void decodeResults_data();
    void decodeResults();
    void alphabets();
};

void tst_base64_coder::roundTrip_data()
{
    QTest::addColumn<int>("count");
    for (int count : {0, 1, 2, 3, 4, 5, 255, 256})
        QTest::newRow(qPrintable(QString::number(count))) << count;
}

void tst_base64_coder::roundTrip()
{
    QFETCH(int, count);
    QByteArray bytes(count, Qt::Uninitialized);
    for (int i = 0; i < count; ++i)
        bytes[i] = char(i * 37 + 11);
    for (int padding : {0, 1}) {
        Coder coder(base64_coder_init(nullptr, padding, 0));
        const QByteArray reference = padding ? bytes.toBase64() : bytes.toBase64(QByteArray::OmitTrailingEquals);
        QCOMPARE(base64_encoded_size(coder.get(), count), reference.size() + 1);
        QByteArray text(base64_encoded_size(coder.get(), count), 'x');
        QCOMPARE(base64_encode(coder.get(), text.data(), reinterpret_cast<const unsigned char *>(bytes.constData()), count),
                 reference.size());
        QCOMPARE(text.back(), '\0');
        QCOMPARE(text.chopped(1), reference);
        QByteArray back;
        QCOMPARE(decode(coder.get(), reference, &back), count);
        QCOMPARE(back, bytes);
    }
    QCOMPARE(base64_encoded_size(Coder(base64_coder_init(nullptr, 0, 0)).get(), 256), 343);
}

void tst_base64_coder::decodeResults_data()
{
    QTest::addColumn<bool>("padding");
    QTest::addColumn<bool>("skipWhitespace");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("padding added") << false << false << QByteArray("QUI") << 2 << QByteArray("AB");
    QTest::newRow("padding given") << false << false << QByteArray("QUI=") << 2 << QByteArray("AB");
    QTest::newRow("length 1 modulo 4") << false << false << QByteArray("QUJDR") << -2 << QByteArray();
    QTest::newRow("padding required, missing") << true << false << QByteArray("QUI") << -3 << QByteArray();
    QTest::newRow("outside the alphabet") << false << false << QByteArray("QU-D") << -5 << QByteArray();
    QTest::newRow("whitespace kept is outside the alphabet") << false << false << QByteArray("QU I") << -5 << QByteArray();
    QTest::newRow("whitespace skipped") << false << true << QByteArray("Q U\r\nI=") << 2 << QByteArray("AB");
    QTest::newRow("'=' first in a quad") << true << false << QByteArray("=UJD") << -6 << QByteArray();
    QTest::newRow("'=' second in a quad") << true << false << QByteArray("Q=JD") << -6 << QByteArray();
    QTest::newRow("padding inside the text") << true << false << QByteArray("QQ==QUJD") << -7 << QByteArray();
    QTest::newRow("'=' third, data fourth") << true << false << QByteArray("QU=D") << -7 << QByteArray();
    QTest::newRow("empty") << false << false << QByteArray() << 0 << QByteArray();
}

void tst_base64_coder::decodeResults()
{
    QFETCH(bool, padding);
    QFETCH(bool, skipWhitespace);
    QFETCH(QByteArray, text);
    QFETCH(int, result);
    QFETCH(QByteArray, bytes);
    Coder coder(base64_coder_init(nullptr, padding, skipWhitespace));
    QByteArray out;
    QCOMPARE(decode(coder.get(), text, &out), result);
    QCOMPARE(out, bytes);
}

void tst_base64_coder::alphabets()
{
    QVERIFY(!Coder(base64_coder_init("ABC", 0, 0)));
    QByteArray withEquals("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+=");
    QVERIFY(!Coder(base64_coder_init(withEquals.constData(), 0, 0)));
    Coder urlSafe(base64_coder_init("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", 0, 0));
    QVERIFY(urlSafe);
    const unsigned char bytes[3] = {0xfb, 0xff, 0xbf};
    char text[5];
    QCOMPARE(base64_encode(urlSafe.get(), text, bytes, 3), 4);
    QCOMPARE(QByteArray(text), QByteArray("-_-_"));
}

QTEST_GUILESS_MAIN(tst_base64_coder)
#include "tst_base64_coder.moc"
