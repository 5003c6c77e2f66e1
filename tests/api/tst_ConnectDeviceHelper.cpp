/*
 * Drives a ConnectDeviceHelper against a fake receiver on loopback addresses and compares what it
 * emits, flattened into text lines, with expected lines. For each test, init() starts the fake,
 * then builds the helper on the fake's port and the recorder that listens to it. A test sets the
 * fake's replies, makes a request and runs the event loop until the recorder holds the answer.
 * Tests that need other timeouts call makeHelper() again, which starts with an empty recorder.
 * Teardown goes in the reverse order, so the helper is gone before the fake it talks to.
 */
#include "api/ConnectDeviceHelper.h"
#include "app/socketPortTool.h"
#include "connect/ReceiverCodes.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/FakeCommandPort.h"

#include <QtTest>

#include <memory>

namespace {

// Upper limit for a wait, not a fixed pause: waits end as soon as their condition holds. It must
// stay above the timeouts that tests wait out, such as the 3000 ms in replyTiming().
constexpr int kWaitMs = 20000;

// Every answer of the helper as one line of text, in the order emitted:
// "connect 1 Room 1", "code 1 127.0.0.1 Room 1", "password 0", "extra text".
class Answers : public QObject
{
public:
    // Lambdas do the receiving, so the class needs no slots and no Q_OBJECT. Passing this as
    // context ends the connections when the recorder is destroyed.
    explicit Answers(ConnectDeviceHelper *helper)
    {
        // connectResultSignal has two overloads, so QOverload must pick one. An empty name leaves
        // a trailing space, as in "connect 0 ", and the expected strings include it.
        connect(helper, QOverload<int, QString>::of(&ConnectDeviceHelper::connectResultSignal), this,
                [this](int result, const QString &name) { lines << QStringLiteral("connect %1 %2").arg(result).arg(name); });
        connect(helper, QOverload<int, QString, QString>::of(&ConnectDeviceHelper::connectResultSignal), this,
                [this](int result, const QString &ip, const QString &name) {
                    // ip and name go in through one arg() call, so a percent sequence inside ip
                    // could not be taken for the place of name.
                    lines << QStringLiteral("code %1 %2 %3").arg(result).arg(ip, name);
                });
        connect(helper, &ConnectDeviceHelper::checkPsResultSignal, this,
                [this](int result) { lines << QStringLiteral("password %1").arg(result); });
        connect(helper, &ConnectDeviceHelper::getExtraInfoSignal, this,
                [this](const QString &info) { lines << QStringLiteral("extra ") + info; });
    }
    // Tests read and clear this directly. Clear it before waiting for a further answer, because
    // waitForAnswer() returns the first line.
    QStringList lines;
};

// Inverse of the 6-digit decoding, for the last two octets of an address. For 7 and 7 it subtracts
// 7 * 256 + 7 = 1799 from the complement. Nothing is padded, so the result has six digits only
// while the difference is at least 100000.
QString sixDigitsFor(int c, int d)
{
    return QString::number(kPinCode6Complement - (c * 256 + d));
}

} // namespace

// Qt Test runs each private slot as a test, apart from init(), cleanup() and the _data() slots,
// which supply rows to the test of the same name.
class tst_ConnectDeviceHelper : public QObject
{
    Q_OBJECT
private:
    // Members are destroyed last to first, so this order also keeps the fake alive longer than the
    // helper.
    std::unique_ptr<FakeCommandPort> m_fake;
    std::unique_ptr<ConnectDeviceHelper> m_helper;
    std::unique_ptr<Answers> m_answers;

    // Needs a fake that is already listening, since its port is read here. May be called again
    // within a test to replace the helper.
    void makeHelper(const ConnectDeviceHelper::Timeouts &timeouts = ConnectDeviceHelper::Timeouts())
    {
        // Dropped first, so nothing the old helper emits while it is being replaced gets recorded.
        m_answers.reset();
        m_helper = std::make_unique<ConnectDeviceHelper>();
        m_helper->setCommandPort(m_fake->port());
        m_helper->setTimeouts(timeouts);
        m_helper->setLocalAddressProvider([] { return QStringList{QStringLiteral("127.0.9.9")}; });
        m_answers = std::make_unique<Answers>(m_helper.get());
    }

