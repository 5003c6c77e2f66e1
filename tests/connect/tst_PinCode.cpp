/*
 * Runs PinCode against a local HTTP endpoint and a local command port, and checks the status codes
 * it emits. A lookup posts the typed code, reads a JSON reply with a status and an address, and
 * then tries to connect to that address. Each run emits 0 first and then one result: 1 when the
 * address accepts the connection, -2 when it does not, -3 when the reply gives no usable address,
 * -1 when the lookup itself fails. The recorder has to be connected before checkPinCode(), or the
 * leading 0 could be missed. The URL setting and the conversions between addresses and codes are
 * tested without a network.
 */
#include "app/SettingsFiles.h"
#include "connect/PinCode.h"
#include "tests/support/FakeReceiver.h"
#include "tests/support/TestHelpers.h"

#include <QNetworkProxy>
#include <QSettings>
#include <QtTest>

namespace {

// A small HTTP endpoint on 127.0.0.1: records each request and answers with
// a fixed status and body (or not at all).
class LookupEndpoint
{
public:
    LookupEndpoint()
    {
        // The script sees the bytes received so far. Until a whole request is there it returns an
        // untouched reply, so a request split over several reads is still recorded once and in one
        // piece.
        service.setScript([this](int, const QByteArray &pending) {
            FakeTcpService::Reply reply;
            const int headersEnd = pending.indexOf("\r\n\r\n");
            if (headersEnd < 0)
                return reply;
            const QByteArray head = pending.left(headersEnd);
            int length = 0;
            for (const QByteArray &line : head.split('\n')) {
                // The header name is matched in any case. It is 15 characters long with its colon,
                // and trimmed() removes the blank and the '\r' that splitting at '\n' leaves
                // behind. Without the header the length stays 0.
                if (line.toLower().startsWith("content-length:"))
                    length = line.mid(15).trimmed().toInt();
            }
            // The 4 is the blank line "\r\n\r\n" between headers and body.
            if (pending.size() < headersEnd + 4 + length)
                return reply;
            requests.append(pending.left(headersEnd + 4 + length));
            reply.consumed = headersEnd + 4 + length;
            // With answer off the request is still recorded and consumed, but nothing goes back,
            // so the client is left waiting for its time-out.
            if (answer) {
                reply.bytes = "HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                reply.close = true;
            }
            return reply;
        });
        service.listen();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/auth.php").arg(service.port()); }

    FakeTcpService service;
    QList<QByteArray> requests;
    QByteArray status = "200 OK";
    QByteArray body;
    bool answer = true;
};

// Keeps the emitted codes in order, so a test can compare the whole sequence and notice an extra
// or a missing one.
class StatusRecorder : public QObject
{
    Q_OBJECT
public:
    explicit StatusRecorder(PinCode *pin)
    {
        connect(pin, &PinCode::pincode_status, this, [this](int s) { codes.append(s); });
    }
    QList<int> codes;
};

} // namespace

class tst_PinCode : public QObject
{
    Q_OBJECT
private slots:
    // Keeps a proxy from the system settings out of the way of the requests to 127.0.0.1.
    void initTestCase() { QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy); }

    void endpointIsASetting()
    {
        QCOMPARE(PinCode::configuredUrl(), QString::fromLatin1(PinCode::kDefaultUrl));
        QVERIFY(PinCode::configuredUrl().endsWith(QLatin1String("/auth.php")));
        // The top-level domain .invalid is reserved and never resolves, so the built-in default
        // cannot reach a real server.
        QVERIFY(QUrl(PinCode::configuredUrl()).host().endsWith(QLatin1String(".invalid")));
        settingsfiles::ensureDataFolder();
        {
            // The inner scope destroys the QSettings object, which writes the value out before
            // PinCode reads it.
            QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
            settings.setValue(QLatin1String(PinCode::kUrlSettingKey), QStringLiteral("http://127.0.0.1:9/auth.php"));
        }
        PinCode pin;
        QCOMPARE(pin.url(), QStringLiteral("http://127.0.0.1:9/auth.php"));
        pin.setUrl(QStringLiteral("http://elsewhere/auth.php"));
        // resetUrl() goes back to the configured address, not to the built-in default.
        pin.resetUrl();
        QCOMPARE(pin.url(), QStringLiteral("http://127.0.0.1:9/auth.php"));
        // Without this the key would stay in the file, and the check for the default at the top
        // would fail on a later run with the same data folder.
        QSettings(settingsfiles::settingsIniPath(), QSettings::IniFormat).remove(QLatin1String(PinCode::kUrlSettingKey));
    }

