/*
 * Runs the keep-alive worker against a fake receiver that speaks RTSP over TCP. The worker sends
 * numbered OPTIONS requests with the client's name and cast status, and a command in a reply's
 * JSON body comes out as signalCmdFromAirplay. Six exchanges in a row without an answer force a
 * new connection, while any reply, even a malformed one, counts as an answer. Tests set up the
 * receiver's behaviour first, then start the worker, and mostly read the recorded requests after
 * stopThread(), when no new ones are added.
 */
#include "app/SettingsFiles.h"
#include "app/socketPortTool.h"
#include "connect/desktop_heartbeat.h"
#include "tests/support/FakeKeepAlive.h"
#include "tests/support/StalledListener.h"
#include "tests/support/ThreadWakeups.h"

#include <QSettings>
#include <QtTest>

namespace {

// Collects signalCmdFromAirplay on the test's thread (queued, like the main
// window's updateLayoutStatus).
class StateRecorder : public QObject
{
    Q_OBJECT
public:
    explicit StateRecorder(desktop_heartbeat *keepAlive)
    {
        connect(keepAlive, &desktop_heartbeat::signalCmdFromAirplay, this, [this](int state) { states.append(state); });
    }
    QList<int> states;
};

// The file is written by the time this returns. The rename test depends on it: it calls this
// before a reply goes out, so the next request must already find the new name.
void setClientName(const QString &name)
{
    settingsfiles::ensureDataFolder();
    QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("client_name"), name);
}

// Short times let many exchanges, and even six missed replies, fit into a test. The connect
// time-out keeps its default.
desktop_heartbeat::Timing fastTiming()
{
    desktop_heartbeat::Timing timing;
    timing.replyTimeoutMs = 300;
    timing.minIntervalMs = 60;
    return timing;
}

struct Receiver
{
    // Listening starts after the fake keep-alive is attached to the service, so the first
    // connection already finds it in place. The port is asked for after this constructor has run.
    Receiver()
        : keepAlive(service())
    {
        service()->listen();
    }
    FakeTcpService *service() { return receiver.tcp(QStringLiteral("keepalive")); }
    quint16 port() { return service()->port(); }

    // Must stay declared before keepAlive: members are built in this order, and keepAlive is
    // initialised from a service that belongs to receiver.
    FakeReceiver receiver;
    FakeKeepAlive keepAlive;
};

} // namespace

class tst_desktop_heartbeat : public QObject
{
    Q_OBJECT
private slots:
    // The u with two dots takes two bytes in UTF-8, so the header checks also cover the encoding
    // of the name.
    void init() { setClientName(QStringLiteral("B\u00fcro 3")); }

    void requestBytes_data()
    {
        QTest::addColumn<quint16>("sequence");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("first request")
            << quint16(0) << QStringLiteral("B\u00fcro 3") << 0
            << QByteArray("OPTIONS rtsp://10.1.2.3 RTSP/1.0\r\nCSeq: 0\r\nName: B\xc3\xbcro 3\r\nStatus: 0\r\n"
                          "System: 1\r\nContent-Length: 0\r\n\r\n");
        // 65535 is the largest value the 16-bit sequence can hold, and it must be written
        // unsigned.
        QTest::newRow("casting, last sequence")
            << quint16(65535) << QStringLiteral("pc") << 1
            << QByteArray("OPTIONS rtsp://10.1.2.3 RTSP/1.0\r\nCSeq: 65535\r\nName: pc\r\nStatus: 1\r\n"
                          "System: 1\r\nContent-Length: 0\r\n\r\n");
        // Without the line breaks the injected text becomes part of the name, "pcStatus: 1X". Left
        // in, they would add a second Status line and then end the header early.
        QTest::newRow("line breaks in the name stay out of the header")
            << quint16(7) << QStringLiteral("pc\r\nStatus: 1\r\n\r\nX") << 0
            << QByteArray("OPTIONS rtsp://10.1.2.3 RTSP/1.0\r\nCSeq: 7\r\nName: pcStatus: 1X\r\nStatus: 0\r\n"
                          "System: 1\r\nContent-Length: 0\r\n\r\n");
        // Filling a template by chained arg() calls would replace markers that came in with the
        // name, since each call looks at the text already filled in.
        QTest::newRow("place markers in the name stay text")
            << quint16(3) << QStringLiteral("PC %1 %2 %5 %9") << 1
            << QByteArray("OPTIONS rtsp://10.1.2.3 RTSP/1.0\r\nCSeq: 3\r\nName: PC %1 %2 %5 %9\r\nStatus: 1\r\n"
                          "System: 1\r\nContent-Length: 0\r\n\r\n");
    }
    void requestBytes()
    {
        QFETCH(quint16, sequence);
        QFETCH(QString, name);
        QFETCH(int, status);
        QFETCH(QByteArray, wire);
        QCOMPARE(desktop_heartbeat::optionsRequest(QStringLiteral("10.1.2.3"), sequence, name, status), wire);
    }

