#include "connect/ReceiverCommandPort.h"
#include "tests/support/FakeCommandPort.h"
#include "tests/support/TestHelpers.h"

#include <QtTest>

using Status = ReceiverCommandPort::ReplyStatus;
using Kind = ReceiverCommandPort::ReplyKind;
Q_DECLARE_METATYPE(FakeCommandPort::Behaviour)
Q_DECLARE_METATYPE(ReceiverCommandPort::ReplyStatus)

// The fake lives on this thread; the exchanges' local event loops serve it.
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
        QTest::newRow("listened ports") << ReceiverCommandPort::listenedPortRequest()
                                        << QByteArray("getListenedPort \r\n1\r\n\r\n");
        QTest::newRow("code check") << ReceiverCommandPort::passwordCheckRequest(QStringLiteral("abcdefgh"))
                                    << QByteArray("CHECKPASSWORD\r\nabcdefgh\r\n\r\n");
        QTest::newRow("client name") << ReceiverCommandPort::clientNameCheckRequest(QStringLiteral("My PC"))
                                     << QByteArray("CHECKPASSWORD\r\nMy PC\r\n");
        QTest::newRow("client name with zero") << ReceiverCommandPort::clientNameCheckRequest(QStringLiteral("ab") + QChar(0) + "cd")
                                               << QByteArray("CHECKPASSWORD\r\nab");
        QTest::newRow("client name with line breaks")
            << ReceiverCommandPort::clientNameCheckRequest(QStringLiteral("a\r\nGETPASSWORDCONFIG\nb"))
            << QByteArray("CHECKPASSWORD\r\naGETPASSWORDCONFIGb\r\n");
    }
    void requestBytes()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, bytes);
        QCOMPARE(request, bytes);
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
        QTest::newRow("capital Success") << "Success" << false << false;
        QTest::newRow("password:1") << "password:1" << false << true;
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
        QTest::newRow("no feature") << R"({"name":"Room 1"})" << true << false << "" << "" << "";
        QTest::newRow("numeric feature") << R"({"name":"R","feature":10})" << true << true << "R" << "10" << "";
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
        ReceiverCommandPort port(QStringLiteral("127.0.0.1"), fake.port());
        QVERIFY(port.connectToReceiver(5000));
        Status status;
        QCOMPARE(port.exchange(ReceiverCommandPort::passwordConfigRequest(), 5000, Kind::Text, &status),
                 QStringLiteral("password:1"));
        QCOMPARE(status, Status::Complete);
        const QString info = port.exchange(ReceiverCommandPort::serverInfoRequest(), 5000, Kind::Json, &status);
        QCOMPARE(status, Status::Complete);
        QCOMPARE(ReceiverCommandPort::parseServerInfo(info).name, QStringLiteral("Room 1"));
        QVERIFY(port.exchange(ReceiverCommandPort::listenedPortRequest(), 5000, Kind::Json).contains("51061"));
        QCOMPARE(fake.service()->connectionCount(), 1);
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
        QTest::newRow("whole") << B::Answer << 0 << 0 << "json" << Status::Complete;
        QTest::newRow("split in 3-byte reads") << B::Answer << 3 << 5 << "json" << Status::Complete;
        // Longer gaps than a text reply's idle gap: a JSON object waits for its close.
        QTest::newRow("dribbled slowly") << B::Answer << 16 << 250 << "json" << Status::Complete;
        QTest::newRow("stalled") << B::Silent << 0 << 0 << "" << Status::TimedOut;
        QTest::newRow("closed early") << B::CloseAtOnce << 0 << 0 << "" << Status::PeerClosed;
        QTest::newRow("oversized") << B::Oversized << 0 << 0 << "" << Status::Oversized;
        QTest::newRow("oversized dribbled") << B::Oversized << 8192 << 1 << "" << Status::Oversized;
    }
    void misbehaviour()
    {
        QFETCH(FakeCommandPort::Behaviour, behaviour);
        QFETCH(int, chunkBytes);
        QFETCH(int, chunkDelayMs);
        QFETCH(QString, reply);
        QFETCH(Status, status);
        const QByteArray json = FakeCommandPort::serverInfoJson("Room {1}", "0x3043ff", "BrovoLumo B2B");
        FakeCommandPort fake;
        QVERIFY(fake.listen());
        fake.setServerInfo(json);
        fake.setBehaviour("getServerInfo", behaviour);
        fake.service()->setReplyChunking(chunkBytes, chunkDelayMs);
        ReceiverCommandPort port(QStringLiteral("127.0.0.1"), fake.port());
        QVERIFY(port.connectToReceiver(5000));
        Status got;
        QElapsedTimer clock;
        clock.start();
        const QString text = port.exchange(ReceiverCommandPort::serverInfoRequest(), 3000, Kind::Json, &got);
        QCOMPARE(got, status);
        QCOMPARE(text, reply == "json" ? QString::fromUtf8(json) : QString());
        QVERIFY(clock.elapsed() < 10000);
    }

    void splitTextReply()
    {
        FakeCommandPort fake;
        QVERIFY(fake.listen());
        fake.setAcceptedCode("abcdefgh");
        fake.service()->setReplyChunking(2, 10);
        ReceiverCommandPort port(QStringLiteral("127.0.0.1"), fake.port());
        QVERIFY(port.connectToReceiver(5000));
        QCOMPARE(port.exchange(ReceiverCommandPort::passwordCheckRequest("abcdefgh"), 3000, Kind::Text),
                 QStringLiteral("login success"));
    }

    void garbageAndZeroByte()
    {
        FakeCommandPort fake;
        QVERIFY(fake.listen());
        fake.setBehaviour("getServerInfo", FakeCommandPort::Behaviour::Garbage);
        fake.setPasswordConfigReply(QByteArray("password\0trailing junk", 22));
        ReceiverCommandPort port(QStringLiteral("127.0.0.1"), fake.port());
        QVERIFY(port.connectToReceiver(5000));
        QCOMPARE(port.exchange(ReceiverCommandPort::passwordConfigRequest(), 3000, Kind::Text),
                 QStringLiteral("password"));
        const QString garbage = port.exchange(ReceiverCommandPort::serverInfoRequest(), 600, Kind::Json);
        QVERIFY(!garbage.isEmpty());
        QVERIFY(!ReceiverCommandPort::parseServerInfo(garbage).isObject);
    }

    // A reply that comes after its time-out is not taken for the next one.
    void lateReplyDropped()
    {
        FakeCommandPort fake;
        QVERIFY(fake.listen());
        fake.setPasswordConfigReply("password:1");
        fake.setServerInfo(FakeCommandPort::serverInfoJson("Room", "0x40"));
        fake.setBehaviour("GETPASSWORDCONFIG", FakeCommandPort::Behaviour::Silent);
        ReceiverCommandPort port(QStringLiteral("127.0.0.1"), fake.port());
        QVERIFY(port.connectToReceiver(5000));
        Status status;
        QCOMPARE(port.exchange(ReceiverCommandPort::passwordConfigRequest(), 200, Kind::Text, &status), QString());
        QCOMPARE(status, Status::TimedOut);
        fake.service()->send("password:late");
        QTest::qWait(100); // let the late bytes reach the client's buffer
        const QString info = port.exchange(ReceiverCommandPort::serverInfoRequest(), 3000, Kind::Json);
        QCOMPARE(ReceiverCommandPort::parseServerInfo(info).name, QStringLiteral("Room"));
    }

    void connectFailures()
    {
        ReceiverCommandPort refused(QStringLiteral("127.0.0.1"), testhelpers::refusedPort());
        QVERIFY(!refused.connectToReceiver(3000));
        QVERIFY(!refused.errorString().isEmpty());
        Status status;
        QCOMPARE(refused.exchange(ReceiverCommandPort::serverInfoRequest(), 100, Kind::Json, &status), QString());
        QCOMPARE(status, Status::NotConnected);

        ReceiverCommandPort notAnAddress(QStringLiteral("abc192.168.1.1"), 8121);
        QVERIFY(!notAnAddress.connectToReceiver(3000));
    }

    void cancelEndsWaitAtOnce()
    {
        FakeCommandPort fake;
        QVERIFY(fake.listen());
        fake.setBehaviour("getServerInfo", FakeCommandPort::Behaviour::Silent);
        QAtomicInt cancel(0);
        ReceiverCommandPort port(QStringLiteral("127.0.0.1"), fake.port(), &cancel);
        QVERIFY(port.connectToReceiver(5000));
        QTimer::singleShot(100, [&cancel] { cancel.storeRelease(1); });
        QElapsedTimer clock;
        clock.start();
        Status status;
        QCOMPARE(port.exchange(ReceiverCommandPort::serverInfoRequest(), 60000, Kind::Json, &status), QString());
        QCOMPARE(status, Status::Cancelled);
        QVERIFY(clock.elapsed() < 30000);
        QVERIFY(!port.isConnected());
        QTRY_COMPARE(fake.service()->openConnectionCount(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_ReceiverCommandPort)
#include "tst_ReceiverCommandPort.moc"