    void lookupRequest()
    {
        LookupEndpoint endpoint;
        endpoint.body = "{\"status\": \"NO\"}";
        PinCode pin;
        pin.setUrl(endpoint.url());
        StatusRecorder recorder(&pin);
        // The code holds characters that mean something in a form body: a bare '+' would be read
        // as a blank, '&' would start a new field. They must arrive as %2B and %26, and the umlaut
        // as its two UTF-8 bytes, C3 A4.
        pin.checkPinCode(QStringLiteral("12+34 \u00e4&x=1"));
        QTRY_COMPARE(recorder.codes, (QList<int>{0, -3}));
        QCOMPARE(endpoint.requests.size(), 1);
        const QByteArray request = endpoint.requests.at(0);
        QVERIFY2(request.startsWith("POST /auth.php HTTP/1.1\r\n"), request.constData());
        QVERIFY(request.contains("\r\nContent-Type: application/x-www-form-urlencoded\r\n"));
        QVERIFY(request.endsWith("\r\n\r\ntv_pin_code=12%2B34%20%C3%A4%26x%3D1"));
        QCOMPARE(pin.getIpAddress(), QString());
    }

    // In the rows that expect -3 the command port is listening, so the failure can only come from
    // the reply and not from a refused connection.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("receiverListens");
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("found, receiver answers") << QByteArray("200 OK")
                                                 << QByteArray("{\"status\": \"OK\", \"ipAddress\": \"127.0.0.1\"}")
                                                 << true << QList<int>{0, 1};
        // The JSON value itself contains quotation marks here; they are removed before the address
        // is judged.
        QTest::newRow("quoted address") << QByteArray("200 OK")
                                        << QByteArray("{\"status\": \"OK\", \"ipAddress\": \"\\\"127.0.0.1\\\"\"}")
                                        << true << QList<int>{0, 1};
        QTest::newRow("found, receiver silent") << QByteArray("200 OK")
                                                << QByteArray("{\"status\": \"OK\", \"ipAddress\": \"127.0.0.1\"}")
                                                << false << QList<int>{0, -2};
        // The status is compared with its case: "ok" does not count as "OK".
        QTest::newRow("lower-case ok") << QByteArray("200 OK")
                                       << QByteArray("{\"status\": \"ok\", \"ipAddress\": \"127.0.0.1\"}") << true
                                       << QList<int>{0, -3};
        QTest::newRow("empty address") << QByteArray("200 OK") << QByteArray("{\"status\": \"OK\", \"ipAddress\": \"\"}")
                                       << true << QList<int>{0, -3};
        QTest::newRow("no address") << QByteArray("200 OK") << QByteArray("{\"status\": \"OK\"}") << true
                                    << QList<int>{0, -3};
        QTest::newRow("address is no address") << QByteArray("200 OK")
                                               << QByteArray("{\"status\": \"OK\", \"ipAddress\": \"$(reboot)\"}")
                                               << true << QList<int>{0, -3};
        // Only a decimal dotted quad: no octal octet, no short form, no other family.
        QTest::newRow("octet with a zero in front")
            << QByteArray("200 OK") << QByteArray("{\"status\": \"OK\", \"ipAddress\": \"127.0.0.010\"}") << true
            << QList<int>{0, -3};
        QTest::newRow("short form") << QByteArray("200 OK")
                                    << QByteArray("{\"status\": \"OK\", \"ipAddress\": \"127.1\"}") << true
                                    << QList<int>{0, -3};
        QTest::newRow("IPv6") << QByteArray("200 OK") << QByteArray("{\"status\": \"OK\", \"ipAddress\": \"::1\"}")
                              << true << QList<int>{0, -3};
        QTest::newRow("blank around it")
            << QByteArray("200 OK") << QByteArray("{\"status\": \"OK\", \"ipAddress\": \" 127.0.0.1\"}") << true
            << QList<int>{0, -3};
        QTest::newRow("not JSON") << QByteArray("200 OK") << QByteArray("OK 127.0.0.1") << true << QList<int>{0, -3};
        QTest::newRow("not an object") << QByteArray("200 OK") << QByteArray("[\"OK\"]") << true << QList<int>{0, -3};
        // An HTTP error gives -1 even though the body is valid JSON; -3 is for replies that
        // arrived with success but cannot be used.
        QTest::newRow("server error") << QByteArray("500 Internal Server Error") << QByteArray("{}") << true
                                      << QList<int>{0, -1};
        QTest::newRow("oversized reply") << QByteArray("200 OK") << QByteArray(PinCode::kMaxReplyBytes + 10, ' ')
                                         << true << QList<int>{0, -3};
    }
    void replies()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, receiverListens);
        QFETCH(QList<int>, codes);

        LookupEndpoint endpoint;
        endpoint.status = status;
        endpoint.body = body;
        FakeTcpService commandPort;
        QVERIFY(commandPort.listen());
        PinCode pin;
        pin.setUrl(endpoint.url());
        // The fake port listens in each row; the silent receiver is made by pointing PinCode at a
        // port that refuses connections.
        pin.setCommandPort(receiverListens ? commandPort.port() : testhelpers::refusedPort());
        StatusRecorder recorder(&pin);
        pin.checkPinCode(QStringLiteral("4711"));
        QTRY_COMPARE(recorder.codes, codes);
        if (codes.last() == 1) {
            QCOMPARE(pin.getIpAddress(), QStringLiteral("127.0.0.1"));
            // Retried because the fake service may notice the connection only after PinCode has
            // already reported 1.
            QTRY_COMPARE(commandPort.connectionCount(), 1);
            QCOMPARE(commandPort.received(0), QByteArray()); // nothing is sent
        }
    }

    void noReplyTimesOut()
    {
        LookupEndpoint endpoint;
        endpoint.answer = false;
        PinCode pin;
        pin.setUrl(endpoint.url());
        // Only the lookup's time-out is shortened; the one for the connection check keeps its
        // default.
        pin.setTimeouts(300, PinCode::kCheckTimeoutMs);
        StatusRecorder recorder(&pin);
        pin.checkPinCode(QStringLiteral("4711"));
        QTRY_COMPARE(recorder.codes, (QList<int>{0, -1}));
    }

    void newLookupReplacesAPendingOne()
    {
        LookupEndpoint endpoint;
        endpoint.answer = false;
        PinCode pin;
        pin.setUrl(endpoint.url());
        // The state with three codes lasts about this long, so the time must be well above the
        // polling step of QTRY_COMPARE or the first comparison below could miss it.
        pin.setTimeouts(500, PinCode::kCheckTimeoutMs);
        StatusRecorder recorder(&pin);
        pin.checkPinCode(QStringLiteral("1111"));
        // Waits until the first request has really arrived, so the second call replaces a lookup
        // in progress and not one still being set up.
        QTRY_COMPARE(endpoint.requests.size(), 1);
        pin.checkPinCode(QStringLiteral("2222"));
        // The old one reports -1 at once; the new one still has its time-out.
        QTRY_COMPARE(recorder.codes, (QList<int>{0, 0, -1}));
        QTRY_COMPARE(recorder.codes, (QList<int>{0, 0, -1, -1}));
    }

    // One PinCode object must be usable again after a finished run: the second call starts over
    // with 0 and sends its own request instead of reusing the first answer.
    void secondLookupAfterASuccess()
    {
        LookupEndpoint endpoint;
        endpoint.body = "{\"status\": \"OK\", \"ipAddress\": \"127.0.0.1\"}";
        FakeTcpService commandPort;
        QVERIFY(commandPort.listen());
        PinCode pin;
        pin.setUrl(endpoint.url());
        pin.setCommandPort(commandPort.port());
        StatusRecorder recorder(&pin);
        pin.checkPinCode(QStringLiteral("1111"));
        QTRY_COMPARE(recorder.codes, (QList<int>{0, 1}));
        pin.checkPinCode(QStringLiteral("2222"));
        QTRY_COMPARE(recorder.codes, (QList<int>{0, 1, 0, 1}));
        QCOMPARE(endpoint.requests.size(), 2);
    }

    void conversions()
    {
        // Each part fills one byte, the first one highest: 192, 168, 1, 5 are C0, A8, 01, 05.
        QCOMPARE(PinCode::ipToNumber(QStringLiteral("192.168.1.5")), Q_UINT64_C(0xC0A80105));
        QCOMPARE(PinCode::ipToNumber(QStringLiteral("10.0.0.1")), Q_UINT64_C(0x0A000001));
        // 257 is 0x101, of which 0x01 is kept; with the 1 in front that makes 0x0101. Two parts
        // are enough, and no error is reported.
        QCOMPARE(PinCode::ipToNumber(QStringLiteral("1.257")), Q_UINT64_C(0x0101)); // low 8 bits of each part
        QCOMPARE(PinCode::numberToIp(0xA000001), QStringLiteral("10.0.0.1"));
        QCOMPARE(PinCode::numberToIp(0xC0A80105), QStringLiteral("192.168.1.5"));
        QCOMPARE(PinCode::toBase32Code(0), QStringLiteral("0000000"));
        QCOMPARE(PinCode::toHexCode(0xA000001), QStringLiteral("A000001"));
        QCOMPARE(PinCode::toHexCode(0xC0A80105), QStringLiteral("C0A80105"));
        QCOMPARE(PinCode::toBase32Code(31), QStringLiteral("000000V"));
        // Reading a code does not need the padding: a lone "V", the highest digit, is 31.
        QCOMPARE(PinCode::codeToNumber(QStringLiteral("V")), Q_UINT64_C(31));
        // 0xC0A80105 becomes "30AG085" in base 32, and reading that back has to give the same
        // address.
        const QString code = PinCode::toBase32Code(quint32(PinCode::ipToNumber(QStringLiteral("192.168.1.5"))));
        QCOMPARE(code.size(), 7);
        QCOMPARE(PinCode::numberToIp(PinCode::codeToNumber(code)), QStringLiteral("192.168.1.5"));
    }
};

// No widgets are used, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(tst_PinCode)
#include "tst_PinCode.moc"
