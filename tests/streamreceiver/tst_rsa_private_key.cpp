// The stream receiver's key code judged against libcrypto and the openssl
// tool, with the test-only key.
#include "streamreceiver/rsa_private_key.h"
#include "tests/streamreceiver/TestKey.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {
struct KeyFree { void operator()(rsa_private_key *k) const { rsa_private_key_free(k); } };
using Key = std::unique_ptr<rsa_private_key, KeyFree>;

const QByteArray kChallenge = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
const QByteArray kHardware = QByteArray::fromHex("0a1b2c3d4e5f");

QByteArray sign(rsa_private_key *key, const QByteArray &challengeText, const QByteArray &address,
                int *result, int capacity = 512)
{
    QByteArray out(capacity, '\0');
    *result = rsa_private_key_sign_challenge(
        key, out.data(), capacity, challengeText.constData(),
        reinterpret_cast<const unsigned char *>(address.constData()), address.size(),
        reinterpret_cast<const unsigned char *>(kHardware.constData()), kHardware.size());
    return QByteArray(out.constData());
}
} // namespace

class tst_rsa_private_key : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void keyParses();
    void malformedKeys_data();
    void malformedKeys();
    void signatureVerifies_data();
    void signatureVerifies();
    void signatureFailures_data();
    void signatureFailures();
    void smallKeyRefusesPaddedMessage_data();
    void smallKeyRefusesPaddedMessage();
    void oaepFromOpensslDecrypts();
    void oaepFailures();
    void initialisationVector();
    void mgf1Capacity();

private:
    Key m_key;
};

void tst_rsa_private_key::initTestCase()
{
    const QByteArray pem = testkey::pem();
    QVERIFY2(!pem.isEmpty(), qPrintable(testkey::pemPath()));
    m_key.reset(rsa_private_key_init(pem.constData()));
    QVERIFY(m_key);
}

void tst_rsa_private_key::keyParses()
{
    QCOMPARE(rsa_private_key_length(m_key.get()), 256);
    // The private operation undoes libcrypto's public one.
    QByteArray block = testkey::signatureBlock("message", 256);
    QByteArray back(256, '\0');
    const QByteArray encrypted = testkey::publicRaw(block);
    QCOMPARE(encrypted.size(), 256);
    QCOMPARE(rsa_private_key_apply(m_key.get(), reinterpret_cast<unsigned char *>(back.data()),
                                   reinterpret_cast<const unsigned char *>(encrypted.constData())),
             256);
    QCOMPARE(back, block);
}

void tst_rsa_private_key::malformedKeys_data()
{
    QTest::addColumn<QByteArray>("pem");
    const QByteArray pem = testkey::pem();
    const int bodyStart = pem.indexOf('\n') + 1;
    const int bodyEnd = pem.indexOf("-----END");
    const QByteArray der = QByteArray::fromBase64(pem.mid(bodyStart, bodyEnd - bodyStart));
    auto wrap = [](const QByteArray &bytes) {
        return "-----BEGIN RSA PRIVATE KEY-----\n" + bytes.toBase64() + "\n-----END RSA PRIVATE KEY-----\n";
    };

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("no end marker") << pem.left(bodyEnd);
    QTest::newRow("other block kind")
        << QByteArray(pem).replace("RSA PRIVATE KEY", "PRIVATE KEY");
    QTest::newRow("text before the block") << "junk\n" + pem;
    QTest::newRow("not base64") << QByteArray(pem).insert(bodyStart + 10, '*');
    QTest::newRow("sequence shorter than its length") << wrap(der.left(der.size() - 1));
    QTest::newRow("sequence with trailing bytes") << wrap(der + QByteArray(1, '\0'));
    QByteArray longInteger = der;
    longInteger[8] = char(0x82); // the modulus claims 0x82 0x01.. bytes after a fake form
    longInteger[9] = char(0xFF);
    longInteger[10] = char(0xFF);
    QTest::newRow("integer longer than the data") << wrap(longInteger);
    QTest::newRow("only the version") << wrap(QByteArray::fromHex("30820003020100"));
}

void tst_rsa_private_key::malformedKeys()
{
    QFETCH(QByteArray, pem);
    Key key(rsa_private_key_init(pem.constData()));
    QVERIFY(!key);
}

void tst_rsa_private_key::signatureVerifies_data()
{
    QTest::addColumn<QByteArray>("challengeText");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<int>("messageBytes");
    const QByteArray padded = kChallenge.toBase64();
    QByteArray unpadded = padded;
    unpadded.replace("=", "");
    const QByteArray ipv4 = QByteArray::fromHex("7f000001");
    const QByteArray ipv6 = QByteArray::fromHex("fe800000000000000211223344556677");
    QTest::newRow("IPv4, padded challenge") << padded << ipv4 << 26;
    QTest::newRow("IPv4, unpadded challenge") << unpadded << ipv4 << 26;
    QTest::newRow("IPv6") << unpadded << ipv6 << 38;
}

void tst_rsa_private_key::signatureVerifies()
{
    QFETCH(QByteArray, challengeText);
    QFETCH(QByteArray, address);
    QFETCH(int, messageBytes);
    int result = 1;
    const QByteArray response = sign(m_key.get(), challengeText, address, &result);
    QCOMPARE(result, 0);
    QCOMPARE(response.size(), 342);
    QVERIFY(!response.contains('='));

    const QByteArray message = kChallenge + address + kHardware;
    QCOMPARE(message.size(), messageBytes);
    const QByteArray signature = QByteArray::fromBase64(response);
    QCOMPARE(signature.size(), 256);
    QCOMPARE(testkey::publicRaw(signature), testkey::signatureBlock(message, 256));
}

