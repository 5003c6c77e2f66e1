/*
 * Drives ConnectServerHelper through its entry points (a row click, typed text, the command line)
 * against a fake receiver on loopback and compares the signals that come out. Each test gets a
 * fresh fake and helper, scripts the replies, sets up Spies and only then calls an entry point.
 * Flows with traffic are awaited through the finish signal, while those answered from a record are
 * complete when the call returns. The port table and the logger are shared by the whole process:
 * the table is initialised again before each test, but collected log lines pile up over the run.
 */
#include "app/QsLogDest.h"
#include "app/socketPortTool.h"
#include "connect/ConnectServerHelper.h"
#include "connect/ReceiverCodes.h"
#include "connect/ZelmorDeviceListView.h"
#include "tests/support/FakeCommandPort.h"

#include <QtTest>

#include <memory>

namespace {

// Every log line, for the check that codes never reach the log.
class LogCollector : public QsLogging::Destination
{
public:
    // The level is ignored, so lines of every level are kept. The lock lets a line come from
    // another thread while a test reads.
    void write(const QString &message, QsLogging::LogLevel) override
    {
        QMutexLocker lock(&mutex);
        lines << message;
    }
    bool isValid() override { return true; }
    // One joined string lets a test search the whole run with a single contains().
    QString all()
    {
        QMutexLocker lock(&mutex);
        return lines.join('\n');
    }
    // Guards lines. It is not recursive, so write() and all() must not call each other.
    QMutex mutex;
    QStringList lines;
};

// The eleven arguments of one connect request.
struct Request
{
    QString ip;
    bool isTarnelPro = false;
    QString name;
    bool havePassword = false;
    bool byIp = false;
    bool isPreviewV2 = false;
    bool isProVsion = false;
    QString pincode;
    bool byCmd = false;
    bool isWindows = false;
    // -1 stands for a product that was not recognised or not reported; the rows below expect 0 for
    // a B2B name and 1 for a B2C one.
    int productType = -1;

    // The positions follow the parameter order of connect_device_signal. QVariant converts
    // quietly, so a changed order would not fail here but show up as wrong flags in the tests; a
    // shorter argument list breaks at().
    static Request from(const QList<QVariant> &args)
    {
        Request r;
        r.ip = args.at(0).toString();
        r.isTarnelPro = args.at(1).toBool();
        r.name = args.at(2).toString();
        r.havePassword = args.at(3).toBool();
        r.byIp = args.at(4).toBool();
        r.isPreviewV2 = args.at(5).toBool();
        r.isProVsion = args.at(6).toBool();
        r.pincode = args.at(7).toString();
        r.byCmd = args.at(8).toBool();
        r.isWindows = args.at(9).toBool();
        r.productType = args.at(10).toInt();
        return r;
    }
    // Puts the six booleans but also the product into one line, so a failed comparison shows them
    // all at once. The booleans print as 0 or 1. Address, name and pincode are left out and need
    // their own checks.
    QString flags() const
    {
        return QStringLiteral("tarnelPro=%1 password=%2 byIp=%3 previewV2=%4 pro=%5 byCmd=%6 windows=%7 product=%8")
            .arg(isTarnelPro).arg(havePassword).arg(byIp).arg(isPreviewV2).arg(isProVsion).arg(byCmd).arg(isWindows)
            .arg(productType);
    }
};

// The helper's signals, recorded.
struct Spies
{
    // Create this before calling an entry point: some signals are emitted inside that call, and a
    // spy set up later would miss them.
    explicit Spies(ConnectServerHelper *h)
        : request(h, &ConnectServerHelper::connect_device_signal)
        , serverError(h, &ConnectServerHelper::signalGetServerInforError)
        , ipError(h, &ConnectServerHelper::signalIPError)
        , connecting(h, &ConnectServerHelper::connecttingSignal)
        , finished(h, &ConnectServerHelper::connectFinishSignal)
    {
    }
    // Counts outcomes only. The connecting signal is left out because it marks a start, so 0 means
    // that an attempt has reported nothing yet, even while it runs.
    int total() const { return request.size() + serverError.size() + ipError.size() + finished.size(); }
    // Needs at least one recorded request, since last() on an empty list is invalid; check the
    // size first.
    Request last() const { return Request::from(request.last()); }
    QSignalSpy request;
    QSignalSpy serverError;
    QSignalSpy ipError;
    QSignalSpy connecting;
    QSignalSpy finished;
};

// An upper bound, not a delay: the waits return as soon as their condition holds. It must stay
// above the 4000 ms that realTimeouts needs.
constexpr int kWaitMs = 20000;

// Each feature bit that reaches the connect request, with the request's flags
// when only that bit is set.
struct FeatureBit
{
    const char *row;
    // Holds exactly one set bit, so a flag that lands in the wrong argument cannot be hidden by
    // another.
    int mask;
    QString flags;
};
// Shared by the row-click and the query tests. Only byIp differs between them, as a typed address
// sets it and a row click does not.
QList<FeatureBit> featureBits(bool byIp)
{
    // byCmd and product are fixed, because no mask bit in this table feeds them.
    auto flags = [byIp](int tarnelPro, int password, int previewV2, int pro, int windows) {
        return QStringLiteral("tarnelPro=%1 password=%2 byIp=%3 previewV2=%4 pro=%5 byCmd=0 windows=%6 product=-1")
            .arg(tarnelPro).arg(password).arg(int(byIp)).arg(previewV2).arg(pro).arg(windows);
    };
    // Each mask is 1 shifted by the bit in its row name: 1 << 6 is 0x40, 1 << 20 is 0x100000. The
    // five together make 0x300340, the "all flags" row of the row-click test.
    return {{"bit 6 password", 0x40, flags(0, 1, 0, 0, 0)},
            {"bit 8 pro version", 0x100, flags(0, 0, 0, 1, 0)},
            {"bit 9 windows", 0x200, flags(0, 0, 0, 0, 1)},
            {"bit 20 pro edition", 0x100000, flags(1, 0, 0, 0, 0)},
            {"bit 21 second viewer", 0x200000, flags(0, 0, 1, 0, 0)}};
}

// Builds the code for an address ending in c.d by taking the two octets as one number from the
// complement. For (0, 2) that is the complement less 2; for (1, 2) it would be less 258. Nothing
// pads the result with zeros.
QString sixDigitsFor(int c, int d)
{
    return QString::number(kPinCode6Complement - (c * 256 + d));
}

} // namespace

