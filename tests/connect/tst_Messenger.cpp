/*
 * Runs the control-link client against a fake receiver on the local machine and compares exact
 * bytes in one direction and numbered commands in the other. A messenger connects from its
 * constructor and reports its client information; the receiver's confirmation gives code 0 and
 * starts the heartbeat. Most tests switch confirmation off, so that nothing but the message under
 * test is on the wire. Network work happens on another thread, so results that cross it are waited
 * for, while heartbeats driven by hand are checked at once.
 */
#include "app/SettingsFiles.h"
#include "connect/Messenger.h"
#include "app/QsLog.h"
#include "tests/support/FakeControlChannel.h"
#include "tests/support/TestHelpers.h"

#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

// Records the three signalCmd overloads as "code", "code:value" or
// "code:text", connected like the main window's dealCMD slots (automatic,
// so queued from the channel's thread).
class CmdRecorder : public QObject
{
    Q_OBJECT
public:
    // The string form of connect picks each overload by its argument list. The messenger must
    // exist first, and the recorder hears only what is emitted after this point.
    explicit CmdRecorder(Messenger *messenger)
    {
        connect(messenger, SIGNAL(signalCmd(short)), this, SLOT(dealCMD(short)));
        connect(messenger, SIGNAL(signalCmd(short, short)), this, SLOT(dealCMD(short, short)));
        connect(messenger, SIGNAL(signalCmd(short, QString)), this, SLOT(dealCMD(short, QString)));
    }
    // Entries stay in order of arrival, so one comparison checks values, order and the absence of
    // extra commands.
    QStringList codes;
    int count(const QString &entry) const { return codes.count(entry); }

public slots:
    void dealCMD(short code) { codes.append(QString::number(code)); }
    void dealCMD(short code, short value) { codes.append(QStringLiteral("%1:%2").arg(code).arg(value)); }
    void dealCMD(short code, QString text) { codes.append(QStringLiteral("%1:%2").arg(code).arg(text)); }
};

// The messenger reads this name from the settings file when it reports the client, so it has to be
// written before the report is made.
void setClientName(const QString &name)
{
    settingsfiles::ensureDataFolder();
    QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("client_name"), name);
}

// One minute puts the time-out and the repeated client information beyond the length of a test,
// while heartbeats every 100 ms keep the waits short. Tests shorten the one value they are about.
Messenger::Timing fastTiming()
{
    Messenger::Timing timing;
    timing.connectTimeoutMs = 60000;
    timing.heartbeatIntervalMs = 100;
    timing.clientInfoRepeatMs = 60000;
    return timing;
}

// A listening receiver with its control channel. The channel is built from the receiver, so the
// receiver must stay the first member. Tests declare the link before the messenger, which is
// therefore destroyed while its peer still exists.
struct Link
{
    Link()
        : channel(receiver.tcp(QStringLiteral("control")))
    {
        // Listening starts after the channel is attached, and before port() is asked for the
        // number the messenger connects to.
        receiver.tcp(QStringLiteral("control"))->listen();
    }
    quint16 port() { return receiver.tcp(QStringLiteral("control"))->port(); }

    FakeReceiver receiver;
    FakeControlChannel channel;
};

// The exact bytes of the first message: keys in alphabetical order, four spaces before each, and
// the name in UTF-8, where the u with two dots takes two bytes. The name is the one that init
// writes.
const QByteArray kClientInfo = "{    \"clientName\": \"B\xc3\xbcro 3\",    \"clientType\": 0,    \"reportClientInfo\": \"N\","
                               "    \"versionCode\": 439,    \"versionName\": \"7.5.228\"}";

} // namespace

class tst_Messenger : public QObject
{
    Q_OBJECT
private slots:
    // Written again before each test, because one test changes the name and others compare the
    // full client information.
    void init() { setClientName(QStringLiteral("B\u00fcro 3")); }