    void requestsOnTheWire()
    {
        Receiver receiver;
        desktop_heartbeat keepAlive(QStringLiteral("127.0.0.1"), fastTiming(), receiver.port());
        keepAlive.startThread();
        QTRY_VERIFY(receiver.keepAlive.requestCount() >= 3);
        keepAlive.setStatus(true);
        const int before = receiver.keepAlive.requestCount();
        // A request may already have been built with the old status when setStatus() is called.
        // Waiting for two more makes sure that the last one carries the new status.
        QTRY_VERIFY(receiver.keepAlive.requestCount() >= before + 2);
        keepAlive.stopThread();

        const auto requests = receiver.keepAlive.requests();
        QCOMPARE(requests.at(0).raw,
                 QByteArray("OPTIONS rtsp://127.0.0.1 RTSP/1.0\r\nCSeq: 0\r\nName: B\xc3\xbcro 3\r\nStatus: 0\r\n"
                            "System: 1\r\nContent-Length: 0\r\n\r\n"));
        // The sequence starts at 0 and grows by one per request, so it equals the index in the
        // list.
        for (int i = 0; i < requests.size(); ++i)
            QCOMPARE(requests.at(i).headers.value("CSeq"), QByteArray::number(i));
        QCOMPARE(requests.last().headers.value("Status"), QByteArray("1"));
        QCOMPARE(receiver.service()->connectionCount(), 1);
    }

    void renameGoesOutWithTheNextExchange_data()
    {
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("written through QSettings, as the name dialog does") << false;
        QTest::newRow("rewritten in place by another program") << true;
    }
    // The name is read from vexocast.ini once, not at every exchange; a
    // rename written between two exchanges goes out with the next one.
    void renameGoesOutWithTheNextExchange()
    {
        QFETCH(bool, inPlace);
        constexpr int kRenamedAfter = 3;
        Receiver receiver;
        // The policy runs when a request has come in and before it is answered. Renaming here puts
        // the change between two exchanges: request 3 still has the old name, and request 4 must
        // have the new one.
        receiver.keepAlive.setAnswerPolicy([inPlace](const FakeKeepAlive::Request &request) {
            if (request.index != kRenamedAfter)
                return true;
            if (inPlace) {
                // This changes the contents of the same file, whereas QSettings by default puts a
                // new file in its place. The worker has to notice both kinds of change.
                QFile file(settingsfiles::vexocastIniPath());
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    file.write("[General]\nclient_name=Room 12\n");
            } else {
                setClientName(QStringLiteral("Room 12"));
            }
            return true; // answered once the file is written
        });
        // The counter covers the whole process, so only its growth during this test is looked at.
        const int readsBefore = settingsfiles::cachedValueReads();
        desktop_heartbeat keepAlive(QStringLiteral("127.0.0.1"), fastTiming(), receiver.port());
        keepAlive.startThread();
        // Ten more exchanges after the rename show that the reads do not grow with the number of
        // exchanges: at least 13 requests must do with 4 reads at most.
        QTRY_VERIFY(receiver.keepAlive.requestCount() >= kRenamedAfter + 10);
        keepAlive.stopThread();

        const auto requests = receiver.keepAlive.requests();
        for (int i = 0; i < requests.size(); ++i) {
            const QByteArray name = i <= kRenamedAfter ? QByteArray("B\xc3\xbcro 3") : QByteArray("Room 12");
            QCOMPARE(requests.at(i).headers.value("Name"), name);
        }
        // Once at the start and once after the rename, each perhaps once more
        // at the next look while the file was only just written.
        const int reads = settingsfiles::cachedValueReads() - readsBefore;
        QVERIFY2(reads >= 2 && reads <= 4, qPrintable(QString::number(reads)));
    }