class tst_ConnectServerHelper : public QObject
{
    Q_OBJECT
private:
    // Declared before the helper, so that it is also destroyed after it if cleanup has not already
    // released both.
    std::unique_ptr<FakeCommandPort> m_fake;
    std::unique_ptr<ConnectServerHelper> m_helper;
    // Kept here after being handed to the logger, so that tests can read the lines. It is created
    // once and not emptied between tests.
    QSharedPointer<LogCollector> m_log;

    // Short time-outs, so the stalls below stay fast.
    static ConnectServerHelper::Timeouts fast()
    {
        ConnectServerHelper::Timeouts t;
        // Only the waits for an answer are cut to 600 ms. A silent receiver then costs 600 ms per
        // request, about 1.2 s for the two of an address flow, while connecting keeps a generous
        // limit for a loaded machine.
        t.addressConnectMs = t.letterConnectMs = t.digitConnectMs = 5000;
        t.addressReplyMs = t.letterReplyMs = t.digitCheckMs = t.digitServerInfoMs = t.portQueryMs = 600;
        return t;
    }

private slots:
    void initTestCase()
    {
        m_log.reset(new LogCollector);
        QsLogging::LogDispatcher::instance()->addDestination(m_log);
        // The lowest level lets detailed lines through too. With a higher one the checks for
        // leaked codes could pass just because the telling line was filtered out.
        QsLogging::LogDispatcher::instance()->setLevel(QsLogging::TraceLevel);
    }

    void init()
    {
        // The port table is a singleton that the tests alter (heartbeat, RTSP and messenger
        // ports), so it is initialised again before each one.
        socketPortTool::getInstance()->init();
        m_fake = std::make_unique<FakeCommandPort>();
        // The fake has to listen before its port is passed on below. If it cannot, init fails and
        // QtTest skips the test function.
        QVERIFY(m_fake->listen());
        m_helper = std::make_unique<ConnectServerHelper>();
        m_helper->setCommandPort(m_fake->port());
        m_helper->setTimeouts(fast());
    }

    void cleanup()
    {
        // The helper goes first, so a running attempt ends while its peer still exists. Either
        // pointer may already be empty, as cancel and unreachableReceiver reset one themselves; a
        // second reset does nothing.
        m_helper.reset();
        m_fake.reset();
    }

    // A listed receiver whose mask asks for no query: the request comes at
    // once from the record, without traffic or loading dialog.
    void rowClickFromRecord_data()
    {
        // The sn field of a device record carries the feature mask as hexadecimal text.
        QTest::addColumn<QString>("sn");
        QTest::addColumn<QString>("flags");
        QTest::newRow("all flags") << "0x300340" << "tarnelPro=1 password=1 byIp=0 previewV2=1 pro=1 byCmd=0 windows=1 product=-1";
        QTest::newRow("none") << "0x0" << "tarnelPro=0 password=0 byIp=0 previewV2=0 pro=0 byCmd=0 windows=0 product=-1";
        // Text that does not parse must give a mask of zero, not an error: the request still goes
        // out with every flag off.
        QTest::newRow("not a number") << "zz" << "tarnelPro=0 password=0 byIp=0 previewV2=0 pro=0 byCmd=0 windows=0 product=-1";
        QTest::newRow("empty") << "" << "tarnelPro=0 password=0 byIp=0 previewV2=0 pro=0 byCmd=0 windows=0 product=-1";
        // 0x80000000 is 2147483648, one more than a signed 32-bit integer holds, and is treated
        // like unreadable text.
        QTest::newRow("too large") << "0x80000000" << "tarnelPro=0 password=0 byIp=0 previewV2=0 pro=0 byCmd=0 windows=0 product=-1";
        // One bit at a time: each lands in its own argument.
        for (const auto &bit : featureBits(false))
            QTest::newRow(bit.row) << QString::number(bit.mask, 16) << bit.flags;
    }
    void rowClickFromRecord()
    {
        QFETCH(QString, sn);
        QFETCH(QString, flags);
        Spies spies(m_helper.get());
        // A value that is plainly not the default, so the last check proves that the click put the
        // heartbeat port back.
        socketPortTool::getInstance()->setHeartbeatPort(1);
        m_helper->on_clicked_connect_device("192.168.5.20", "Room 5", sn);
        // Compared without waiting: the request has to be emitted before the call returns.
        QCOMPARE(spies.request.size(), 1);
        QCOMPARE(spies.last().ip, QStringLiteral("192.168.5.20"));
        QCOMPARE(spies.last().name, QStringLiteral("Room 5"));
        QCOMPARE(spies.last().flags(), flags);
        QCOMPARE(spies.connecting.size() + spies.finished.size(), 0);
        QCOMPARE(m_fake->service()->connectionCount(), 0);
        QCOMPARE(socketPortTool::getInstance()->getHeartbeatPort(), socketPortTool::kDefaultHeartbeatPort);
    }