    // Slots are called by name. An argument of -1 stands for a slot without a parameter, so a real
    // argument in this table must not be negative.
    void outgoingBytes_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<int>("argument");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("request cast") << QByteArray("sendRequestCast") << -1 << QByteArray("{    \"requestCast\": 7}");
        QTest::newRow("request full screen") << QByteArray("sendRequestFullScreenMsg") << -1
                                             << QByteArray("{    \"requestCast\": 8}");
        QTest::newRow("request tv mirror") << QByteArray("sendRequestTVMirrorMsg") << -1
                                           << QByteArray("{    \"requestCast\": 9}");
        QTest::newRow("cancel request") << QByteArray("senCancelRequestMsg") << -1
                                        << QByteArray("{    \"cancelCastRequest\": \"N\"}");
        QTest::newRow("exit full screen") << QByteArray("sendCancelFullScreenMsg") << -1
                                          << QByteArray("{    \"exitFullscreen\": \"N\"}");
        QTest::newRow("disconnect") << QByteArray("sendDisconnect") << -1 << QByteArray("{    \"disconnect\": \"N\"}");
        // The three answers to an invitation differ only in replyCastInvite: 1 for allowed, 0 for
        // denied and 2 for timed out.
        QTest::newRow("invite allowed") << QByteArray("sendInviteCastAllowMsg") << -1
                                        << QByteArray("{    \"replayInviteCast\": 1,    \"replyCastInvite\": 1}");
        QTest::newRow("invite denied") << QByteArray("sendInviteCastDenyMsg") << -1
                                       << QByteArray("{    \"replayInviteCast\": 1,    \"replyCastInvite\": 0}");
        QTest::newRow("invite timed out") << QByteArray("sendInviteCastTimeoutMsg") << -1
                                          << QByteArray("{    \"replayInviteCast\": 1,    \"replyCastInvite\": 2}");
        QTest::newRow("reply info") << QByteArray("sendReplyInfor") << -1 << QByteArray("{    \"replyInfo\": \"N\"}");
        QTest::newRow("reply share file") << QByteArray("sendReplyShareFile") << 2
                                          << QByteArray("{    \"replyShareFile\": 2}");
        QTest::newRow("share file state") << QByteArray("sendShareFileState") << 1
                                          << QByteArray("{    \"shareFileStatus\": 1}");
        QTest::newRow("stop cast") << QByteArray("sendStopCast") << -1 << QByteArray("{    \"cancelCast\": true}");
    }
    void outgoingBytes()
    {
        QFETCH(QByteArray, slot);
        QFETCH(int, argument);
        QFETCH(QByteArray, wire);

        Link link;
        link.channel.setConfirmClients(false); // no heartbeats in between
        Messenger messenger(QStringLiteral("127.0.0.1"), fastTiming(), link.port());
        // The client information must be on the wire first, so that the command under test is the
        // second line.
        QTRY_COMPARE(link.channel.lines().size(), 1);
        QCOMPARE(link.channel.lines().at(0).bytes, kClientInfo);
        if (argument < 0)
            QVERIFY(QMetaObject::invokeMethod(&messenger, slot.constData()));
        else
            QVERIFY(QMetaObject::invokeMethod(&messenger, slot.constData(), Q_ARG(int, argument)));
        QTRY_COMPARE(link.channel.lines().size(), 2);
        // The raw stream is compared too: each message ends in a single line feed, and nothing
        // else was sent between or after them.
        QCOMPARE(link.receiver.tcp(QStringLiteral("control"))->received(0), kClientInfo + '\n' + wire + '\n');
    }

    void receiverCommands_data()
    {
        QTest::addColumn<QByteArray>("incoming");
        QTest::addColumn<QStringList>("codes");
        const auto line = [](const char *json) { return QByteArray(json) + '\n'; };
        // States are reported only when they change: the same castMode twice gives one "2:1". A
        // first value of 0 is still reported, so 0 cannot double as the mark for "nothing received
        // yet".
        QTest::newRow("cast mode twice") << line("{\"castMode\": 1}") + line("{\"castMode\": 1}") << QStringList{"2:1"};
        QTest::newRow("cast mode 0 first") << line("{\"castMode\": 0}") << QStringList{"2:0"};
        QTest::newRow("cast mode changes") << line("{\"castMode\": 1}") + line("{\"castMode\": 2}")
                                           << QStringList{"2:1", "2:2"};
        QTest::newRow("mirror, multi screen, cast state")
            << line("{\"mirrorMode\": 1}") + line("{\"multiScreen\": 0}") + line("{\"castState\": 3}")
                   + line("{\"castState\": 3}")
            << QStringList{"3:1", "4:0", "5:3"};
        // The codes do not follow the written order: castState comes first in the text, yet the
        // castMode code is out before it. The heartbeat answer in the middle gives no code.
        QTest::newRow("one object, several keys in order")
            << line("{\"castState\": 1, \"castMode\": 2, \"replyHeartbeat\": 4, \"deviceName\": \"Hall\"}")
            << QStringList{"2:2", "5:1", "9:Hall"};
        QTest::newRow("disconnect client") << line("{\"disconnectClient\": \"N\"}") << QStringList{"1"};
        // Only 0 and 1 count here. The 2 is passed over and does not disturb the remembered state.
        QTest::newRow("support mirror") << line("{\"supportMirror\": 1}") + line("{\"supportMirror\": 2}")
                                               + line("{\"supportMirror\": 0}")
                                        << QStringList{"12:1", "12:0"};
        // 360 is the last angle accepted. 361 and -90 are dropped, and the 90 after them still
        // gets through.
        QTest::newRow("rotation range") << line("{\"rotation\": 360}") + line("{\"rotation\": 361}")
                                               + line("{\"rotation\": -90}") + line("{\"rotation\": 90}")
                                        << QStringList{"11:360", "11:90"};
        // An answer to a request is an event and not a state, so an equal second answer is
        // reported again.
        QTest::newRow("reply cast request each time")
            << line("{\"replyCastRequest\": 1}") + line("{\"replyCastRequest\": 1}") << QStringList{"6:1", "6:1"};
        QTest::newRow("number as text") << line("{\"replyCastRequest\": \"2\"}") << QStringList{"6:2"};
        QTest::newRow("invite cast") << line("{\"inviteCast\": \"Room 5\"}") << QStringList{"7:Room 5"};
        QTest::newRow("cancel invite") << line("{\"cancelCastInvite\": \"N\"}") << QStringList{"8"};
        QTest::newRow("device name once") << line("{\"deviceName\": \"Hall\"}") + line("{\"deviceName\": \"Hall\"}")
                                          << QStringList{"9:Hall"};
        QTest::newRow("empty device name first") << line("{\"deviceName\": \"\"}") << QStringList{};
        QTest::newRow("exit full screen reply") << line("{\"replyExitFullscreen\": \"N\"}") << QStringList{"14"};
        QTest::newRow("share file offer") << line("{\"requestShareFile\": \"http://10.0.0.7:8080/a.pdf\"}")
                                          << QStringList{"15:http://10.0.0.7:8080/a.pdf"};
        QTest::newRow("null values ignored") << line("{\"disconnectClient\": null, \"castMode\": null}")
                                             << QStringList{};
        // The receiver may confirm more than once, but the window learns of it a single time.
        QTest::newRow("client info confirmed once")
            << line("{\"replyClientInfo\": 1}") + line("{\"replyClientInfo\": 1}") + line("{\"replyClientInfo\": 1}")
            << QStringList{"0"};
        // The broken line costs only itself, since reading starts afresh after its line feed.
        QTest::newRow("invalid line dropped") << QByteArray("{\"castMode\": 1\n") + line("{\"castMode\": 2}")
                                              << QStringList{"2:2"};
        // Valid JSON that is not an object is passed over without a code.
        QTest::newRow("not an object") << line("[1, 2]") + line("\"text\"") << QStringList{};
        QTest::newRow("empty lines between") << line("{\"castMode\": 1}") + "\n\n" + line("{\"castState\": 1}")
                                             << QStringList{"2:1", "5:1"};
        QTest::newRow("wire form of the receiver")
            << FakeControlChannel::wireLine({{"castMode", 1}, {"mirrorMode", 0}}) << QStringList{"2:1", "3:0"};
    }
    void receiverCommands()
    {
        QFETCH(QByteArray, incoming);
        QFETCH(QStringList, codes);

        Link link;
        link.channel.setConfirmClients(false);
        Messenger messenger(QStringLiteral("127.0.0.1"), fastTiming(), link.port());
        CmdRecorder recorder(&messenger);
        // Once the client information has arrived the link is up, so the raw reply has a
        // connection to go out on.
        QTRY_COMPARE(link.channel.lines().size(), 1);
        // A closing message shows when everything before it was handled.
        link.channel.sendRaw(incoming + "{\"replyCastRequest\": 99}\n");
        QTRY_VERIFY(recorder.codes.contains(QStringLiteral("6:99")));
        // The closing marker is taken out so that only the codes of the row remain to be compared.
        recorder.codes.removeAll(QStringLiteral("6:99"));
        QCOMPARE(recorder.codes, codes);
    }

    void splitMessageIsHandledOnce()
    {
        Link link;
        link.channel.setConfirmClients(false);
        // Both messages arrive in fragments. An incomplete piece must be kept until the rest is
        // there, and the whole must not be reported twice.
        link.receiver.tcp(QStringLiteral("control"))->setReplyChunking(3, 20);
        Messenger messenger(QStringLiteral("127.0.0.1"), fastTiming(), link.port());
        CmdRecorder recorder(&messenger);
        QTRY_COMPARE(link.channel.lines().size(), 1);
        link.channel.sendRaw("{\"inviteCast\": \"Conference room\"}\n{\"cancelCastInvite\": 1}\n");
        QTRY_COMPARE(recorder.codes, (QStringList{"7:Conference room", "8"}));
    }

    // A receiver may speak first, right after it accepts the link, while the
    // window that made the messenger is still busy wiring it up: nothing it
    // says before the window's connections exist may be lost.
    void receiverSpeaksFirst()
    {
        // The receiver answers from a thread of its own, as a real one does
        // while this thread is busy.
        std::promise<quint16> listening;
        std::atomic<bool> done{false};
        std::thread peer([&listening, &done] {
            QTcpServer server;
            if (!server.listen(QHostAddress::LocalHost)) {
                listening.set_value(0);
                return;
            }
            listening.set_value(server.serverPort());
            // The time limit lets the thread end by itself if no client ever comes.
            if (!server.waitForNewConnection(10000))
                return;
            // The socket is a child of the server. Declared after it, it is deleted first and so
            // is not deleted twice.
            std::unique_ptr<QTcpSocket> link(server.nextPendingConnection());
            link->write("{\"castMode\": 1}\n");
            link->waitForBytesWritten(2000);
            // Keeps the connection open until the test is finished. What the client sends is read
            // and thrown away, and the short waits let the loop notice the flag.
            while (!done && link->state() == QAbstractSocket::ConnectedState)
                link->waitForReadyRead(50) ? void(link->readAll()) : void();
        });
        const quint16 port = listening.get_future().get();
        QVERIFY(port != 0);
        auto messenger = std::make_unique<Messenger>(QStringLiteral("127.0.0.1"), fastTiming(), port);
        // Sleeping without an event loop lets the peer's message arrive before a recorder exists.
        // It must then wait somewhere until this thread is free again.
        QThread::msleep(500); // the window constructing the rest of a connection
        CmdRecorder recorder(messenger.get());
        // The result is kept and checked at the very end. A failed check returns at once, and
        // leaving with the thread not yet joined would end the whole program.
        const bool heard = QTest::qWaitFor([&] { return recorder.codes.contains(QStringLiteral("2:1")); }, 5000);
        // The messenger goes first, which closes the link. The flag then ends the peer's loop, and
        // only after that can join return.
        messenger.reset();
        done = true;
        peer.join();
        QVERIFY2(heard, qPrintable(recorder.codes.join(QLatin1Char(' '))));
    }

    // A receiver that leaves out the final "\n": the message counts at once.
    void messageWithoutLineEnd()
    {
        Link link;
        link.channel.setConfirmClients(false);
        Messenger messenger(QStringLiteral("127.0.0.1"), fastTiming(), link.port());
        CmdRecorder recorder(&messenger);
        QTRY_COMPARE(link.channel.lines().size(), 1);
        link.channel.sendRaw("{\"disconnectClient\": \"N\"}");
        QTRY_COMPARE(recorder.codes, QStringList{"1"});
        link.channel.sendRaw("{\"castMode\": 1}");
        QTRY_COMPARE(recorder.codes, (QStringList{"1", "2:1"}));
    }

    // Objects that repeat a key after an object or array value make Qt
    // 5.15's parser leak; such lines are refused without growing the client.
    void repeatedKeysDoNotGrowMemory_data()
    {
        QTest::addColumn<QByteArray>("first");  // the key written first, with a large value
        QTest::addColumn<QByteArray>("second"); // the same key as Qt stores it, written otherwise
        QTest::newRow("same text") << QByteArray("castMode") << QByteArray("castMode");
        // A lone surrogate is stored as U+FFFD, whose UTF-8 bytes are the second key. Comparing
        // the keys as written would take them for different ones.
        QTest::newRow("unpaired surrogate") << QByteArray("\\ud800") << QByteArray("\xef\xbf\xbd");
        // The same character, once as raw bytes and once as an escape.
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf") << QByteArray("\\ufeff");
    }
    void repeatedKeysDoNotGrowMemory()
    {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        Link link;
        link.channel.setConfirmClients(false);
        Messenger messenger(QStringLiteral("127.0.0.1"), fastTiming(), link.port());
        CmdRecorder recorder(&messenger);
        // An array of 2,000 numbers makes whatever is kept per line large enough to measure.
        QByteArray numbers = "[";
        for (int i = 0; i < 2000; ++i)
            numbers += QByteArray::number(i) + ',';
        numbers.chop(1);
        numbers += ']';
        // The valid castMode at the end would give code 2 if any part of the line were used. The
        // recorder must stay empty, so the line is refused as a whole.
        const QString line = QString::fromUtf8("{\"" + first + "\": " + numbers + ", \"" + second + "\": " + numbers
                                               + ", \"castMode\": 1}\n");
        const int logLevel = QsLogging::LogDispatcher::instance()->level();
        QsLogging::LogDispatcher::instance()->setLevel(QsLogging::ErrorLevel); // 2,000 refusals
        // The first call may allocate things that are kept for good, and those must not count as
        // growth.
        messenger.dealStateMessage(line); // warm up
        const qint64 before = testhelpers::residentKiB();
        // A reading of zero would make the comparison below meaningless.
        QVERIFY(before > 0);
        for (int i = 0; i < 2000; ++i)
            messenger.dealStateMessage(line);
        // At 64 KiB a line, 2,000 lines would keep about 125 MiB, well above the limit of 32 MiB,
        // which leaves room for ordinary variation.
        const qint64 grownKiB = testhelpers::residentKiB() - before;
        // Restored before the check, since a failed check returns and would leave later tests with
        // the raised level.
        QsLogging::LogDispatcher::instance()->setLevel(logLevel);
        // Qt's parser alone keeps about 64 KiB per line of this kind.
        QVERIFY2(grownKiB < 32 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grownKiB)));
        QVERIFY(recorder.codes.isEmpty());
    }

    void reportInfoIsAnswered()
    {
        Link link;
        link.channel.setConfirmClients(false);
        Messenger messenger(QStringLiteral("127.0.0.1"), fastTiming(), link.port());
        QTRY_COMPARE(link.channel.lines().size(), 1);
        // The messenger answers this by itself. No recorder is connected, so the reply cannot
        // depend on the window.
        link.channel.sendMessage({{"reportInfo", "N"}});
        QTRY_COMPARE(link.channel.countWithKey(QStringLiteral("replyInfo")), 1);
        QCOMPARE(link.channel.linesWithKey(QStringLiteral("replyInfo")).at(0).bytes,
                 QByteArray("{    \"replyInfo\": \"N\"}"));
    }

    void confirmationStartsTheHeartbeat()
    {
        Link link;
        Messenger messenger(QStringLiteral("127.0.0.1"), fastTiming(), link.port());
        CmdRecorder recorder(&messenger);
        QTRY_COMPARE(recorder.codes, QStringList{"0"});
        QTRY_VERIFY(link.channel.countWithKey(QStringLiteral("heartbeat")) >= 3);
        const auto beats = link.channel.linesWithKey(QStringLiteral("heartbeat"));
        QCOMPARE(beats.at(0).bytes, QByteArray("{    \"heartbeat\": 0}"));
        // Heartbeats are numbered from 0 without gaps, so number and position agree.
        for (int i = 0; i < beats.size(); ++i)
            QCOMPARE(beats.at(i).object.value(QStringLiteral("heartbeat")).toInt(), i);
        // Each answer resets the count, but one heartbeat may be under way without its answer yet.
        QVERIFY(messenger.missedHeartbeats() <= 1);
    }

    void heartbeatCadenceWithRealTimes()
    {
        Link link;
        // The default times are used here, so the test checks the real interval and has to wait
        // several seconds for four heartbeats.
        Messenger messenger(QStringLiteral("127.0.0.1"), Messenger::Timing(), link.port());
        CmdRecorder recorder(&messenger);
        QTRY_VERIFY_WITH_TIMEOUT(link.channel.countWithKey(QStringLiteral("heartbeat")) >= 4, 10000);
        const auto beats = link.channel.linesWithKey(QStringLiteral("heartbeat"));
        // The first goes out with the confirmation, the rest once a second.
        for (int i = 2; i < beats.size(); ++i) {
            const qint64 gap = beats.at(i).atMs - beats.at(i - 1).atMs;
            // The bounds are wide because a busy machine delays timers and delivery.
            QVERIFY2(gap >= 800 && gap <= 2000, qPrintable(QStringLiteral("gap %1 ms").arg(gap)));
        }
        QCOMPARE(recorder.codes, QStringList{"0"});
    }

    void connectTimeoutFires()
    {
        // A receiver that accepts and never answers.
        Link link;
        link.channel.setConfirmClients(false);
        Messenger::Timing timing = fastTiming();
        timing.connectTimeoutMs = 300;
        Messenger messenger(QStringLiteral("127.0.0.1"), timing, link.port());
        CmdRecorder recorder(&messenger);
        QTRY_COMPARE(recorder.codes, QStringList{"13"});
        // One more full time-out passes to show that the code is sent once and not at each
        // interval.
        QTest::qWait(300);
        QCOMPARE(recorder.codes, QStringList{"13"});
        // Without a confirmation the heartbeat does not start, and the time-out does not start it
        // either.
        QCOMPARE(link.channel.countWithKey(QStringLiteral("heartbeat")), 0);

        // A late confirmation still counts and starts the heartbeat.
        link.channel.sendMessage({{"replyClientInfo", 1}});
        // The time-out only reports. The link stays open, so both codes follow each other on the
        // same messenger.
        QTRY_COMPARE(recorder.codes, (QStringList{"13", "0"}));
        QTRY_VERIFY(link.channel.countWithKey(QStringLiteral("heartbeat")) >= 2);
    }

    // The connect time-out never fires before its time: a coarse timer may
    // fire 5 % early, before a confirmation that came in time. Several
    // lengths at once land on different phases of the coarse timer's grid.
    void connectTimeoutIsNeverEarly()
    {
        Link link;
        link.channel.setConfirmClients(false);
        const QList<int> timeoutsMs{1000, 1130, 1270, 1410, 1550};
        // The messengers are held by pointer, because a QObject can be neither copied nor moved
        // inside the vector.
        std::vector<std::unique_ptr<Messenger>> messengers;
        QList<qint64> firedAtMs;
        // -1 marks a messenger whose time-out has not fired yet, and the wait below ends when none
        // is left.
        for (int i = 0; i < timeoutsMs.size(); ++i)
            firedAtMs.append(-1);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < timeoutsMs.size(); ++i) {
            Messenger::Timing timing = fastTiming();
            timing.connectTimeoutMs = timeoutsMs.at(i);
            const qint64 startedAt = clock.elapsed(); // the timer starts later, in the constructor
            messengers.push_back(std::make_unique<Messenger>(QStringLiteral("127.0.0.1"), timing, link.port()));
            connect(messengers.back().get(), QOverload<short>::of(&Messenger::signalCmd), this,
                    [&firedAtMs, &clock, i, startedAt](short code) {
                        if (code == short(MessengerCmd::ConnectTimeout))
                            firedAtMs[i] = clock.elapsed() - startedAt;
                    });
        }
        QTRY_VERIFY_WITH_TIMEOUT(!firedAtMs.contains(-1), 10000);
        for (int i = 0; i < timeoutsMs.size(); ++i)
            QVERIFY2(firedAtMs.at(i) >= timeoutsMs.at(i),
                     qPrintable(QStringLiteral("%1 ms time-out fired after %2 ms").arg(timeoutsMs.at(i)).arg(firedAtMs.at(i))));
    }

    void timelyConfirmationCancelsTheTimeout()
    {
        Link link;
        Messenger::Timing timing = fastTiming();
        timing.connectTimeoutMs = 600;
        Messenger messenger(QStringLiteral("127.0.0.1"), timing, link.port());
        CmdRecorder recorder(&messenger);
        QTRY_COMPARE(recorder.codes, QStringList{"0"});
        // Waits twice the time-out, so a timer that was left running would have added code 13 by
        // now.
        QTest::qWait(1200);
        QCOMPARE(recorder.codes, QStringList{"0"});
    }

    void clientInformationRepeatsTwiceUntilAnswered()
    {
        Link link;
        link.channel.setConfirmClients(false);
        Messenger::Timing timing = fastTiming();
        timing.clientInfoRepeatMs = 400;
        Messenger messenger(QStringLiteral("127.0.0.1"), timing, link.port());
        // One report at the start and two repeats make three. The second that follows is two and a
        // half intervals of 400 ms, enough for a fourth to show.
        QTRY_COMPARE(link.channel.countWithKey(QStringLiteral("reportClientInfo")), 3);
        QTest::qWait(1000);
        QCOMPARE(link.channel.countWithKey(QStringLiteral("reportClientInfo")), 3);
        // (An idle channel writes a queued message within about 100 ms.)
        const auto infos = link.channel.linesWithKey(QStringLiteral("reportClientInfo"));
        // The lower bound is below 400 ms because a message that left late shortens the gap to the
        // next one: a delay of 100 ms leaves about 300.
        for (int i = 1; i < infos.size(); ++i)
            QVERIFY2(infos.at(i).atMs - infos.at(i - 1).atMs >= 250,
                     qPrintable(QString::number(infos.at(i).atMs - infos.at(i - 1).atMs)));

        // Answered at once: no repeats.
        Link answered;
        Messenger confirmed(QStringLiteral("127.0.0.1"), timing, answered.port());
        QTRY_VERIFY(answered.channel.countWithKey(QStringLiteral("heartbeat")) >= 1);
        // Longer than one interval, so a repeat that was not cancelled would be seen.
        QTest::qWait(500);
        QCOMPARE(answered.channel.countWithKey(QStringLiteral("reportClientInfo")), 1);
    }

    void changedClientNameGoesOutAtOnce()
    {
        Link link;
        link.channel.setConfirmClients(false);
        Messenger::Timing timing = fastTiming();
        timing.clientInfoRepeatMs = 300;
        Messenger messenger(QStringLiteral("127.0.0.1"), timing, link.port());
        QTRY_COMPARE(link.channel.countWithKey(QStringLiteral("reportClientInfo")), 1);
        // The quotation marks in the name also check that it is escaped on the wire.
        setClientName(QStringLiteral("Lab \"7\""));
        messenger.senClientInfor();
        // Four in all: the first report with the old name, the changed one, and two repeats. The
        // repeats must carry the new name as well.
        QTRY_COMPARE(link.channel.countWithKey(QStringLiteral("reportClientInfo")), 4);
        const auto infos = link.channel.linesWithKey(QStringLiteral("reportClientInfo"));
        QVERIFY(infos.at(1).bytes.startsWith("{    \"clientName\": \"Lab \\\"7\\\"\",    \"clientType\": 0,"));
        QCOMPARE(infos.at(2).object.value(QStringLiteral("clientName")).toString(), QStringLiteral("Lab \"7\""));
        QCOMPARE(infos.at(3).object.value(QStringLiteral("clientName")).toString(), QStringLiteral("Lab \"7\""));
    }

    void missedHeartbeats()
    {
        // Heartbeats driven by hand on an unconfirmed messenger: no timer runs.
        Link link;
        link.channel.setConfirmClients(false);
        // Answers are off, so the count of missed heartbeats grows with each call.
        link.channel.setAnswerHeartbeats(false);
        Messenger messenger(QStringLiteral("127.0.0.1"), fastTiming(), link.port());
        CmdRecorder recorder(&messenger);
        QTRY_COMPARE(link.channel.lines().size(), 1);
        for (int i = 0; i < 11; ++i)
            messenger.sendHeartbeat();
        // Eleven unanswered heartbeats are still tolerated. The calls run in this thread and so
        // does the recorder, so a code would already be in the list without waiting.
        QCOMPARE(recorder.codes, QStringList{});
        messenger.sendHeartbeat(); // the twelfth
        QCOMPARE(recorder.codes, QStringList{"10"});
        messenger.sendHeartbeat();
        // Code 10 is not limited to once: the thirteenth unanswered heartbeat reports it again.
        QCOMPARE(recorder.codes, (QStringList{"10", "10"}));

        // An extension moves the next code 10 five heartbeats later.
        Messenger extended(QStringLiteral("127.0.0.1"), fastTiming(), link.port());
        CmdRecorder extendedRecorder(&extended);
        for (int i = 0; i < 11; ++i)
            extended.sendHeartbeat();
        // Called before the limit is reached. The twelfth to the sixteenth heartbeat then stay
        // silent.
        extended.addTimeOutCount();
        for (int i = 0; i < 5; ++i)
            extended.sendHeartbeat();
        QCOMPARE(extendedRecorder.codes, QStringList{});
        extended.sendHeartbeat(); // the seventeenth
        QCOMPARE(extendedRecorder.codes, QStringList{"10"});

        // Paused: neither sent nor counted.
        const int missed = messenger.missedHeartbeats();
        const int sent = link.channel.countWithKey(QStringLiteral("heartbeat"));
        messenger.pause();
        messenger.sendHeartbeat();
        messenger.sendHeartbeat();
        messenger.resume();
        QCOMPARE(messenger.missedHeartbeats(), missed);
        QTRY_COMPARE(link.channel.countWithKey(QStringLiteral("heartbeat")), sent);

        // An answer resets the count and the limit.
        link.channel.sendMessage({{"replyHeartbeat", 3}});
        QTRY_COMPARE(messenger.missedHeartbeats(), 0);
        QCOMPARE(messenger.missLimit(), Messenger::kDefaultMissLimit);
        // A null answer does not count as one. The cast reply sent last shows when it has been
        // handled, and the heartbeat sent in between must still be missing its answer.
        link.channel.sendMessage({{"replyHeartbeat", QJsonValue::Null}});
        messenger.sendHeartbeat();
        link.channel.sendMessage({{"replyCastRequest", 1}});
        QTRY_VERIFY(recorder.codes.contains(QStringLiteral("6:1")));
        QCOMPARE(messenger.missedHeartbeats(), 1);
    }

    void unansweredHeartbeatsReportCode10()
    {
        Link link;
        // The client is confirmed here, so the timer sends the heartbeats, and only their answers
        // are held back.
        link.channel.setAnswerHeartbeats(false);
        Messenger messenger(QStringLiteral("127.0.0.1"), fastTiming(), link.port());
        CmdRecorder recorder(&messenger);
        // Two reports need thirteen heartbeats, about 1.3 seconds at this interval.
        QTRY_VERIFY(recorder.count(QStringLiteral("10")) >= 2);
        QVERIFY(link.channel.countWithKey(QStringLiteral("heartbeat")) >= 12);
    }

    void reconnectSendsClientInformationAgain()
    {
        Link link;
        Messenger messenger(QStringLiteral("127.0.0.1"), fastTiming(), link.port());
        CmdRecorder recorder(&messenger);
        QTRY_COMPARE(recorder.codes, QStringList{"0"});
        // The receiver drops the link without a word, and the messenger must connect again on its
        // own.
        link.receiver.tcp(QStringLiteral("control"))->closeConnection(0);
        QTRY_VERIFY(link.channel.linesWithKey(QStringLiteral("reportClientInfo")).size() == 2);
        // Connections are counted from 0, so 1 is the new one.
        QCOMPARE(link.channel.linesWithKey(QStringLiteral("reportClientInfo")).at(1).connection, 1);
        // Heartbeats go on over the new connection; no second code 0.
        QTRY_VERIFY(link.channel.linesWithKey(QStringLiteral("heartbeat")).last().connection == 1);
        QCOMPARE(recorder.codes, QStringList{"0"});
    }

    void oversizedLineDoesNotBreakTheLink()
    {
        Link link;
        link.channel.setConfirmClients(false);
        Messenger messenger(QStringLiteral("127.0.0.1"), fastTiming(), link.port());
        CmdRecorder recorder(&messenger);
        QTRY_COMPARE(link.channel.lines().size(), 1);
        // The invitation is far too long and is dropped without code 7. The short message behind
        // it must still be found, which means the reader skips to the next line feed.
        link.channel.sendRaw("{\"inviteCast\": \"" + QByteArray(200000, 'a') + "\"}\n{\"castMode\": 1}\n");
        QTRY_COMPARE(recorder.codes, QStringList{"2:1"});
        // Still the first connection: the long line was not answered by dropping the link and
        // starting over.
        QCOMPARE(link.receiver.tcp(QStringLiteral("control"))->connectionCount(), 1);
    }

    void disconnectSendsAndStops()
    {
        Link link;
        // The spy is set up before the messenger connects, so the close cannot slip by unnoticed.
        QSignalSpy closed(link.receiver.tcp(QStringLiteral("control")), &FakeTcpService::clientDisconnected);
        Messenger messenger(QStringLiteral("127.0.0.1"), fastTiming(), link.port());
        CmdRecorder recorder(&messenger);
        QTRY_COMPARE(recorder.codes, QStringList{"0"});
        // The farewell is queued before the link is taken down, and it must still reach the
        // receiver.
        messenger.sendDisconnect();
        messenger.dealDisconnect();
        QTRY_COMPARE(link.channel.countWithKey(QStringLiteral("disconnect")), 1);
        // The signal may have come during the wait above. Waiting for another would then run into
        // the time-out, so the count is looked at first.
        QVERIFY(closed.count() == 1 || closed.wait(5000));
        const int beats = link.channel.countWithKey(QStringLiteral("heartbeat"));
        // Four heartbeat intervals, so a timer still running would show.
        QTest::qWait(400);
        QCOMPARE(link.channel.countWithKey(QStringLiteral("heartbeat")), beats);
        // After a deliberate disconnect the messenger does not connect again, unlike after a link
        // dropped by the receiver.
        QCOMPARE(link.receiver.tcp(QStringLiteral("control"))->connectionCount(), 1);
    }
};

// No widgets are used, so an application without a GUI is enough. It still supplies the event loop
// that the queued signals need.
QTEST_GUILESS_MAIN(tst_Messenger)
#include "tst_Messenger.moc"