    // Returns at once if an answer was emitted during the call itself. On timeout it gives a text
    // no signal can produce, so the caller's comparison fails readably.
    QString waitForAnswer()
    {
        if (m_answers->lines.isEmpty() && !QTest::qWaitFor([this] { return !m_answers->lines.isEmpty(); }, kWaitMs))
            return QStringLiteral("no answer");
        return m_answers->lines.first();
    }

private slots:
    void init()
    {
        m_fake = std::make_unique<FakeCommandPort>();
        QVERIFY(m_fake->listen());
        m_fake->setServerInfo(FakeCommandPort::serverInfoJson("Room 1", "0x3043bf"));
        makeHelper();
    }

    // Also runs after a failed check. A pointer that a test has already reset is fine here.
    void cleanup()
    {
        m_answers.reset();
        m_helper.reset();
        m_fake.reset();
    }

    // What the text names, and the one answer it gets.
    void connectDevice_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("serverInfo");
        QTest::addColumn<bool>("acceptCode");
        QTest::addColumn<QString>("answer");
        const QByteArray plain = FakeCommandPort::serverInfoJson("Room 1", "0x3043bf");
        // Differs from the plain value in bit 0x40 alone (0xbf against 0xff). For an address, that
        // turns the expected result from 1 into 2.
        const QByteArray password = FakeCommandPort::serverInfoJson("Room 1", "0x3043ff");
        // Encodes the fake's own address, so decoding the letters leads back to it.
        const QString letters = encodePinCode("127.0.0.1", true);
        QTest::newRow("address") << "127.0.0.1" << plain << false << "connect 1 Room 1";
        QTest::newRow("address, asks for a password") << "127.0.0.1" << password << false << "connect 2 Room 1";
        // Reaching the receiver is enough for result 1; an unreadable reply just leaves the name
        // empty.
        QTest::newRow("address, no JSON reply") << "127.0.0.1" << QByteArray("hello") << false << "connect 1 ";
        QTest::newRow("address, name without feature")
            << "127.0.0.1" << QByteArray("{\"name\":\"Room 1\"}") << false << "connect 1 ";
        QTest::newRow("address, nobody listening") << "127.0.0.2" << plain << false << "connect 0 ";
        QTest::newRow("8 letters") << letters << plain << true << "code 1 127.0.0.1 Room 1";
        // The code served as the password: no password result.
        QTest::newRow("8 lower-case letters") << letters.toLower() << password << true << "code 1 127.0.0.1 Room 1";
        // A refused code still names the address it was tried on, unlike the malformed texts
        // below, which give 0.0.0.0.
        QTest::newRow("8 letters, refused") << letters << plain << false << "code 0 127.0.0.1 ";
        QTest::newRow("5 digits") << "12345" << plain << true << "code 0 0.0.0.0 ";
        QTest::newRow("7 digits") << "1234567" << plain << true << "code 0 0.0.0.0 ";
        QTest::newRow("neither") << "abc" << plain << true << "code 0 0.0.0.0 ";
        QTest::newRow("empty") << "" << plain << true << "code 0 0.0.0.0 ";
        QTest::newRow("address with a line break") << "127.0.0.1\r\n" << plain << true << "code 0 0.0.0.0 ";
        // Seven letters plus NUL are still eight characters, and "12345" plus LF are six, so a
        // check of length alone would let both through.
        QTest::newRow("letters with a NUL") << letters.left(7) + QChar(0) << plain << true << "code 0 0.0.0.0 ";
        QTest::newRow("digits with a LF") << "12345\n" << plain << true << "code 0 0.0.0.0 ";
        // An address is a whole decimal dotted quad: 127.0.0.01 is none
        // (read as octal it would reach the fake), nor is text around one.
        QTest::newRow("zero-led octet") << "127.0.0.01" << plain << true << "code 0 0.0.0.0 ";
        QTest::newRow("address inside text") << "ip127.0.0.1" << plain << true << "code 0 0.0.0.0 ";
    }

    void connectDevice()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, serverInfo);
        QFETCH(bool, acceptCode);
        QFETCH(QString, answer);
        m_fake->setServerInfo(serverInfo);
        // The helper sends codes in upper case, so the fake must expect that form for the
        // lower-case row. "other" matches no row's text and therefore means refusal.
        m_fake->setAcceptedCode(acceptCode ? text.toUpper() : QStringLiteral("other"));
        m_helper->connectDevice(text);
        QCOMPARE(waitForAnswer(), answer);
        // Keeps the event loop running a little longer, so a second answer to the same request
        // would show up in the count.
        QTest::qWait(50);
        QCOMPARE(m_answers->lines.size(), 1);
        QVERIFY(!m_helper->isBusy());
        if (answer.contains(QLatin1String("0.0.0.0"))) {
            QCOMPARE(m_fake->service()->connectionCount(), 0);
        } else if (answer.startsWith(QLatin1String("code"))) {
            // The code is checked in upper case.
            QCOMPARE(m_fake->requests().first().command, QStringLiteral("CHECKPASSWORD"));
            QCOMPARE(m_fake->requests().first().parameter, text.toUpper());
        }
    }

    // Replies split into pieces, late within the wait, without a line end, or
    // after the wait: each request reads until its reply is whole.
    void replyTiming_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("chunkBytes");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("answer");
        QTest::newRow("probe, split") << "probe" << 3 << 0 << QByteArray() << "connect 1 Room 1";
        QTest::newRow("probe, late") << "probe" << 0 << 800 << QByteArray() << "connect 1 Room 1";
        QTest::newRow("probe, split and late") << "probe" << 5 << 400 << QByteArray() << "connect 1 Room 1";
        QTest::newRow("probe, line end") << "probe" << 0 << 0 << QByteArray("\r\n") << "connect 1 Room 1";
        // The connection succeeded, so the probe still reports 1, with an empty name. Compare the
        // password row below, where silence gives 0, the same as a refusal.
        QTest::newRow("probe, after the wait") << "probe" << 0 << 5000 << QByteArray() << "connect 1 ";
        QTest::newRow("password, split") << "password" << 2 << 0 << QByteArray() << "password 1";
        QTest::newRow("password, late") << "password" << 0 << 800 << QByteArray() << "password 1";
        QTest::newRow("password, line end") << "password" << 0 << 0 << QByteArray("\r\n") << "password 1";
        QTest::newRow("password, after the wait") << "password" << 0 << 5000 << QByteArray() << "password 0";
        QTest::newRow("extra, split") << "extra" << 4 << 0 << QByteArray() << "extra desk 4";
        QTest::newRow("extra, late") << "extra" << 0 << 800 << QByteArray() << "extra desk 4";
        QTest::newRow("extra, after the wait") << "extra" << 0 << 5000 << QByteArray() << "extra ";
    }

    void replyTiming()
    {
        QFETCH(QString, request);
        QFETCH(int, chunkBytes);
        QFETCH(int, delayMs);
        QFETCH(QByteArray, tail);
        QFETCH(QString, answer);
        ConnectDeviceHelper::Timeouts timeouts;
        // 3000 lies between the delays in the rows: a reply after 800 ms must still be read, one
        // after 5000 ms must be given up on.
        timeouts.addressReplyMs = 3000;
        timeouts.passwordCheckMs = 3000;
        timeouts.extraInfoReplyMs = 3000;
        makeHelper(timeouts);
        m_fake->service()->setReplyChunking(chunkBytes, chunkBytes ? 30 : 0);
        m_fake->service()->setReplyDelay(delayMs);
        // Once decoded, the JSON value is desk "4" with quotes, while the rows expect "extra desk
        // 4": the helper delivers the text without them. The tail goes after the closing brace, so
        // a line end there must not spoil the parsing.
        m_fake->setServerInfo("{\"name\":\"Room 1\",\"feature\":\"0x3043bf\",\"extraInfo\":\"desk \\\"4\\\"\"}" + tail);
        m_fake->setPasswordReplies("login success" + tail, "login failed" + tail);
        // The space checks that a password travels whole, not cut at the first word.
        m_fake->setAcceptedCode(QStringLiteral("pass word"));
        if (request == QLatin1String("probe"))
            m_helper->connectDevice(QStringLiteral("127.0.0.1"));
        else if (request == QLatin1String("password"))
            m_helper->checkPassword(QStringLiteral("127.0.0.1"), QStringLiteral("pass word"));
        else
            m_helper->getExtraInfo(QStringLiteral("127.0.0.1"));
        QCOMPARE(waitForAnswer(), answer);
    }

    void passwordAndExtraInfo_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("serverInfo");
        QTest::addColumn<QStringList>("answers");
        const QByteArray info = "{\"name\":\"Room 1\",\"feature\":\"0x1\",\"extraInfo\":\"floor 2\"}";
        QTest::newRow("accepted") << "127.0.0.1" << "secret" << info << QStringList{"password 1", "extra floor 2"};
        QTest::newRow("refused") << "127.0.0.1" << "wrong" << info << QStringList{"password 0", "extra floor 2"};
        QTest::newRow("no extra information")
            << "127.0.0.1" << "secret" << FakeCommandPort::serverInfoJson("Room 1", "0x1")
            << QStringList{"password 1", "extra "};
        // A JSON number is to arrive as its text, 42, not as an empty string.
        QTest::newRow("a number as extra information")
            << "127.0.0.1" << "secret" << QByteArray("{\"extraInfo\":42}") << QStringList{"password 1", "extra 42"};
        QTest::newRow("nobody listening") << "127.0.0.2" << "secret" << info << QStringList{"password 0", "extra "};
    }

    void passwordAndExtraInfo()
    {
        QFETCH(QString, ip);
        QFETCH(QString, password);
        QFETCH(QByteArray, serverInfo);
        QFETCH(QStringList, answers);
        m_fake->setAcceptedCode(QStringLiteral("secret"));
        m_fake->setServerInfo(serverInfo);
        m_helper->checkPassword(ip, password);
        // The first answer must be in before the next request, or the busy helper would answer
        // "extra " without asking the receiver.
        QTRY_COMPARE_WITH_TIMEOUT(m_answers->lines.size(), 1, kWaitMs);
        m_helper->getExtraInfo(ip);
        QTRY_COMPARE_WITH_TIMEOUT(m_answers->lines.size(), 2, kWaitMs);
        QCOMPARE(m_answers->lines, answers);
        if (ip == QLatin1String("127.0.0.1")) {
            // Pins the bytes sent: command, line end, parameter, then two line ends. For "secret"
            // that is CHECKPASSWORD\r\nsecret\r\n\r\n.
            QCOMPARE(m_fake->service()->allReceived().first(),
                     QByteArray("CHECKPASSWORD\r\n") + password.toUtf8() + "\r\n\r\n");
            QCOMPARE(m_fake->service()->allReceived().last(), QByteArray("getServerInfo\r\n1\r\n\r\n"));
        }
    }

    // A password or code holding CR, LF or NUL never reaches the receiver,
    // and neither passwords nor codes reach the log.
    void unsafeSecretsAndLog()
    {
        // Created before the first request, so it captures what all the requests below log.
        CapturedLog log;
        const QString letters = encodePinCode("127.0.0.1", true);
        // Line ends separate the parts of a request, so a CR or LF inside the password would end
        // the parameter early. The NUL is joined in as a QChar.
        const QStringList unsafe{QStringLiteral("se\rcret"), QStringLiteral("se\ncret"),
                                 QStringLiteral("se") + QChar(0) + QStringLiteral("cret")};
        for (const QString &password : unsafe)
            m_helper->checkPassword(QStringLiteral("127.0.0.1"), password);
        // No event loop has run since the calls, so these answers must have been emitted inside
        // checkPassword() itself.
        QCOMPARE(m_answers->lines, QStringList({"password 0", "password 0", "password 0"}));
        QCOMPARE(m_fake->service()->connectionCount(), 0);

        m_answers->lines.clear();
        m_fake->setAcceptedCode(QStringLiteral("pw-Kx81!"));
        m_helper->checkPassword(QStringLiteral("127.0.0.1"), QStringLiteral("pw-Kx81!"));
        QCOMPARE(waitForAnswer(), QStringLiteral("password 1"));
        m_answers->lines.clear();
        m_fake->setAcceptedCode(letters);
        m_helper->connectDevice(letters);
        QCOMPARE(waitForAnswer(), QStringLiteral("code 1 127.0.0.1 Room 1"));
        m_answers->lines.clear();
        const QString digits = sixDigitsFor(9, 1);
        m_fake->setAcceptedCode(digits);
        m_helper->connectDevice(digits);
        QCOMPARE(waitForAnswer(), QStringLiteral("code 0 127.0.9.1 "));
        // Together with the "pincode" check below, this shows that logging did take place; an
        // empty log would pass the absence checks without proving anything.
        QTRY_VERIFY(log.count(QStringLiteral("slipce ip is::")) >= 1);
        const QString all = log.lines().join('\n');
        QVERIFY(!all.contains(QLatin1String("pw-Kx81!")));
        QVERIFY(!all.contains(letters));
        QVERIFY(!all.contains(digits));
        QVERIFY(all.contains(QLatin1String("pincode")));
    }

    // A 6-digit code tries its address on each local network, then that
    // network's .1 address, and stops at the first that accepts it.
    void sixDigitCandidates()
    {
        FakeCommandPort gateway;
        // Prefers the port of the first fake and falls back to another if that cannot be bound.
        // The helper is then pointed at whichever port was obtained.
        QVERIFY(gateway.listen(QHostAddress(QStringLiteral("127.0.9.1")), m_fake->port())
                || gateway.listen(QHostAddress(QStringLiteral("127.0.9.1"))));
        m_helper->setCommandPort(gateway.port());
        const QString code = sixDigitsFor(7, 7);
        gateway.setAcceptedCode(code);
        gateway.setServerInfo(FakeCommandPort::serverInfoJson("Gate", "0x1"));
        m_helper->connectDevice(code);
        QCOMPARE(waitForAnswer(), QStringLiteral("code 1 127.0.9.1 Gate"));
        // One check and then the request for the name: getServerInfo follows the accepted code and
        // supplies "Gate".
        QCOMPARE(gateway.commands(), QStringList({"CHECKPASSWORD", "getServerInfo"}));

        // Refused everywhere: the last candidate tried is answered.
        m_answers->lines.clear();
        gateway.setAcceptedCode(QStringLiteral("other"));
        m_helper->connectDevice(code);
        QCOMPARE(waitForAnswer(), QStringLiteral("code 0 127.0.9.1 "));
        // No local network: the decoded two numbers.
        m_answers->lines.clear();
        m_helper->setLocalAddressProvider([] { return QStringList(); });
        m_helper->connectDevice(code);
        QCOMPARE(waitForAnswer(), QStringLiteral("code 0 7.7 "));
    }

    void candidateOrder()
    {
        // buildCandidateIps() is called directly, so these addresses are never contacted.
        m_helper->setLocalAddressProvider(
            [] { return QStringList{QStringLiteral("192.168.1.20"), QStringLiteral("10.0.0.5")}; });
        QCOMPARE(m_helper->buildCandidateIps(sixDigitsFor(3, 4)),
                 QStringList({"192.168.3.4", "192.168.1.1", "10.0.3.4", "10.0.0.1"}));
    }

    // A receiver that reports its listened ports updates the port table; a
    // probe starts from the defaults.
    void listenedPorts()
    {
        socketPortTool *table = socketPortTool::getInstance();
        // The table is shared by the whole process. Starting from 1 makes sure that 51061 below
        // comes from the reply and not from an earlier value.
        table->setHeartbeatPort(1);
        // With this feature value the helper is expected to send a second command for the ports
        // before it answers. With 0x1, sixDigitCandidates() expects no such command.
        m_fake->setServerInfo(FakeCommandPort::serverInfoJson("Room 1", "0x10000000"));
        m_fake->setPortReport("{\"hasChanged\":true,\"ports\":{\"51060\":51061}}");
        m_fake->service()->setReplyChunking(4, 20);
        m_helper->connectDevice(QStringLiteral("127.0.0.1"));
        QCOMPARE(waitForAnswer(), QStringLiteral("connect 1 Room 1"));
        // The trailing space belongs to the command and is compared too.
        QCOMPARE(m_fake->commands(), QStringList({"getServerInfo", "getListenedPort "}));
        QCOMPARE(table->getHeartbeatPort(), 51061);
        // A port the report does not mention stays at its default.
        QCOMPARE(table->getRtspPort(), socketPortTool::kDefaultRtspPort);
        // Puts the shared table back to its defaults, so 51061 does not carry over into later
        // tests.
        table->init();
    }

    // One request at a time: another one made meanwhile is answered at once
    // with its failure value, and the running one keeps its own parameters.
    void busyAnswersAtOnce()
    {
        ConnectDeviceHelper::Timeouts timeouts;
        timeouts.passwordCheckMs = 1500;
        makeHelper(timeouts);
        // A receiver that never replies keeps the first request running until its 1500 ms are
        // over.
        m_fake->setBehaviour(QStringLiteral("CHECKPASSWORD"), FakeCommandPort::Behaviour::Silent);
        m_helper->checkPassword(QStringLiteral("127.0.0.1"), QStringLiteral("first"));
        QVERIFY(m_helper->isBusy());
        const QString letters = encodePinCode("127.0.0.1", true);
        m_helper->checkPassword(QStringLiteral("127.0.0.3"), QStringLiteral("second"));
        m_helper->getExtraInfo(QStringLiteral("127.0.0.1"));
        m_helper->connectDevice(QStringLiteral("127.0.0.1"));
        m_helper->connectDevice(letters);
        m_helper->connectDevice(QStringLiteral("abc"));
        QCOMPARE(m_answers->lines, QStringList({"password 0", "extra ", "connect 0 ", "code 0 127.0.0.1 ",
                                                "code 0 0.0.0.0 "}));
        // The sixth line is the first request's own, emitted when its timeout expires.
        QTRY_COMPARE_WITH_TIMEOUT(m_answers->lines.size(), 6, kWaitMs);
        QCOMPARE(m_answers->lines.last(), QStringLiteral("password 0"));
        QCOMPARE(m_fake->requests().size(), 1);
        QCOMPARE(m_fake->requests().first().parameter, QStringLiteral("first"));

        // Free again.
        QVERIFY(!m_helper->isBusy());
        m_helper->getExtraInfo(QStringLiteral("127.0.0.1"));
        QTRY_COMPARE_WITH_TIMEOUT(m_answers->lines.size(), 7, kWaitMs);
        QCOMPARE(m_answers->lines.last(), QStringLiteral("extra "));
        // A busy helper would also have answered "extra ", so the second request seen by the fake
        // is what proves this one was really sent.
        QCOMPARE(m_fake->requests().size(), 2);
    }

    // Destroying the helper cancels a stalled request at once; nothing is
    // answered afterwards.
    void destroyWhileRunning()
    {
        ConnectDeviceHelper::Timeouts timeouts;
        // Twice the 30000 ms allowed below, so a destructor that waited for the reply would fail
        // the check.
        timeouts.addressReplyMs = 60000;
        makeHelper(timeouts);
        m_fake->service()->setStalled(true);
        m_helper->connectDevice(QStringLiteral("127.0.0.1"));
        // Makes sure the request is under way before the helper is destroyed.
        QTRY_COMPARE_WITH_TIMEOUT(m_fake->service()->connectionCount(), 1, kWaitMs);
        QElapsedTimer clock;
        clock.start();
        m_helper.reset();
        QVERIFY2(clock.elapsed() < 30000, qPrintable(QString::number(clock.elapsed())));
        // m_answers outlives the helper here, so anything still delivered in these 50 ms would be
        // recorded.
        QTest::qWait(50);
        QVERIFY(m_answers->lines.isEmpty());
    }
};

// Sockets and timers need an event loop but no display, so the application is created without a
// GUI. The moc output is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_ConnectDeviceHelper)
#include "tst_ConnectDeviceHelper.moc"