    // Each feature-mask combination that changes the flow, end to end
    // against the fake receiver (typed address, not listed).
    void queryFlows_data()
    {
        QTest::addColumn<QByteArray>("passwordConfig");
        QTest::addColumn<QByteArray>("serverInfo");
        QTest::addColumn<QString>("silentCommand");
        QTest::addColumn<QString>("expect");  // "request", "finish only"
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QStringList>("commands");
        // The expected conversation, in order. The space at the end of "getListenedPort " belongs
        // to the command, and the comparison is exact.
        const QStringList two{"GETPASSWORDCONFIG", "getServerInfo"};
        const QStringList three{"GETPASSWORDCONFIG", "getServerInfo", "getListenedPort "};
        auto info = [](const char *name, const char *feature, const QString &product = QString()) {
            return FakeCommandPort::serverInfoJson(name, feature, product);
        };
        QTest::newRow("plain receiver") << QByteArray() << info("Room", "0x0") << "" << "request" << "Room"
                                        << "tarnelPro=0 password=0 byIp=1 previewV2=0 pro=0 byCmd=0 windows=0 product=-1" << two;
        // 0x300300 sets bits 21, 20, 9 and 8, which give previewV2, tarnelPro, windows and pro.
        QTest::newRow("professional windows") << QByteArray() << info("Pro", "0x300300") << "" << "request" << "Pro"
                                              << "tarnelPro=1 password=0 byIp=1 previewV2=1 pro=1 byCmd=0 windows=1 product=-1" << two;
        QTest::newRow("password bit") << QByteArray() << info("Locked", "0x40") << "" << "request" << "Locked"
                                      << "tarnelPro=0 password=1 byIp=1 previewV2=0 pro=0 byCmd=0 windows=0 product=-1" << two;
        // Server information outranks the password configuration: bit 6 is clear in 0x100, so
        // password stays 0 although the configuration said 1.
        QTest::newRow("config says password, mask does not") << QByteArray("password:1") << info("Open", "0x100") << "" << "request" << "Open"
                                                             << "tarnelPro=0 password=0 byIp=1 previewV2=0 pro=1 byCmd=0 windows=0 product=-1" << two;
        // 0x11000100 sets bits 28, 24 and 8. Bit 28 is what adds the third command, as letterCode
        // shows by setting it without bit 24.
        QTest::newRow("port report") << QByteArray() << info("Ports", "0x11000100") << "" << "request" << "Ports"
                                     << "tarnelPro=0 password=0 byIp=1 previewV2=0 pro=1 byCmd=0 windows=0 product=-1" << three;
        QTest::newRow("product B2B") << QByteArray() << info("B", "0x100", "BrovoLumo B2B") << "" << "request" << "B"
                                     << "tarnelPro=0 password=0 byIp=1 previewV2=0 pro=1 byCmd=0 windows=0 product=0" << two;
        // The extra word after B2C shows that the product need not end with the marker to be
        // recognised.
        QTest::newRow("product B2C") << QByteArray() << info("C", "0x100", "BrovoLumo B2C Lite") << "" << "request" << "C"
                                     << "tarnelPro=0 password=0 byIp=1 previewV2=0 pro=1 byCmd=0 windows=0 product=1" << two;
        // Without server information the request still goes out under a fixed name with pro and
        // windows set, and the password flag comes from the configuration reply.
        QTest::newRow("no server info") << QByteArray("password") << QByteArray() << "" << "request" << "unknow device"
                                        << "tarnelPro=0 password=1 byIp=1 previewV2=0 pro=1 byCmd=0 windows=1 product=-1" << two;
        // The configuration set here is never sent, so unlike in the row above the password flag
        // stays 0.
        QTest::newRow("never answers") << QByteArray("password") << info("X", "0x0") << "all" << "request" << "unknow device"
                                       << "tarnelPro=0 password=0 byIp=1 previewV2=0 pro=1 byCmd=0 windows=1 product=-1" << two;
        QTest::newRow("closes on server info") << QByteArray() << info("X", "0x0") << "close" << "request" << "unknow device"
                                               << "tarnelPro=0 password=0 byIp=1 previewV2=0 pro=1 byCmd=0 windows=1 product=-1" << two;
        QTest::newRow("oversized server info") << QByteArray() << info("X", "0x0") << "oversized" << "request" << "unknow device"
                                               << "tarnelPro=0 password=0 byIp=1 previewV2=0 pro=1 byCmd=0 windows=1 product=-1" << two;
        // An answer that arrives but cannot be used ends the attempt without a request, whereas an
        // absent, cut-off or oversized one falls back to the unknown device. The next row shows
        // the same for valid JSON that lacks the feature field.
        QTest::newRow("garbage server info") << QByteArray() << info("X", "0x0") << "garbage" << "finish only" << "" << "" << two;
        QTest::newRow("object without feature") << QByteArray() << QByteArray(R"({"name":"X","productType":"BrovoLumo B2B"})")
                                                << "" << "finish only" << "" << "" << two;
        // One bit at a time, as the receiver reports it.
        for (const auto &bit : featureBits(true))
            QTest::newRow(bit.row) << QByteArray() << info("Bit", QByteArray("0x" + QByteArray::number(bit.mask, 16)).constData())
                                   << "" << "request" << "Bit" << bit.flags << two;
    }
    void queryFlows()
    {
        QFETCH(QByteArray, passwordConfig);
        QFETCH(QByteArray, serverInfo);
        QFETCH(QString, silentCommand);
        QFETCH(QString, expect);
        QFETCH(QString, name);
        QFETCH(QString, flags);
        QFETCH(QStringList, commands);
        m_fake->setPasswordConfigReply(passwordConfig);
        m_fake->setServerInfo(serverInfo);
        // Set for every row, but only a receiver that is asked for its ports sends it. It moves
        // the default heartbeat port 51060 to 51061.
        m_fake->setPortReport(R"({"hasChanged":true,"ports":{"51060":51061}})");
        using B = FakeCommandPort::Behaviour;
        if (silentCommand == "all") {
            m_fake->setBehaviour("GETPASSWORDCONFIG", B::Silent);
            m_fake->setBehaviour("getServerInfo", B::Silent);
        } else if (silentCommand == "close") {
            m_fake->setBehaviour("getServerInfo", B::CloseAtOnce);
        } else if (silentCommand == "oversized") {
            // This reply is sent in 8192-byte pieces below: at 7 bytes every 5 ms it would move at
            // only about 1400 bytes a second.
            m_fake->setBehaviour("getServerInfo", B::Oversized);
        } else if (silentCommand == "garbage") {
            m_fake->setBehaviour("getServerInfo", B::Garbage);
        }
        // Replies dribble in small pieces: each is read until complete.
        if (silentCommand == "oversized")
            m_fake->service()->setReplyChunking(8192, 1);
        else
            m_fake->service()->setReplyChunking(7, 5);
        Spies spies(m_helper.get());
        m_helper->on_btn_enter_clicked("127.0.0.1");
        // The start is signalled inside the call, before any traffic, so no wait is needed here.
        QCOMPARE(spies.connecting.size(), 1);
        QVERIFY(m_helper->busy());
        QTRY_COMPARE_WITH_TIMEOUT(spies.finished.size(), 1, kWaitMs);
        QVERIFY(!m_helper->busy());
        // Holds for the silent and closing receivers too: once the connection stands, a missing
        // answer is not reported as a server error.
        QCOMPARE(spies.serverError.size(), 0);
        if (expect == "request") {
            QCOMPARE(spies.request.size(), 1);
            QCOMPARE(spies.last().ip, QStringLiteral("127.0.0.1"));
            QCOMPARE(spies.last().name, name);
            QCOMPARE(spies.last().pincode, QString());
            QCOMPARE(spies.last().flags(), flags);
        } else {
            QCOMPARE(spies.request.size(), 0);
        }
        QCOMPARE(m_fake->commands(), commands);
        // Every command must end with an empty line and carry its own parameter: "zelmor" for the
        // password configuration, "1" for the others.
        for (const auto &request : m_fake->requests()) {
            QVERIFY(request.emptyLine);
            QCOMPARE(request.parameter, request.command == "GETPASSWORDCONFIG" ? QString("zelmor") : QString("1"));
        }
        // The heartbeat port may change only if the receiver was asked for its ports; otherwise
        // the report set above must have no effect.
        const bool reported = commands.contains("getListenedPort ");
        QCOMPARE(socketPortTool::getInstance()->getHeartbeatPort(), reported ? 51061 : 51060);
        // All commands share one connection, and a receiver that closes it early is not dialled
        // again.
        QCOMPARE(m_fake->service()->connectionCount(), 1);
    }

