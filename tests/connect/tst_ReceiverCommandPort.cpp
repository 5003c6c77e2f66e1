/*
 * Tests ReceiverCommandPort in two ways. The first table tests call its static functions alone,
 * comparing request bytes and the reading of reply texts without a socket. Most later tests start
 * a FakeCommandPort on the main thread, set its replies, and then run the client in a lambda on a
 * worker thread while the main event loop lets the fake answer. The lambda writes its results to
 * locals captured by reference, and these are checked only after the worker has ended, so the two
 * threads do not use them at the same time.
 */
#include "connect/ReceiverCommandPort.h"
#include "tests/support/FakeCommandPort.h"
#include "tests/support/TestHelpers.h"

#include <QtTest>

#include <functional>
#include <memory>

using Status = ReceiverCommandPort::ReplyStatus;
using Kind = ReceiverCommandPort::ReplyKind;
// Lets the enum travel in a QVariant, which addColumn and QFETCH need for a column of this type.
// The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(FakeCommandPort::Behaviour)
Q_DECLARE_METATYPE(ReceiverCommandPort::ReplyStatus)

namespace {

// Runs the client's side as the client does: on a worker thread without an
// event loop, its exchanges back to back. This thread's event loop serves
// the fake meanwhile. False when the work did not end in time.
bool runOnWorker(const std::function<void()> &work, int timeoutMs = 30000)
{
    // The work usually captures the caller's locals by reference, so this function must not return
    // while the thread still runs.
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    // qWaitFor handles events between its looks at the condition; a plain wait() here would block
    // this thread, and the fake could never answer the worker.
    const bool ended = QTest::qWaitFor([&thread] { return thread->isFinished(); }, timeoutMs);
    // Destroying a running QThread aborts the program, so a late worker is still waited for. No
    // events are handled during this wait, so the work has to end through its own time-outs.
    if (!ended)
        thread->wait();
    return ended;
}

} // namespace