    void receiverCommands_data()
    {
        QTest::addColumn<QByteArray>("body");
        // 0 stands for no signal at all, not for a state with that number.
        QTest::addColumn<int>("state");
        QTest::newRow("start") << QByteArray("{\"command\": 768}") << 34;
        QTest::newRow("stop") << QByteArray("{\"command\": 769}") << 35;
        // The number is accepted as a JSON string too.
        QTest::newRow("stop as text") << QByteArray("{\"command\": \"769\"}") << 35;
        QTest::newRow("pause is only logged") << QByteArray("{\"command\": 770}") << 0;
        QTest::newRow("other command") << QByteArray("{\"command\": 1}") << 0;
        // The number alone is not enough; it has to stand under the key "command".
        QTest::newRow("no command") << QByteArray("{\"status\": 768}") << 0;
        QTest::newRow("not JSON") << QByteArray("command=768") << 0;
        QTest::newRow("not an object") << QByteArray("[768]") << 0;
        QTest::newRow("no body") << QByteArray() << 0;
    }
    void receiverCommands()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, state);

        Receiver receiver;
        receiver.keepAlive.setReplyBody(body);
        desktop_heartbeat keepAlive(QStringLiteral("127.0.0.1"), fastTiming(), receiver.port());
        StateRecorder recorder(&keepAlive);
        keepAlive.startThread();
        // Every reply carrying the command yields the state again.
        QTRY_VERIFY(receiver.keepAlive.requestCount() >= 4);
        keepAlive.stopThread();
        const int replies = receiver.keepAlive.requestCount();
        // Signals from the worker are queued, so they are delivered here before the list is
        // checked for being empty.
        QCoreApplication::processEvents();
        if (state == 0) {
            QCOMPARE(recorder.states, QList<int>{});
        } else {
            // The stop can cut off the last exchange before its reply is read, so one state fewer
            // than requests is allowed. More states than requests would mean that a reply was used
            // twice.
            QTRY_VERIFY(recorder.states.size() >= replies - 1);
            QVERIFY(recorder.states.size() <= replies);
            QCOMPARE(recorder.states.count(state), recorder.states.size());
        }
        // Answered exchanges never force a new connection.
        QCOMPARE(receiver.service()->connectionCount(), 1);
    }

    // A reply that comes twice (the second time between two exchanges, while
    // the worker sleeps) is not taken for the next request's answer: a late
    // duplicate stop command must not stop a cast.
    void lateDuplicateReplyIsDropped()
    {
        Receiver receiver;
        // The regular replies carry no command, so a recorded state could come from the duplicate
        // alone.
        receiver.keepAlive.setReplyBody("{\"status\": 0}");
        connect(&receiver.keepAlive, &FakeKeepAlive::requestReceived, &receiver.keepAlive,
                [&receiver](const FakeKeepAlive::Request &request) {
                    if (request.index == 0) {
                        // 100 ms after the first request the regular reply has been read and the
                        // worker sleeps until 400 ms. The extra reply then lies unread in the
                        // socket when the second request is due, and it has to be discarded before
                        // that request's answer is read.
                        QTimer::singleShot(100, &receiver.keepAlive, [&receiver] {
                            receiver.service()->send(FakeKeepAlive::reply("0", "{\"command\": 769}"));
                        });
                    }
                });
        desktop_heartbeat::Timing timing = fastTiming();
        timing.minIntervalMs = 400;
        desktop_heartbeat keepAlive(QStringLiteral("127.0.0.1"), timing, receiver.port());
        StateRecorder recorder(&keepAlive);
        keepAlive.startThread();
        // Four requests 400 ms apart take well over a second, so the duplicate has long arrived by
        // the time the states are checked.
        QTRY_VERIFY_WITH_TIMEOUT(receiver.keepAlive.requestCount() >= 4, 10000);
        keepAlive.stopThread();
        QCoreApplication::processEvents();
        QCOMPARE(recorder.states, QList<int>{});
    }

    void cadenceWithRealTimes()
    {
        Receiver receiver;
        receiver.keepAlive.setReplyBody("{\"command\": 0}");
        // Uses the default times, unlike most tests here, to check the pace a real receiver sees.
        desktop_heartbeat keepAlive(QStringLiteral("127.0.0.1"), desktop_heartbeat::Timing(), receiver.port());
        keepAlive.startThread();
        QTRY_VERIFY_WITH_TIMEOUT(receiver.keepAlive.requestCount() >= 5, 10000);
        keepAlive.stopThread();
        const auto requests = receiver.keepAlive.requests();
        for (int i = 1; i < requests.size(); ++i) {
            // The times are taken at the receiver, so the limits are wide enough for delays in
            // delivery and scheduling.
            const qint64 gap = requests.at(i).atMs - requests.at(i - 1).atMs;
            QVERIFY2(gap >= 450 && gap <= 1500, qPrintable(QStringLiteral("gap %1 ms").arg(gap)));
        }
    }

    // Between exchanges the worker sleeps once until the next is due,
    // instead of waking in slices: a few wake-ups an exchange.
    void sleepsOnceBetweenExchanges()
    {
        Receiver receiver;
        desktop_heartbeat::Timing timing;
        timing.minIntervalMs = 800;
        desktop_heartbeat keepAlive(QStringLiteral("127.0.0.1"), timing, receiver.port());
        keepAlive.startThread();
        // Counting starts after the second request, which leaves the wake-ups for starting and
        // connecting out of the result.
        QTRY_VERIFY_WITH_TIMEOUT(receiver.keepAlive.requestCount() >= 2, 10000);
        const int firstCount = receiver.keepAlive.requestCount();
        const qint64 first = threadwakeups::voluntarySwitches(QStringLiteral("desktop_heartbeat"));
        QVERIFY2(first >= 0, "no single keep-alive thread");
        QTRY_VERIFY_WITH_TIMEOUT(receiver.keepAlive.requestCount() >= firstCount + 4, 20000);
        const qint64 wakeups = threadwakeups::voluntarySwitches(QStringLiteral("desktop_heartbeat")) - first;
        // Read right after the wake-ups, so both numbers cover nearly the same span. Four
        // exchanges allow 4 * 4 + 2 = 18 wake-ups; slices of 100 ms would need 32 or more.
        const int exchanges = receiver.keepAlive.requestCount() - firstCount;
        keepAlive.stopThread();
        // Polling in 100 ms slices costs eight or more an exchange here.
        QVERIFY2(wakeups <= 4 * exchanges + 2,
                 qPrintable(QStringLiteral("%1 wake-ups in %2 exchanges").arg(wakeups).arg(exchanges)));
    }

    void sixFailuresForceANewConnection()
    {
        // Accepts and reads, never answers.
        Receiver receiver;
        // Returning false leaves the request without a reply, so each exchange ends at the reply
        // time-out of 300 ms.
        receiver.keepAlive.setAnswerPolicy([](const FakeKeepAlive::Request &) { return false; });
        desktop_heartbeat keepAlive(QStringLiteral("127.0.0.1"), fastTiming(), receiver.port());
        keepAlive.startThread();
        QTRY_VERIFY_WITH_TIMEOUT(receiver.keepAlive.requestsOn(1).size() >= 1, 10000);
        // The sixth failure in a row ends the connection, so no seventh request is sent on it.
        QCOMPARE(receiver.keepAlive.requestsOn(0).size(), 6);
        // The sequence goes on over the new connection.
        QCOMPARE(receiver.keepAlive.requestsOn(1).at(0).headers.value("CSeq"), QByteArray("6"));
        keepAlive.stopThread();
    }

    void fiveFailuresThenAnAnswerKeepTheConnection()
    {
        Receiver receiver;
        receiver.keepAlive.setReplyBody("{}");
        // Requests 0 to 4 get no reply, 5 does, 6 to 10 get none, and 11 does. An answer has to
        // set the failure count back: if it did not, request 6 would be the sixth failure and
        // force a reconnect.
        receiver.keepAlive.setAnswerPolicy([](const FakeKeepAlive::Request &r) { return r.index % 6 == 5; });
        desktop_heartbeat keepAlive(QStringLiteral("127.0.0.1"), fastTiming(), receiver.port());
        keepAlive.startThread();
        // Fourteen requests take in two full runs of five failures, each ended by an answer.
        QTRY_VERIFY_WITH_TIMEOUT(receiver.keepAlive.requestCount() >= 14, 15000);
        keepAlive.stopThread();
        QCOMPARE(receiver.service()->connectionCount(), 1);
    }

    void splitRepliesAreReadWhole()
    {
        Receiver receiver;
        receiver.keepAlive.setReplyBody("{\"command\": 768}");
        // Replies leave in pieces of 9 bytes, so the status line, the headers and the body are
        // each split over several reads.
        receiver.service()->setReplyChunking(9, 15);
        desktop_heartbeat::Timing timing = fastTiming();
        // A reply in many pieces takes longer to arrive; with the short time-out a slow machine
        // could count it as missed.
        timing.replyTimeoutMs = 1000;
        desktop_heartbeat keepAlive(QStringLiteral("127.0.0.1"), timing, receiver.port());
        StateRecorder recorder(&keepAlive);
        keepAlive.startThread();
        QTRY_VERIFY(recorder.states.size() >= 3);
        keepAlive.stopThread();
        QCOMPARE(recorder.states.count(34), recorder.states.size());
        QCOMPARE(receiver.service()->connectionCount(), 1);
    }

    void oddRepliesKeepTheLink_data()
    {
        QTest::addColumn<QByteArray>("reply");
        // The length 16 fits the body exactly and the body holds a valid start command, so the
        // status line is the sole reason for not acting on it.
        QTest::newRow("broken status line") << QByteArray("RTSP/1.0 200 Very OK\r\nContent-Length: 16\r\n\r\n{\"command\": 768}");
        QTest::newRow("oversized body") << QByteArray("RTSP/1.0 200 OK\r\nContent-Length: 20000\r\n\r\n")
                                               + QByteArray(20000, ' ');
        // The header line never ends, so the worker has to give up on it at some size instead of
        // collecting more.
        QTest::newRow("endless header line") << QByteArray("RTSP/1.0 200 OK\r\nX: ") + QByteArray(40000, 'x');
        // Both replies arrive together, and the second must not be left over as the answer to the
        // next request.
        QTest::newRow("answered twice") << FakeKeepAlive::reply("0", "{}") + FakeKeepAlive::reply("0", "{}");
    }
    void oddRepliesKeepTheLink()
    {
        QFETCH(QByteArray, reply);
        Receiver receiver;
        receiver.keepAlive.setRawReply(reply);
        desktop_heartbeat keepAlive(QStringLiteral("127.0.0.1"), fastTiming(), receiver.port());
        StateRecorder recorder(&keepAlive);
        keepAlive.startThread();
        // More than six requests, because a reconnect comes at the sixth failure: if such replies
        // counted as failures, a second connection would exist by now.
        QTRY_VERIFY(receiver.keepAlive.requestCount() >= 8);
        keepAlive.stopThread();
        // Any reply counts as an answer: no reconnect, and nothing acted on.
        QCOMPARE(receiver.service()->connectionCount(), 1);
        QCOMPARE(recorder.states, QList<int>{});
    }

    void reconnectsWhenTheReceiverCloses()
    {
        Receiver receiver;
        receiver.keepAlive.setReplyBody("{\"command\": 769}");
        // The reply goes out before the close, so its command must still be acted on although the
        // connection is gone.
        receiver.keepAlive.setCloseAfterReply(true);
        desktop_heartbeat keepAlive(QStringLiteral("127.0.0.1"), fastTiming(), receiver.port());
        StateRecorder recorder(&keepAlive);
        keepAlive.startThread();
        QTRY_VERIFY_WITH_TIMEOUT(receiver.service()->connectionCount() >= 3, 10000);
        keepAlive.stopThread();
        // Three connections prove two finished exchanges. The last one may be cut off by the stop,
        // so it is left out here and in the loop below.
        QVERIFY(recorder.states.count(35) >= 2);
        // Each connection carried one exchange before the receiver closed it.
        for (int c = 0; c < receiver.service()->connectionCount() - 1; ++c)
            QCOMPARE(receiver.keepAlive.requestsOn(c).size(), 1);
    }

    void portFromThePortTable()
    {
        Receiver receiver;
        socketPortTool::getInstance()->setHeartbeatPort(receiver.port());
        // Built without a port, so the worker takes the one from the shared table, which must be
        // set before. init() at the end puts the defaults back for the tests that follow.
        desktop_heartbeat keepAlive("127.0.0.1");
        keepAlive.startThread();
        QTRY_VERIFY(receiver.keepAlive.requestCount() >= 1);
        keepAlive.stopThread();
        socketPortTool::getInstance()->init();
    }

    void stopIsPromptWhileWaitingForAReply()
    {
        Receiver receiver;
        receiver.keepAlive.setAnswerPolicy([](const FakeKeepAlive::Request &) { return false; });
        desktop_heartbeat::Timing timing;
        // Far above the 2 seconds allowed for the stop, so a stop that waited for the time-out
        // would fail the test.
        timing.replyTimeoutMs = 30000;
        desktop_heartbeat keepAlive(QStringLiteral("127.0.0.1"), timing, receiver.port());
        keepAlive.startThread();
        // The received request shows that the worker has reached its wait for the reply.
        QTRY_COMPARE(receiver.keepAlive.requestCount(), 1);
        QElapsedTimer elapsed;
        elapsed.start();
        keepAlive.stopThread();
        QVERIFY2(elapsed.elapsed() < 2000, qPrintable(QString::number(elapsed.elapsed())));
    }

    void stopIsPromptWhileConnecting()
    {
        StalledListener stalled;
        QVERIFY(stalled.isValid());
        desktop_heartbeat::Timing timing;
        timing.connectTimeoutMs = 30000;
        desktop_heartbeat keepAlive(QStringLiteral("127.0.0.1"), timing, stalled.port());
        keepAlive.startThread();
        // The stalled listener gives no sign when a connect begins, so a fixed pause has to bring
        // the worker into it.
        QTest::qWait(200);
        QElapsedTimer elapsed;
        elapsed.start();
        keepAlive.stopThread();
        QVERIFY2(elapsed.elapsed() < 2000, qPrintable(QString::number(elapsed.elapsed())));
    }
};

QTEST_GUILESS_MAIN(tst_desktop_heartbeat)
#include "tst_desktop_heartbeat.moc"