    // A list click on a receiver whose mask asks for a query goes to the
    // receiver, and the request is not "by address".
    void rowClickWithQuery()
    {
        ZelmorDeviceListView list;
        DeviceInfo record;
        record.name = "Listed";
        record.ip = "192.168.5.20";
        // 0x1000040 sets bits 24 and 6. Bit 24 is what asks for the query; masks without it, such
        // as 0x300340, are answered from the record.
        record.sn = "0x1000040";
        list.mergeDevices({record});
        // Sends the traffic to the fake while the request must still name the listed address,
        // which the test checks below.
        m_helper->setCommandHostOverride("127.0.0.1");
        m_fake->setServerInfo(FakeCommandPort::serverInfoJson("From receiver", "0x200"));
        Spies spies(m_helper.get());
        connect(&list, &ZelmorDeviceListView::connect_device_signal, m_helper.get(), &ConnectServerHelper::on_clicked_connect_device);
        list.connect_device(record.ip, record.name, record.sn); // the row's button
        QCOMPARE(spies.connecting.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(spies.finished.size(), 1, kWaitMs);
        QCOMPARE(spies.request.size(), 1);
        QCOMPARE(spies.last().ip, QStringLiteral("192.168.5.20"));
        QCOMPARE(spies.last().name, QStringLiteral("From receiver"));
        // The reply's 0x200 replaces the listed mask instead of adding to it: windows is set, and
        // the password bit of the record is gone. The name is replaced in the same way.
        QCOMPARE(spies.last().flags(), QStringLiteral("tarnelPro=0 password=0 byIp=0 previewV2=0 pro=0 byCmd=0 windows=1 product=-1"));
        QCOMPARE(m_fake->commands(), QStringList({"GETPASSWORDCONFIG", "getServerInfo"}));
    }

    // A typed address of a listed receiver without query bits: from the
    // record, by address, no traffic.
    void typedAddressOfListedReceiver()
    {
        // The list is not passed to the helper. The name "Listed" in the request shows that the
        // helper finds the record itself, so the record must be merged before the address is
        // entered.
        ZelmorDeviceListView list;
        DeviceInfo record;
        record.name = "Listed";
        record.ip = "127.0.0.1";
        // 0x240 sets bits 9 and 6, which give windows and password.
        record.sn = "0x240";
        list.mergeDevices({record});
        Spies spies(m_helper.get());
        m_helper->on_btn_enter_clicked("127.0.0.1");
        QCOMPARE(spies.connecting.size(), 1);
        QCOMPARE(spies.request.size(), 1);
        QCOMPARE(spies.last().name, QStringLiteral("Listed"));
        QCOMPARE(spies.last().flags(), QStringLiteral("tarnelPro=0 password=1 byIp=1 previewV2=0 pro=0 byCmd=0 windows=1 product=-1"));
        QVERIFY(!m_helper->busy());
        // That no finish signal and no connection follow can only be seen after the event loop has
        // had time to deliver them.
        QTest::qWait(200);
        QCOMPARE(spies.finished.size(), 0);
        QCOMPARE(m_fake->service()->connectionCount(), 0);
    }

    void commandLine()
    {
        m_fake->setServerInfo(FakeCommandPort::serverInfoJson("Cmd", "0x100"));
        // An arbitrary value that would be lost if this entry reset the port table.
        socketPortTool::getInstance()->setRtspPort(4242);
        Spies spies(m_helper.get());
        m_helper->connectDeviceByCmd("127.0.0.1", "ignored");
        QCOMPARE(spies.connecting.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(spies.finished.size(), 1, kWaitMs);
        QCOMPARE(spies.request.size(), 1);
        // The name comes from the receiver; the one given on the command line does not reach the
        // request.
        QCOMPARE(spies.last().name, QStringLiteral("Cmd"));
        // byIp stays 0 although an address was given, because byCmd marks this entry instead.
        QCOMPARE(spies.last().flags(), QStringLiteral("tarnelPro=0 password=0 byIp=0 previewV2=0 pro=1 byCmd=1 windows=0 product=-1"));
        // The command line leaves the port table as it is.
        QCOMPARE(socketPortTool::getInstance()->getRtspPort(), 4242);
    }

    void unreachableReceiver()
    {
        // Read before the fake is destroyed. Its port is then closed, so connecting fails rather
        // than stalling on a silent peer.
        const quint16 port = m_fake->port();
        m_fake.reset(); // nothing listens any more
        m_helper->setCommandPort(port);
        Spies spies(m_helper.get());
        m_helper->on_btn_enter_clicked("127.0.0.1");
        QTRY_COMPARE_WITH_TIMEOUT(spies.finished.size(), 1, kWaitMs);
        // A failed connection gives an error and a finish but no request, unlike a receiver that
        // accepts and stays silent.
        QCOMPARE(spies.serverError.size(), 1);
        QCOMPARE(spies.request.size(), 0);
        QVERIFY(!m_helper->busy());
    }

    void notAnAddressNorCode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("word") << "hello";
        // Codes have eight letters or six digits, so these rows sit just beside the valid lengths:
        // nine letters here, then seven and five digits.
        QTest::newRow("nine letters") << "ABCDEFGHI";
        QTest::newRow("seven digits") << "1234567";
        QTest::newRow("five digits") << "12345";
        // Typed like an address, but none: never read as octal or cut out
        // of a longer run of digits.
        QTest::newRow("zero-led octet") << "127.0.0.01";
        QTest::newRow("digit run") << "1127.0.0.1";
        QTest::newRow("empty") << "";
    }
    void notAnAddressNorCode()
    {
        QFETCH(QString, text);
        Spies spies(m_helper.get());
        m_helper->on_btn_enter_clicked(text);
        // Start, error and finish all come within the call. The start signal has to be paired with
        // a finish even for text that is rejected at once.
        QCOMPARE(spies.connecting.size(), 1);
        QCOMPARE(spies.ipError.size(), 1);
        QCOMPARE(spies.finished.size(), 1);
        QCOMPARE(spies.request.size(), 0);
        QVERIFY(!m_helper->busy());
    }

    // An 8-letter code typed in lower case: decoded upper-cased, checked and
    // passed on as typed; it serves as the password and never reaches the log.
    void letterCode()
    {
        const QString typed = encodePinCode("127.0.0.1", true).toLower();
        m_fake->setAcceptedCode(typed);
        // 0x10000340 sets bits 28, 9, 8 and 6. Bit 28 brings the port query; bit 6 asks for a
        // password, yet the request below has password=0 because the code already serves as one.
        m_fake->setServerInfo(FakeCommandPort::serverInfoJson("Coded", "0x10000340"));
        m_fake->setPortReport(R"({"hasChanged":true,"ports":{"57395":57396}})");
        Spies spies(m_helper.get());
        m_helper->on_btn_enter_clicked(typed);
        QTRY_COMPARE_WITH_TIMEOUT(spies.finished.size(), 1, kWaitMs);
        QCOMPARE(spies.request.size(), 1);
        QCOMPARE(spies.last().ip, QStringLiteral("127.0.0.1"));
        QCOMPARE(spies.last().pincode, typed);
        QCOMPARE(spies.last().flags(), QStringLiteral("tarnelPro=0 password=0 byIp=0 previewV2=0 pro=1 byCmd=0 windows=1 product=-1"));
        // With a code, CHECKPASSWORD takes the place of GETPASSWORDCONFIG as the first command.
        QCOMPARE(m_fake->commands(), QStringList({"CHECKPASSWORD", "getServerInfo", "getListenedPort "}));
        QCOMPARE(m_fake->requests().first().parameter, typed);
        QCOMPARE(socketPortTool::getInstance()->getMessengerPort(), 57396);
        // Case is ignored because the upper-cased form used for decoding would give the code away
        // just as well.
        QVERIFY(!m_log->all().contains(typed, Qt::CaseInsensitive));
    }

    // The code check's acceptance comes in two pieces with a pause longer
    // than a text reply's quiet spell: still an acceptance.
    void letterCodeAcceptedInPieces()
    {
        const QString code = encodePinCode("127.0.0.1", true);
        m_fake->setAcceptedCode(code);
        m_fake->setServerInfo(FakeCommandPort::serverInfoJson("Coded", "0x0"));
        // The server information is sent in the same 8-byte pieces with 300 ms between them, so it
        // takes several pauses to arrive.
        m_fake->service()->setReplyChunking(8, 300); // "login su", a pause, "ccess"
        ConnectServerHelper::Timeouts t = fast();
        // Raised from 600 ms, so that the pauses do not add up to a time-out and only the handling
        // of partial replies is tested.
        t.letterReplyMs = 5000;
        m_helper->setTimeouts(t);
        Spies spies(m_helper.get());
        m_helper->on_btn_enter_clicked(code);
        QTRY_COMPARE_WITH_TIMEOUT(spies.finished.size(), 1, kWaitMs);
        QCOMPARE(spies.serverError.size(), 0);
        QCOMPARE(spies.request.size(), 1);
        QCOMPARE(spies.last().name, QStringLiteral("Coded"));
    }

    // A password configuration that comes after its time-out, while the
    // server information is awaited, does not make it lost.
    void lateConfigDoesNotHideServerInformation()
    {
        // Both commands are silenced so that the fake sends nothing by itself; the handler below
        // sends both replies by hand, at chosen moments.
        m_fake->setBehaviour("GETPASSWORDCONFIG", FakeCommandPort::Behaviour::Silent);
        m_fake->setBehaviour("getServerInfo", FakeCommandPort::Behaviour::Silent);
        connect(m_fake.get(), &FakeCommandPort::requestReceived, m_fake.get(), [this](const QString &command) {
            if (command != QLatin1String("getServerInfo"))
                return;
            // The helper sends getServerInfo only once the 600 ms for the configuration have run
            // out, so this reply is late and arrives where server information is expected.
            m_fake->service()->send("password:1");
            // 200 ms keep the two replies apart, yet stay well inside the 600 ms time-out. With
            // the fake as context object, the timer cannot fire after it is destroyed.
            QTimer::singleShot(200, m_fake.get(), [this] {
                m_fake->service()->send(FakeCommandPort::serverInfoJson("Late", "0x40"));
            });
        });
        Spies spies(m_helper.get());
        m_helper->on_btn_enter_clicked("127.0.0.1");
        QTRY_COMPARE_WITH_TIMEOUT(spies.finished.size(), 1, kWaitMs);
        QCOMPARE(spies.request.size(), 1);
        // The name is the real proof: had the late reply been taken for the server information,
        // "Late" would not have been read.
        QCOMPARE(spies.last().name, QStringLiteral("Late"));
        QCOMPARE(spies.last().havePassword, true);
    }

    void letterCodeRefused()
    {
        // Eleven letters can never equal an eight-letter code, so the check is bound to fail.
        m_fake->setAcceptedCode("SOMEONEELSE");
        m_fake->setServerInfo(FakeCommandPort::serverInfoJson("Coded", "0x0"));
        Spies spies(m_helper.get());
        m_helper->on_btn_enter_clicked(encodePinCode("127.0.0.1", true));
        QTRY_COMPARE_WITH_TIMEOUT(spies.finished.size(), 1, kWaitMs);
        QCOMPARE(spies.serverError.size(), 1);
        QCOMPARE(spies.request.size(), 0);
        // A refusal stops the conversation: the server information is not asked for after it.
        QCOMPARE(m_fake->commands(), QStringList({"CHECKPASSWORD"}));
    }

    // A 6-digit code: the code's address on each local network, then that
    // network's ".1"; the first that accepts the code wins.
    void digitCode()
    {
        const QString code = sixDigitsFor(0, 2); // 127.0.0.2: nobody listens there
        QCOMPARE(ConnectServerHelper::buildCandidateIps(code, {"127.0.0.9", "10.1.2.3", "bad"}),
                 QStringList({"127.0.0.2", "127.0.0.1", "10.1.0.2", "10.1.2.1", ""}));
        // A fixed address keeps the test independent of the network interfaces of the machine.
        m_helper->setLocalAddressProvider([] { return QStringList{"127.0.0.9"}; });
        m_fake->setAcceptedCode(code);
        m_fake->setServerInfo(FakeCommandPort::serverInfoJson("Digits", "0x200"));
        Spies spies(m_helper.get());
        m_helper->on_btn_enter_clicked(code);
        QTRY_COMPARE_WITH_TIMEOUT(spies.finished.size(), 1, kWaitMs);
        QCOMPARE(spies.request.size(), 1);
        QCOMPARE(spies.last().ip, QStringLiteral("127.0.0.1"));
        QCOMPARE(spies.last().pincode, code);
        QCOMPARE(spies.last().name, QStringLiteral("Digits"));
        QVERIFY(!m_log->all().contains(code));
        // The address must stay out of the log as well, since the code can be worked out again
        // from its last two octets.
        QVERIFY(!m_log->all().contains("127.0.0.2"));
    }

    void digitCodeWithoutLocalAddress()
    {
        m_helper->setLocalAddressProvider([] { return QStringList(); });
        Spies spies(m_helper.get());
        m_helper->on_btn_enter_clicked(sixDigitsFor(0, 1));
        QTRY_COMPARE_WITH_TIMEOUT(spies.finished.size(), 1, kWaitMs);
        // Without a local address there is nothing to combine the code with, so the attempt fails
        // before any connection is opened.
        QCOMPARE(spies.serverError.size(), 1);
        QCOMPARE(m_fake->service()->connectionCount(), 0);
    }

    // While an attempt runs, every entry is refused without a signal.
    void busyRefusesSecondEntry()
    {
        m_fake->setBehaviour("GETPASSWORDCONFIG", FakeCommandPort::Behaviour::Silent);
        m_fake->setServerInfo(FakeCommandPort::serverInfoJson("First", "0x0"));
        ConnectServerHelper::Timeouts t = fast();
        // Leaves 1500 ms in which the first attempt is surely still running while the other
        // entries are tried.
        t.addressReplyMs = 1500;
        m_helper->setTimeouts(t);
        Spies spies(m_helper.get());
        m_helper->on_btn_enter_clicked("127.0.0.1");
        QVERIFY(m_helper->busy());
        // Waiting for the first command makes sure that the attempt is under way at the receiver,
        // not merely started.
        QTRY_COMPARE_WITH_TIMEOUT(m_fake->commands().size(), 1, kWaitMs);
        m_helper->on_btn_enter_clicked("127.0.0.1");
        // Even text that would otherwise raise the address error must pass without a signal while
        // the helper is busy.
        m_helper->on_btn_enter_clicked("hello");
        m_helper->connectDeviceByCmd("127.0.0.1", "x");
        m_helper->on_clicked_connect_device("10.0.0.1", "Row", "0x0");
        QCOMPARE(spies.connecting.size(), 1);
        QCOMPARE(spies.total(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(spies.finished.size(), 1, kWaitMs);
        QCOMPARE(spies.request.size(), 1);
        // The first attempt is not disturbed: after the configuration time-out it still reads its
        // own server information.
        QCOMPARE(spies.last().name, QStringLiteral("First"));
        QCOMPARE(m_fake->service()->connectionCount(), 1);
        // Idle again: the next entry runs.
        m_helper->on_clicked_connect_device("10.0.0.1", "Row", "0x0");
        QCOMPARE(spies.request.size(), 2);
    }

    // Cancel ends the attempt at once: nothing more is emitted, the
    // connection closes, and the next entry runs.
    void cancel()
    {
        m_fake->setBehaviour("GETPASSWORDCONFIG", FakeCommandPort::Behaviour::Silent);
        ConnectServerHelper::Timeouts t = fast();
        // So long that only the cancel, not a time-out, can end the attempt within this test.
        t.addressReplyMs = 60000;
        m_helper->setTimeouts(t);
        Spies spies(m_helper.get());
        m_helper->on_btn_enter_clicked("127.0.0.1");
        QTRY_COMPARE_WITH_TIMEOUT(m_fake->commands().size(), 1, kWaitMs);
        m_helper->cancelConnectEvent();
        QVERIFY(!m_helper->busy());
        // The receiver's side is checked too, as the helper could report idle while its connection
        // lingers.
        QTRY_COMPARE_WITH_TIMEOUT(m_fake->service()->openConnectionCount(), 0, kWaitMs);
        QTest::qWait(300);
        QCOMPARE(spies.total(), 0);
        m_fake->setBehaviour("GETPASSWORDCONFIG", FakeCommandPort::Behaviour::Answer);
        m_fake->setServerInfo(FakeCommandPort::serverInfoJson("After", "0x0"));
        m_helper->setTimeouts(fast());
        m_helper->on_btn_enter_clicked("127.0.0.1");
        QTRY_COMPARE_WITH_TIMEOUT(spies.finished.size(), 1, kWaitMs);
        QCOMPARE(spies.last().name, QStringLiteral("After"));
        // Destroying the helper while an attempt stalls ends it too.
        m_fake->setBehaviour("GETPASSWORDCONFIG", FakeCommandPort::Behaviour::Silent);
        m_helper->setTimeouts(t);
        m_helper->on_btn_enter_clicked("127.0.0.1");
        // The list of commands keeps growing: one from the cancelled attempt, two from the one
        // named "After", and the fourth from the attempt that now stalls.
        QTRY_COMPARE_WITH_TIMEOUT(m_fake->commands().size(), 4, kWaitMs);
        QElapsedTimer clock;
        clock.start();
        m_helper.reset();
        // Far below the 60000 ms time-out, so a destructor that waited for the attempt to run out
        // would fail here.
        QVERIFY(clock.elapsed() < 10000);
    }

    // The real time-outs: a receiver that accepts but never answers is
    // connected as unknown after 2000 ms per request.
    void realTimeouts()
    {
        // Default-constructed time-outs replace the short ones from init.
        m_helper->setTimeouts(ConnectServerHelper::Timeouts());
        m_fake->setBehaviour("GETPASSWORDCONFIG", FakeCommandPort::Behaviour::Silent);
        m_fake->setBehaviour("getServerInfo", FakeCommandPort::Behaviour::Silent);
        Spies spies(m_helper.get());
        QElapsedTimer clock;
        clock.start();
        m_helper->on_btn_enter_clicked("127.0.0.1");
        QTRY_COMPARE_WITH_TIMEOUT(spies.finished.size(), 1, kWaitMs);
        // Two unanswered requests of 2000 ms each make 4000 ms; 100 ms of slack allow for timers
        // that fire slightly early.
        QVERIFY2(clock.elapsed() >= 3900, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(spies.request.size(), 1);
        QCOMPARE(spies.last().name, QStringLiteral("unknow device"));
    }

    // Connecting by signature text is checked only at run time, so a changed parameter list would
    // still compile. The lookup at the end catches that: indexOfSignal needs the normalised text,
    // without spaces, and returns -1 if nothing matches.
    void historySignalsAndSingleton()
    {
        QSignalSpy show(m_helper.get(), &ConnectServerHelper::showIPConnectHistorySignal);
        QSignalSpy hide(m_helper.get(), &ConnectServerHelper::hideIPConnectHistorySignal);
        m_helper->showIPConnectHistory("192.1");
        m_helper->hideIPConnectHistory();
        QCOMPARE(show.size(), 1);
        QCOMPARE(show.first().first().toString(), QStringLiteral("192.1"));
        QCOMPARE(hide.size(), 1);
        QCOMPARE(ConnectServerHelper::getInstance(), ConnectServerHelper::getInstance());
        // The main window connects by signature.
        QVERIFY(ConnectServerHelper::staticMetaObject.indexOfSignal(
                    "connect_device_signal(QString,bool,QString,bool,bool,bool,bool,QString,bool,bool,int)") >= 0);
    }
};

// The moc include has to come after the class, since the generated code needs its full definition.
QTEST_MAIN(tst_ConnectServerHelper)
#include "tst_ConnectServerHelper.moc"