void tst_rsa_private_key::signatureFailures_data()
{
    QTest::addColumn<QByteArray>("challengeText");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("expected");
    QTest::newRow("room for 342 characters, no zero") << kChallenge.toBase64() << 342 << -1;
    QTest::newRow("length 1 modulo 4") << QByteArray("QUJDR") << 512 << -2;
    QTest::newRow("not base64") << QByteArray("AB*DEFGH") << 512 << -2;
    QTest::newRow("message too long for the key") << QByteArray(240, 'A').toBase64() << 512 << -3;
}

void tst_rsa_private_key::signatureFailures()
{
    QFETCH(QByteArray, challengeText);
    QFETCH(int, capacity);
    QFETCH(int, expected);
    int result = 0;
    sign(m_key.get(), challengeText, QByteArray::fromHex("7f000001"), &result, capacity);
    QCOMPARE(result, expected);
}

void tst_rsa_private_key::smallKeyRefusesPaddedMessage_data()
{
    QTest::addColumn<int>("keyBytes");
    // A 14-byte message fits in key length - 11, but padded to 32 bytes it
    // leaves no room for 00 01 .. 00 below 35 bytes.
    QTest::newRow("32 bytes") << 32;
    QTest::newRow("34 bytes") << 34;
}

void tst_rsa_private_key::smallKeyRefusesPaddedMessage()
{
    QFETCH(int, keyBytes);
    // A key file may hold any modulus; the numbers need not make a real key.
    const QByteArray modulus(keyBytes, char(0xC5));
    const QByteArray exponent = QByteArray::fromHex("03");
    const QByteArray privateExponent(keyBytes - 1, char(0x5A));
    auto bytes = [](const QByteArray &b) { return reinterpret_cast<const unsigned char *>(b.constData()); };
    Key small(rsa_private_key_from_parts(bytes(modulus), modulus.size(), bytes(exponent), exponent.size(),
                                         bytes(privateExponent), privateExponent.size(), nullptr, 0,
                                         nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0));
    QVERIFY(small);
    QCOMPARE(rsa_private_key_length(small.get()), keyBytes);
    int result = 0;
    sign(small.get(), QByteArray::fromHex("01020304").toBase64(), QByteArray::fromHex("7f000001"), &result);
    QCOMPARE(result, -3);
}

void tst_rsa_private_key::oaepFromOpensslDecrypts()
{
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (openssl.isEmpty())
        QSKIP("no openssl tool");
    QTemporaryDir dir;
    const QByteArray aesKey = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    QFile plain(dir.filePath(QStringLiteral("key.bin")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write(aesKey);
    plain.close();
    QProcess tool;
    tool.start(openssl, {QStringLiteral("pkeyutl"), QStringLiteral("-encrypt"), QStringLiteral("-inkey"),
                         testkey::pemPath(), QStringLiteral("-pkeyopt"), QStringLiteral("rsa_padding_mode:oaep"),
                         QStringLiteral("-pkeyopt"), QStringLiteral("rsa_oaep_md:sha1"), QStringLiteral("-in"),
                         plain.fileName()});
    QVERIFY(tool.waitForFinished(10000));
    QCOMPARE(tool.exitCode(), 0);
    const QByteArray cipher = tool.readAllStandardOutput();
    QCOMPARE(cipher.size(), 256);

    unsigned char out[16];
    QByteArray text = cipher.toBase64();
    QCOMPARE(rsa_private_key_decrypt_oaep(m_key.get(), out, sizeof out, text.constData()), 16);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 16), aesKey);
    text.replace("=", ""); // senders leave the padding out
    QCOMPARE(rsa_private_key_decrypt_oaep(m_key.get(), out, sizeof out, text.constData()), 16);
    QCOMPARE(rsa_private_key_decrypt_oaep(m_key.get(), out, 15, text.constData()), -5);
}

void tst_rsa_private_key::oaepFailures()
{
    unsigned char out[16];
    QCOMPARE(rsa_private_key_decrypt_oaep(m_key.get(), out, sizeof out, nullptr), -1);
    QCOMPARE(rsa_private_key_decrypt_oaep(m_key.get(), out, sizeof out, "A"), -2);
    const QByteArray tooLong = QByteArray(257, 'x').toBase64();
    QCOMPARE(rsa_private_key_decrypt_oaep(m_key.get(), out, sizeof out, tooLong.constData()), -2);
}

void tst_rsa_private_key::initialisationVector()
{
    unsigned char out[16];
    const QByteArray iv = QByteArray::fromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f");
    QByteArray text = iv.toBase64();
    text.replace("=", "");
    QCOMPARE(rsa_private_key_decode_iv(m_key.get(), out, sizeof out, text.constData()), 16);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 16), iv);
    const QByteArray seventeen = QByteArray(17, 'i').toBase64();
    QCOMPARE(rsa_private_key_decode_iv(m_key.get(), out, sizeof out, seventeen.constData()), -2);
    QCOMPARE(rsa_private_key_decode_iv(m_key.get(), out, sizeof out, "*"), -1);
}

void tst_rsa_private_key::mgf1Capacity()
{
    unsigned char out[40];
    const unsigned char seed[3] = {1, 2, 3};
    QCOMPARE(mgf1_sha1(out, 39, seed, 3, 21), -1);
    QCOMPARE(mgf1_sha1(out, 40, seed, 3, 21), 21);
    // The first block is SHA-1 of the seed and counter 0.
    const QByteArray first = QCryptographicHash::hash(QByteArray::fromHex("01020300000000"),
                                                      QCryptographicHash::Sha1);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(out), 20), first);
}

QTEST_GUILESS_MAIN(tst_rsa_private_key)
#include "tst_rsa_private_key.moc"
