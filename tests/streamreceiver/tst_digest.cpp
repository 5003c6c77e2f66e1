// Digest authentication: nonces, a known answer and the header check.
#include "streamreceiver/digest.h"

#include <QCryptographicHash>
#include <QtTest>

namespace {
// Tests the digest functions from two sides: digest_response is compared with a hash built here
// from Qt's MD5 and with a fixed hex value, and digest_check runs over a table of headers. Those
// headers take their responses from digest_response itself, so the table relies on knownAnswer()
// for the hash being right. Nonce generation is tested apart; the other tests use the fixed kNonce
// so that their results repeat.
QByteArray md5Hex(const QByteArray &text)
{
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex();
}

QByteArray header(const QByteArray &realm, const QByteArray &nonce, const QByteArray &uri,
                  const QByteArray &response)
{
    return "Digest username=\"someone\", realm=\"" + realm + "\", nonce=\"" + nonce + "\", uri=\"" + uri
        + "\", response=\"" + response + "\"";
}

const QByteArray kNonce = "0123456789abcdef0123456789abcdef";
} // namespace

class tst_digest : public QObject
{
    Q_OBJECT
private slots:
    void nonce();
    void knownAnswer();
    void check_data();
    void check();
};

void tst_digest::nonce()
{
    // Room for 32 digits and the terminating zero. The size passed in sets the length: the 9-byte
    // buffer below gets 8 digits.
    char first[33];
    char second[33];
    digest_nonce(first, sizeof first);
    digest_nonce(second, sizeof second);
    QCOMPARE(qstrlen(first), 32u);
    QVERIFY(QByteArray(first).toLower() == QByteArray(first));
    // fromHex() skips characters that aren't hex digits, so the text survives the round trip only
    // if it has none.
    QVERIFY(QByteArray::fromHex(first).toHex() == QByteArray(first));
    QVERIFY(qstrcmp(first, second) != 0);
    char small[9];
    digest_nonce(small, sizeof small);
    QCOMPARE(qstrlen(small), 8u);
}

void tst_digest::knownAnswer()
{
    char out[33];
    digest_response("someone", "airplay", "secret", kNonce.constData(), "SETUP", "rtsp://10.0.0.2/1", out);
    // The digest form without qop: MD5(MD5(user:realm:password):nonce:MD5(method:uri)), each inner
    // hash as lower-case hex.
    const QByteArray expected = md5Hex(md5Hex("someone:airplay:secret") + ":" + kNonce + ":"
                                       + md5Hex("SETUP:rtsp://10.0.0.2/1"));
    QCOMPARE(QByteArray(out), expected);
    // Worked out once with another MD5, so a change on both sides can't hide.
    QCOMPARE(QByteArray(out), QByteArray("1f9334ea4101a35026d112043a8bd339"));
}

void tst_digest::check_data()
{
    QTest::addColumn<QByteArray>("authorization");
    QTest::addColumn<int>("result");
    char right[33];
    digest_response("someone", "airplay", "secret", kNonce.constData(), "SETUP", "/stream", right);
    // A response that is correct for realm "other", so that row can fail only on the realm and not
    // on the hash.
    char otherRealm[33];
    digest_response("someone", "other", "secret", kNonce.constData(), "SETUP", "/stream", otherRealm);

    QTest::newRow("valid") << header("airplay", kNonce, "/stream", right) << 1;
    QTest::newRow("spaces around parts") << header("airplay", kNonce, "/stream", right).replace(", ", " ,  ") << 1;
    QTest::newRow("text before Digest") << " " + header("airplay", kNonce, "/stream", right) << 0;
    QTest::newRow("realm mismatch, right response for that realm")
        << header("other", kNonce, "/stream", otherRealm) << 0;
    QTest::newRow("realm mismatch, right response") << header("other", kNonce, "/stream", right) << 0;
    QTest::newRow("other nonce") << header("airplay", "ffff", "/stream", right) << 0;
    QTest::newRow("other URL") << header("airplay", kNonce, "/other", right) << 0;
    QTest::newRow("wrong response") << header("airplay", kNonce, "/stream", QByteArray(32, 'a')) << 0;
    // mid(7) cuts off "Digest ", so only the scheme word differs from the valid row.
    QTest::newRow("not Digest") << "Basic " + header("airplay", kNonce, "/stream", right).mid(7) << 0;
    QTest::newRow("no username")
        << "Digest realm=\"airplay\", nonce=\"" + kNonce + "\", uri=\"/stream\", response=\"" + QByteArray(right) + "\"" << 0;
}

void tst_digest::check()
{
    QFETCH(QByteArray, authorization);
    QFETCH(int, result);
    QCOMPARE(digest_check("airplay", "secret", kNonce.constData(), "SETUP", "/stream", authorization.constData()),
             result);
    QCOMPARE(digest_check("airplay", "secret", kNonce.constData(), "SETUP", "/stream", nullptr), 0);
}

QTEST_GUILESS_MAIN(tst_digest)
#include "tst_digest.moc"