// The fake lives on this thread; the client's side runs on a worker.
class tst_ReceiverCommandPort : public QObject
{
    Q_OBJECT
private slots:
    void requestBytes_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("password config") << ReceiverCommandPort::passwordConfigRequest()
                                         << QByteArray("GETPASSWORDCONFIG\r\nzelmor\r\n\r\n");
        QTest::newRow("server info") << ReceiverCommandPort::serverInfoRequest()
                                     << QByteArray("getServerInfo\r\n1\r\n\r\n");
        // The space after the command name is part of the request and must be kept.
        QTest::newRow("listened ports") << ReceiverCommandPort::listenedPortRequest()
                                        << QByteArray("getListenedPort \r\n1\r\n\r\n");
        QTest::newRow("code check") << ReceiverCommandPort::passwordCheckRequest(QStringLiteral("abcdefgh"))
                                    << QByteArray("CHECKPASSWORD\r\nabcdefgh\r\n\r\n");
        // Here the name is followed by one line break, not by the blank line that ends a code
        // check, although both start with CHECKPASSWORD.
        QTest::newRow("client name") << ReceiverCommandPort::clientNameCheckRequest(QStringLiteral("My PC"))
                                     << QByteArray("CHECKPASSWORD\r\nMy PC\r\n");
        // The zero character ends the request where it stands: the rest of the name and the
        // closing line break are not sent.
        QTest::newRow("client name with zero") << ReceiverCommandPort::clientNameCheckRequest(QStringLiteral("ab") + QChar(0) + "cd")
                                               << QByteArray("CHECKPASSWORD\r\nab");
        // Line breaks are taken out, not replaced, so the parts join: "a", "GETPASSWORDCONFIG" and
        // "b" become one line and cannot be read as a further command.
        QTest::newRow("client name with line breaks")
            << ReceiverCommandPort::clientNameCheckRequest(QStringLiteral("a\r\nGETPASSWORDCONFIG\nb"))
            << QByteArray("CHECKPASSWORD\r\naGETPASSWORDCONFIGb\r\n");
        QTest::newRow("password with line breaks")
            << ReceiverCommandPort::passwordCheckRequest(QStringLiteral("ab\r\ngetServerInfo\r\n1"))
            << QByteArray("CHECKPASSWORD\r\nabgetServerInfo1\r\n\r\n");
        // The goodbye to older receivers: the name is taken as it is, a "%1"
        // in it included, and stays one line.
        QTest::newRow("goodbye") << ReceiverCommandPort::goodbyeRequest(QStringLiteral("My PC"))
                                 << QByteArray("sayByebye\r\nMy PC\r\n2\r\n\r\n");
        QTest::newRow("goodbye, name with %1") << ReceiverCommandPort::goodbyeRequest(QStringLiteral("PC %1 %2"))
                                               << QByteArray("sayByebye\r\nPC %1 %2\r\n2\r\n\r\n");
        QTest::newRow("goodbye, name with line breaks")
            << ReceiverCommandPort::goodbyeRequest(QStringLiteral("PC\r\nCHECKPASSWORD\n"))
            << QByteArray("sayByebye\r\nPCCHECKPASSWORD\r\n2\r\n\r\n");
        // The two bytes C3 BC are the UTF-8 form of the one letter, so a length in bytes can
        // exceed the length in characters.
        QTest::newRow("goodbye, name in UTF-8") << ReceiverCommandPort::goodbyeRequest(QString::fromUtf8("Büro"))
                                                << QByteArray("sayByebye\r\nB\xc3\xbcro\r\n2\r\n\r\n");
    }
    void requestBytes()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, bytes);
        QCOMPARE(request, bytes);
        // Counted by hand: 17 + 2 + 6 + 4 = 29 bytes, then 13 + 2 + 1 + 4 = 20 and 16 + 2 + 1 + 4
        // = 23. No terminating zero is part of a request.
        QCOMPARE(ReceiverCommandPort::passwordConfigRequest().size(), 29);
        QCOMPARE(ReceiverCommandPort::serverInfoRequest().size(), 20);
        QCOMPARE(ReceiverCommandPort::listenedPortRequest().size(), 23);
    }

    void replyReading_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("needsPassword");
        QTest::newRow("login success") << "login success" << true << false;
        // The search for "success" minds the case, so the capital S makes this no acceptance.
        QTest::newRow("capital Success") << "Success" << false << false;
        QTest::newRow("password:1") << "password:1" << false << true;
        // The word "password" anywhere in the reply is enough; the sense of the sentence plays no
        // part.
        QTest::newRow("password anywhere") << "no password needed" << false << true;
        QTest::newRow("empty") << "" << false << false;
    }
    void replyReading()
    {
        QFETCH(QString, reply);
        QFETCH(bool, accepted);
        QFETCH(bool, needsPassword);
        QCOMPARE(ReceiverCommandPort::isPasswordAccepted(reply), accepted);
        QCOMPARE(ReceiverCommandPort::needsPassword(reply), needsPassword);
        // The length is given because the constructor would otherwise stop at the zero byte: 2 + 1
        // + 4 = 7. replyText itself then has to cut the text there.
        QCOMPARE(ReceiverCommandPort::replyText(QByteArray("ok\0junk", 7)), QStringLiteral("ok"));
    }

    void serverInfo_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("isObject");
        QTest::addColumn<bool>("describes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("feature");
        QTest::addColumn<QString>("productType");
        QTest::newRow("receiver") << R"({"name":"Room 1","feature":"0x3043ff"})" << true << true << "Room 1" << "0x3043ff" << "";
        // Both name and feature must be there for the object to describe a receiver. If one is
        // missing, the other is not filled in either, so the name stays empty here.
        QTest::newRow("no feature") << R"({"name":"Room 1"})" << true << false << "" << "" << "";
        // A feature given as a JSON number becomes its decimal text, so callers have one string
        // form to read.
        QTest::newRow("numeric feature") << R"({"name":"R","feature":10})" << true << true << "R" << "10" << "";
        // The parsed name still holds quotation marks of its own, "Room" in quotes, and these are
        // stripped as well.
        QTest::newRow("inner quotes") << "{\"name\":\"\\\"Room\\\"\",\"feature\":\"0x40\"}" << true << true << "Room" << "0x40" << "";
        QTest::newRow("product type") << R"({"name":"R","feature":"0","productType":"BrovoLumo B2B"})" << true << true << "R" << "0" << "BrovoLumo B2B";
        QTest::newRow("array") << R"(["name","feature"])" << false << false << "" << "" << "";
        QTest::newRow("garbage") << "{\"name\":\x01 garbage" << false << false << "" << "" << "";
        QTest::newRow("empty") << "" << false << false << "" << "" << "";
    }
    void serverInfo()
    {
        QFETCH(QString, reply);
        QFETCH(bool, isObject);
        QFETCH(bool, describes);
        QFETCH(QString, name);
        QFETCH(QString, feature);
        QFETCH(QString, productType);
        const auto info = ReceiverCommandPort::parseServerInfo(reply);
        QCOMPARE(info.isObject, isObject);
        QCOMPARE(info.describesReceiver, describes);
        QCOMPARE(info.name, name);
        QCOMPARE(info.feature, feature);
        QCOMPARE(info.productType, productType);
        // In these rows a product type is either absent or has text, so the flag must agree with
        // the string being filled.
        QCOMPARE(info.hasProductType, !productType.isEmpty());
    }

    // A whole sequence on one connection, byte for byte as the receiver sees it.
    void sequenceOnOneConnection()
    {
        FakeCommandPort fake;
        QVERIFY(fake.listen());
        fake.setPasswordConfigReply("password:1");
        fake.setServerInfo(FakeCommandPort::serverInfoJson("Room 1", "0x10000040"));
        fake.setPortReport(R"({"hasChanged":true,"ports":{"51060":51061}})");
        bool connected = false;
        QString config, info, ports;
        // The start value is one that a successful exchange cannot leave behind, so an exchange
        // that was never reached fails the comparison below.
        Status configStatus = Status::NotConnected, infoStatus = Status::NotConnected;
        QVERIFY(runOnWorker([&] {
            // The port is made, used and destroyed inside the lambda, so its whole life is on the
            // worker thread.
            ReceiverCommandPort port(QStringLiteral("127.0.0.1"), fake.port());
            connected = port.connectToReceiver(5000);
            config = port.exchange(ReceiverCommandPort::passwordConfigRequest(), 5000, Kind::Text, &configStatus);
            info = port.exchange(ReceiverCommandPort::serverInfoRequest(), 5000, Kind::Json, &infoStatus);
            ports = port.exchange(ReceiverCommandPort::listenedPortRequest(), 5000, Kind::Json);
        }));
        QVERIFY(connected);
        QCOMPARE(config, QStringLiteral("password:1"));
        QCOMPARE(configStatus, Status::Complete);
        QCOMPARE(infoStatus, Status::Complete);
        QCOMPARE(ReceiverCommandPort::parseServerInfo(info).name, QStringLiteral("Room 1"));
        QVERIFY(ports.contains("51061"));
        // Three exchanges but one connection: the port must keep its connection open between
        // requests and not connect anew for each.
        QCOMPARE(fake.service()->connectionCount(), 1);
        // received(0) holds what came in on the first connection, run together. Any extra or lost
        // byte between two requests would show here.
        QCOMPARE(fake.service()->received(0),
                 QByteArray("GETPASSWORDCONFIG\r\nzelmor\r\n\r\ngetServerInfo\r\n1\r\n\r\ngetListenedPort \r\n1\r\n\r\n"));
    }

    // Replies that misbehave: each ends in a bounded time with a usable result.
    void misbehaviour_data()
    {
        QTest::addColumn<FakeCommandPort::Behaviour>("behaviour");
        QTest::addColumn<int>("chunkBytes");
        QTest::addColumn<int>("chunkDelayMs");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<Status>("status");
        using B = FakeCommandPort::Behaviour;
        // The word "json" stands for the whole object that the fake sends; the test puts the real
        // text in its place when it compares.
        QTest::newRow("whole") << B::Answer << 0 << 0 << "json" << Status::Complete;
        QTest::newRow("split in 3-byte reads") << B::Answer << 3 << 5 << "json" << Status::Complete;
        // Longer gaps than a text reply's idle gap: a JSON object waits for its close.
        QTest::newRow("dribbled slowly") << B::Answer << 16 << 250 << "json" << Status::Complete;
        QTest::newRow("stalled") << B::Silent << 0 << 0 << "" << Status::TimedOut;
        QTest::newRow("closed early") << B::CloseAtOnce << 0 << 0 << "" << Status::PeerClosed;
        QTest::newRow("oversized") << B::Oversized << 0 << 0 << "" << Status::Oversized;
        // The limit has to work on the sum of many small reads, not just on one large read.
        QTest::newRow("oversized dribbled") << B::Oversized << 8192 << 1 << "" << Status::Oversized;
    }
    void misbehaviour()
    {
        QFETCH(FakeCommandPort::Behaviour, behaviour);
        QFETCH(int, chunkBytes);
        QFETCH(int, chunkDelayMs);
        QFETCH(QString, reply);
        QFETCH(Status, status);
        // The name contains braces, so a reader that stopped at the first closing brace would end
        // inside the name and return half an object.
        const QByteArray json = FakeCommandPort::serverInfoJson("Room {1}", "0x3043ff", "BrovoLumo B2B");
        FakeCommandPort fake;
        QVERIFY(fake.listen());
        fake.setServerInfo(json);
        fake.setBehaviour("getServerInfo", behaviour);
        fake.service()->setReplyChunking(chunkBytes, chunkDelayMs);
        bool connected = false;
        Status got = Status::NotConnected;
        QString text;
        // The limit of 10 s leaves room for the longest regular run, 5 s to connect and 3 s for
        // the exchange. A wait without bound fails here.
        QVERIFY(runOnWorker([&] {
            ReceiverCommandPort port(QStringLiteral("127.0.0.1"), fake.port());
            connected = port.connectToReceiver(5000);
            text = port.exchange(ReceiverCommandPort::serverInfoRequest(), 3000, Kind::Json, &got);
        }, 10000));
        QVERIFY(connected);
        QCOMPARE(got, status);
        // Each failure row expects empty text. This matters for the oversized replies, where bytes
        // did arrive but must not be handed on as an answer.
        QCOMPARE(text, reply == "json" ? QString::fromUtf8(json) : QString());
    }

    void splitTextReply()
    {
        FakeCommandPort fake;
        QVERIFY(fake.listen());
        fake.setAcceptedCode("abcdefgh");
        // "login success" has 13 characters and so comes in 7 pieces. A text reply has no closing
        // mark and ends by a gap in the data, so the 10 ms between pieces must not be taken for
        // its end.
        fake.service()->setReplyChunking(2, 10);
        QString text;
        QVERIFY(runOnWorker([&] {
            ReceiverCommandPort port(QStringLiteral("127.0.0.1"), fake.port());
            if (port.connectToReceiver(5000))
                text = port.exchange(ReceiverCommandPort::passwordCheckRequest("abcdefgh"), 3000, Kind::Text);
        }));
        QCOMPARE(text, QStringLiteral("login success"));
    }

    void garbageAndZeroByte()
    {
        FakeCommandPort fake;
        QVERIFY(fake.listen());
        fake.setBehaviour("getServerInfo", FakeCommandPort::Behaviour::Garbage);
        // 8 + 1 + 13 = 22 bytes, the zero byte included. The junk is really sent, and the client
        // must drop it.
        fake.setPasswordConfigReply(QByteArray("password\0trailing junk", 22));
        QString config, garbage;
        QVERIFY(runOnWorker([&] {
            ReceiverCommandPort port(QStringLiteral("127.0.0.1"), fake.port());
            if (!port.connectToReceiver(5000))
                return;
            config = port.exchange(ReceiverCommandPort::passwordConfigRequest(), 3000, Kind::Text);
            garbage = port.exchange(ReceiverCommandPort::serverInfoRequest(), 600, Kind::Json);
        }));
        QCOMPARE(config, QStringLiteral("password"));
        // What was read is returned although it is no JSON object. A caller therefore cannot take
        // non-empty text for a good reply and has to look at isObject.
        QVERIFY(!garbage.isEmpty());
        QVERIFY(!ReceiverCommandPort::parseServerInfo(garbage).isObject);
    }

    // The real worker path: the exchanges run back to back on a worker
    // thread that never runs an event loop between them, while the fake
    // answers from this thread. Replies that come after their time-out (in
    // the kernel's buffer by the time of the next request, or arriving
    // during it) are never taken for the next request's answer.
    void lateRepliesOnTheWorker_data()
    {
        QTest::addColumn<QString>("first");       // the request whose reply comes late
        QTest::addColumn<QByteArray>("late");     // its late reply
        QTest::addColumn<bool>("lateDuringNext"); // arrives while the next reply is awaited
        QTest::newRow("late acceptance before a refused check") << "CHECKPASSWORD" << QByteArray("login success") << false;
        QTest::newRow("late config before server information") << "GETPASSWORDCONFIG" << QByteArray("password:1") << false;
        QTest::newRow("late config during server information") << "GETPASSWORDCONFIG" << QByteArray("password:1") << true;
    }
    void lateRepliesOnTheWorker()
    {
        QFETCH(QString, first);
        QFETCH(QByteArray, late);
        QFETCH(bool, lateDuringNext);
        FakeCommandPort fake;
        QVERIFY(fake.listen());
        fake.setAcceptedCode("right");
        fake.setServerInfo(FakeCommandPort::serverInfoJson("Room", "0x40"));
        // With no answer from the fake, the first exchange runs into its time-out, and the test
        // itself sends the reply later with send().
        fake.setBehaviour(first, FakeCommandPort::Behaviour::Silent);
        // Only the first request goes unanswered.
        connect(&fake, &FakeCommandPort::requestReceived, &fake, [&fake, first] {
            // In the first row both requests are CHECKPASSWORD, so the fake must answer again from
            // the second one on. The test relies on this slot running before the fake chooses its
            // reply.
            if (fake.requests().size() == 2)
                fake.setBehaviour(first, FakeCommandPort::Behaviour::Answer);
        });
        if (lateDuringNext) {
            // The late bytes come after the next request, its reply 150 ms later.
            fake.setBehaviour("getServerInfo", FakeCommandPort::Behaviour::Silent);
            connect(&fake, &FakeCommandPort::requestReceived, &fake, [&fake, late](const QString &command) {
                if (command != QLatin1String("getServerInfo"))
                    return;
                // The wrong reply comes first, while the client is already waiting for JSON. It
                // has no brace, so a reader that starts at the first brace passes over it.
                fake.service()->send(late);
                QTimer::singleShot(150, &fake, [&fake] {
                    fake.service()->send(FakeCommandPort::serverInfoJson("Room", "0x40"));
                });
            });
        }
        // Starts at zero, so acquire() holds the worker back until the main thread has sent the
        // late reply and calls release().
        QSemaphore lateSent;
        QString secondReply;
        // Starts as Complete, the opposite of the expected TimedOut, so a first exchange that
        // never ran is noticed.
        Status firstStatus = Status::Complete;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            ReceiverCommandPort port(QStringLiteral("127.0.0.1"), fake.port());
            if (!port.connectToReceiver(5000))
                return;
            const bool check = first == QLatin1String("CHECKPASSWORD");
            // The time-out of 200 ms is kept well below the 400 ms that the main thread waits
            // before it sends the late reply.
            port.exchange(check ? ReceiverCommandPort::passwordCheckRequest("right")
                                : ReceiverCommandPort::passwordConfigRequest(),
                          200, check ? Kind::PasswordCheck : Kind::Text, &firstStatus);
            if (!lateDuringNext)
                lateSent.acquire(); // the late reply is in the kernel's buffer now
            // The second code is wrong on purpose: the late "login success" belongs to "right",
            // and if it were taken for this answer, a refused code would look accepted.
            secondReply = check ? port.exchange(ReceiverCommandPort::passwordCheckRequest("wrong"), 1500, Kind::PasswordCheck)
                                : port.exchange(ReceiverCommandPort::serverInfoRequest(), 3000, Kind::Json);
        }));
        worker->start();
        // The count rises only once the fake has read the request, so the waits below start after
        // the request was sent.
        QTRY_COMPARE(fake.requests().size(), 1);
        if (!lateDuringNext) {
            // Counted from the first request: time-out at about 200 ms, late reply at 400, worker
            // released at 600. The late bytes are thus there before the second request is written.
            QTest::qWait(400); // past the first request's time-out
            fake.service()->send(late);
            QTest::qWait(200); // the worker is blocked meanwhile: no event loop reads it
            lateSent.release();
        }
        QVERIFY(QTest::qWaitFor([&worker] { return worker->isFinished(); }, 10000));
        QCOMPARE(firstStatus, Status::TimedOut);
        QCOMPARE(fake.requests().size(), 2);
        if (first == QLatin1String("CHECKPASSWORD")) {
            // The full text is compared, so neither the late reply nor a mix of both replies can
            // pass.
            QCOMPARE(secondReply, QStringLiteral("login failed"));
            QVERIFY(!ReceiverCommandPort::isPasswordAccepted(secondReply));
        } else {
            QCOMPARE(ReceiverCommandPort::parseServerInfo(secondReply).name, QStringLiteral("Room"));
        }
    }

    // A password check ends as soon as the reply can no longer become
    // "success": an acceptance in two pieces with a pause is still an
    // acceptance (its first piece ends in "su"), and a refusal is decided
    // after a short quiet spell, long before the reply time-out.
    void passwordCheckInPieces_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("chunkBytes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("expected");
        QTest::newRow("accepted in pieces") << "abcdefgh" << 8 << true << "login success";
        QTest::newRow("accepted whole") << "abcdefgh" << 0 << true << "login success";
        QTest::newRow("refused") << "zzzzzzzz" << 0 << false << "login failed";
        // "login fa" has no ending that could begin "success", so the check is decided after the
        // quiet spell. The rest, "iled", comes 1700 ms after that and is not waited for.
        QTest::newRow("refused in pieces") << "zzzzzzzz" << 8 << false << "login fa";
    }
    void passwordCheckInPieces()
    {
        QFETCH(QString, code);
        QFETCH(int, chunkBytes);
        QFETCH(bool, accepted);
        QFETCH(QString, expected);
        FakeCommandPort fake;
        QVERIFY(fake.listen());
        fake.setAcceptedCode("abcdefgh");
        if (chunkBytes > 0) // "login su", a pause longer than the quiet spell, "ccess"
            fake.service()->setReplyChunking(chunkBytes, ReceiverCommandPort::kPasswordQuietGapMs + 1700);
        QString reply;
        Status status = Status::NotConnected;
        QVERIFY(runOnWorker([&] {
            ReceiverCommandPort port(QStringLiteral("127.0.0.1"), fake.port());
            if (!port.connectToReceiver(5000))
                return;
            // This limit must stay above kPasswordQuietGapMs + 1700, or the acceptance in two
            // pieces would time out before its second piece arrives.
            reply = port.exchange(ReceiverCommandPort::passwordCheckRequest(code), 20000, Kind::PasswordCheck,
                                  &status);
        }));
        QCOMPARE(ReceiverCommandPort::isPasswordAccepted(reply), accepted);
        QCOMPARE(reply, expected);
        // Holds for refusals too: Complete says that the reply was decided, not that the code was
        // accepted.
        QCOMPARE(status, Status::Complete); // decided before the time-out
    }

    // A JSON reply is read from its first brace to its close: text before it
    // and a doubled reply after it are no part of it.
    void jsonReplyFromFirstBrace()
    {
        const QByteArray json = FakeCommandPort::serverInfoJson("Room", "0x40");
        FakeCommandPort fake;
        QVERIFY(fake.listen());
        // Reading from the first byte would keep "password:1", and reading until the data ends
        // would keep the second object. Only one copy of the object is expected back.
        fake.setServerInfo("password:1" + json + json);
        Status status = Status::NotConnected;
        QString text;
        QVERIFY(runOnWorker([&] {
            ReceiverCommandPort port(QStringLiteral("127.0.0.1"), fake.port());
            if (port.connectToReceiver(5000))
                text = port.exchange(ReceiverCommandPort::serverInfoRequest(), 3000, Kind::Json, &status);
        }));
        QCOMPARE(text, QString::fromUtf8(json));
        QCOMPARE(status, Status::Complete);
    }

    void connectFailures()
    {
        // These attempts need no answer from a fake, so they can block the test's own thread and
        // no worker is used.
        ReceiverCommandPort refused(QStringLiteral("127.0.0.1"), testhelpers::refusedPort());
        QVERIFY(!refused.connectToReceiver(3000));
        QVERIFY(!refused.errorString().isEmpty());
        Status status;
        // Without a connection the exchange returns empty text at once. It must set the status on
        // this path as well, since the variable has no start value.
        QCOMPARE(refused.exchange(ReceiverCommandPort::serverInfoRequest(), 100, Kind::Json, &status), QString());
        QCOMPARE(status, Status::NotConnected);

        // The text contains an address but is not one as a whole, so the connect has to fail and
        // must not use the part that fits.
        ReceiverCommandPort notAnAddress(QStringLiteral("abc192.168.1.1"), 8121);
        QVERIFY(!notAnAddress.connectToReceiver(3000));
    }

    void cancelEndsWaitAtOnce()
    {
        FakeCommandPort fake;
        QVERIFY(fake.listen());
        fake.setBehaviour("getServerInfo", FakeCommandPort::Behaviour::Silent);
        // Shared by both threads: the timer sets it here and the port reads it through its pointer
        // on the worker. It has to outlive the port, which it does because runOnWorker returns
        // only after the thread has ended.
        QAtomicInt cancel(0);
        bool connected = false;
        bool stillConnected = true;
        Status status = Status::NotConnected;
        // Differs from the expected empty string, so the comparison below proves that the exchange
        // returned and set it.
        QString text = "unset";
        // Fires from the event loop that runOnWorker runs while it waits, about 300 ms after this
        // call, when the worker is normally inside its long exchange.
        QTimer::singleShot(300, [&cancel] { cancel.storeRelease(1); });
        QElapsedTimer clock;
        clock.start();
        QVERIFY(runOnWorker([&] {
            ReceiverCommandPort port(QStringLiteral("127.0.0.1"), fake.port(), &cancel);
            connected = port.connectToReceiver(5000);
            // The time-out of 60 s is longer than the 30 s that runOnWorker allows, so this
            // exchange can end in time only through the cancel flag.
            text = port.exchange(ReceiverCommandPort::serverInfoRequest(), 60000, Kind::Json, &status);
            // Read before the port is destroyed at the end of the lambda: the cancelled exchange
            // itself must have dropped the connection, not the destructor.
            stillConnected = port.isConnected();
        }));
        QVERIFY(clock.elapsed() < 30000);
        QVERIFY(connected);
        QCOMPARE(text, QString());
        QCOMPARE(status, Status::Cancelled);
        QVERIFY(!stillConnected);
        // The fake learns of the closed connection only when this thread handles events, so the
        // count may lag behind and is tried repeatedly.
        QTRY_COMPARE(fake.service()->openConnectionCount(), 0);
    }
};

// Creates a QCoreApplication, which the fake's sockets and the timers need for their events; no
// display is required.
QTEST_GUILESS_MAIN(tst_ReceiverCommandPort)
#include "tst_ReceiverCommandPort.moc"
