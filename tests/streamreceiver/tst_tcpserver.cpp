// The mirror data server on an ephemeral port, fed by raw TCP senders.
#include "streamreceiver/tcpserver.h"
#include "tests/streamreceiver/CallbackRecorder.h"
#include "tests/streamreceiver/FrameBytes.h"
#include "tests/support/RawClient.h"
#include "tests/support/ThreadWakeups.h"

#include <QtTest>

#include <memory>

using namespace framebytes;

namespace {

int allowOnlyLoopbackOne(void *, const unsigned char *address, int length)
{
    return length == 4 && address[0] == 127 && address[1] == 0 && address[2] == 0 && address[3] == 1;
}

struct ServerFree { void operator()(tcpserver *s) const { tcpserver_free(s); } };

} // namespace

// A test runs as init, start, its own senders, then cleanup, so it has a fresh server and an
// emptied recorder. The recorder is a shared singleton, and without the reset in init its packet
// counts would carry over from one test to the next.
class tst_tcpserver : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void framesArriveWithSenderAddress();
    void ninthSenderWaitsForAFreeSlot();
    void oversizedFrameClosesItsConnection();
    void senderNotAllowedIsRefused();
    void stopReturnsPromptly();
    void idleServerSleeps();

private:
    bool start(const stream_accept_filter &filter = stream_accept_filter());

    // The server is given this table's address, so the table is a member that stays valid as long
    // as the server. It is declared first and therefore destroyed after m_server.
    ridevez_callbacks m_table{};
    std::unique_ptr<tcpserver, ServerFree> m_server;
};

void tst_tcpserver::init()
{
    CallbackRecorder::instance().reset();
    m_table = CallbackRecorder::instance().table();
}

// QtTest runs this after a failed test too, so the old server is gone before init writes to
// m_table again.
void tst_tcpserver::cleanup()
{
    m_server.reset();
}

// Port 0 lets the system choose, so the real port can be read only after the start. The filter
// goes in before the start, so that no sender is accepted without it.
bool tst_tcpserver::start(const stream_accept_filter &filter)
{
    m_server.reset(tcpserver_create(0, &m_table));
    if (!m_server)
        return false;
    tcpserver_set_accept_filter(m_server.get(), filter);
    return tcpserver_start(m_server.get()) == 0 && tcpserver_get_port(m_server.get()) != 0;
}

void tst_tcpserver::framesArriveWithSenderAddress()
{
    QVERIFY(start());
    RawClient sender;
    QVERIFY(sender.connectTo(tcpserver_get_port(m_server.get())));
    // The two frames are joined and then sent in pieces that ignore the frame boundary, so the
    // server has to reassemble them from partial reads.
    const QByteArray stream = frame(256, pattern(40, 1)) + frame(257, pattern(5000, 2));
    for (const QByteArray &piece : split(stream, 333))
        QVERIFY(sender.send(piece));
    QTRY_COMPARE(CallbackRecorder::instance().packetCount(), 2);
    const QList<RecordedPacket> packets = CallbackRecorder::instance().packets();
    QCOMPARE(packets[0].address, QStringLiteral("127.0.0.1"));
    QCOMPARE(packets[0].type, 256);
    QVERIFY(packets[0].payload == pattern(40, 1));
    QCOMPARE(packets[1].type, 257);
    QVERIFY(packets[1].payload == pattern(5000, 2));
}

void tst_tcpserver::ninthSenderWaitsForAFreeSlot()
{
    QVERIFY(start());
    const quint16 port = tcpserver_get_port(m_server.get());
    std::vector<std::unique_ptr<RawClient>> senders;
    for (int i = 0; i < TCPSERVER_MAX_CONNECTIONS; ++i) {
        senders.push_back(std::make_unique<RawClient>());
        QVERIFY(senders.back()->connectTo(port));
        QVERIFY(senders.back()->send(frame(257, pattern(10, i))));
    }
    // A successful connect does not prove that the server has accepted the sender, but a delivered
    // frame does. Waiting for one from each sender makes sure that every slot is taken before the
    // next one connects.
    QTRY_COMPARE(CallbackRecorder::instance().packetCount(), TCPSERVER_MAX_CONNECTIONS);
    QCOMPARE(tcpserver_connection_count(m_server.get()), TCPSERVER_MAX_CONNECTIONS);

    // The ninth sender sits in the listen backlog; its frame waits.
    RawClient ninth;
    QVERIFY(ninth.connectTo(port));
    QVERIFY(ninth.send(frame(513, pattern(10, 99))));
    // Nothing signals that a frame was held back, so the test gives it time to arrive wrongly and
    // then compares once.
    QTest::qWait(300);
    QCOMPARE(CallbackRecorder::instance().packetCount(), TCPSERVER_MAX_CONNECTIONS);

    senders.front()->close();
    QTRY_COMPARE(CallbackRecorder::instance().packetCount(), TCPSERVER_MAX_CONNECTIONS + 1);
    QCOMPARE(CallbackRecorder::instance().packets().last().type, 513);
}

void tst_tcpserver::oversizedFrameClosesItsConnection()
{
    QVERIFY(start());
    RawClient sender;
    QVERIFY(sender.connectTo(tcpserver_get_port(m_server.get())));
    // The good frame of 8 bytes must still be delivered. The next header announces 4294967280
    // bytes, and the server must drop the connection there instead of waiting for them, so the
    // count stays at 1.
    QVERIFY(sender.send(frame(257, pattern(8, 1)) + header(0xFFFFFFF0u, 257) + pattern(300, 2)));
    QVERIFY(sender.waitClosed());
    QCOMPARE(CallbackRecorder::instance().packetCount(), 1);
    // Polled, because the sender can see the close before the server has lowered its count.
    QTRY_COMPARE(tcpserver_connection_count(m_server.get()), 0);
}

void tst_tcpserver::senderNotAllowedIsRefused()
{
    stream_accept_filter filter;
    filter.allow = allowOnlyLoopbackOne;
    QVERIFY(start(filter));
    const quint16 port = tcpserver_get_port(m_server.get());

    // Must be registered before the message appears. It covers one warning and fails the test if
    // none comes; a second one would turn up in the test's output.
    QTest::ignoreMessage(QtWarningMsg, "data server refused a sender it was not told to accept: 127.0.0.2");
    for (int i = 0; i < 2; ++i) { // logged once per address
        RawClient stranger;
        QVERIFY(stranger.connectTo(port, QStringLiteral("127.0.0.2")));
        // The result is left unchecked because the server may already have closed the connection.
        stranger.send(frame(257, pattern(10, 1)));
        QVERIFY(stranger.waitClosed());
    }

    RawClient allowed;
    QVERIFY(allowed.connectTo(port));
    QVERIFY(allowed.send(frame(257, pattern(10, 2))));
    // A count of exactly 1 also shows that neither stranger's frame reached the callbacks.
    QTRY_COMPARE(CallbackRecorder::instance().packetCount(), 1);
    QCOMPARE(CallbackRecorder::instance().packets().first().address, QStringLiteral("127.0.0.1"));
}

void tst_tcpserver::stopReturnsPromptly()
{
    QVERIFY(start());
    RawClient sender;
    QVERIFY(sender.connectTo(tcpserver_get_port(m_server.get())));
    QVERIFY(sender.send(frame(257, pattern(4, 1))));
    // The delivered frame proves that the connection is being served when the stop comes.
    QTRY_COMPARE(CallbackRecorder::instance().packetCount(), 1);
    QElapsedTimer timer;
    timer.start();
    tcpserver_stop(m_server.get());
    QVERIFY2(timer.elapsed() < 900, "stop waits for a poll time-out");
    QVERIFY(sender.waitClosed());
    QCOMPARE(tcpserver_connection_count(m_server.get()), 0);
}

// A listening server with nobody connected sleeps until a sender or a stop
// comes: no wake-up on a clock.
void tst_tcpserver::idleServerSleeps()
{
    QVERIFY(start());
    // Stays negative until the thread can be found by name; the assignment inside the macro is
    // repeated at each try.
    qint64 before = -1;
    // The thread names itself once it runs.
    QTRY_VERIFY((before = threadwakeups::voluntarySwitches(QStringLiteral("mirror-data"))) >= 0);
    // A wake-up once a second would give at least 2 switches in this time and fail. The single one
    // allowed leaves room for a thread that had not yet gone to sleep when the first count was
    // read.
    QTest::qWait(2500);
    const qint64 wakeups = threadwakeups::voluntarySwitches(QStringLiteral("mirror-data")) - before;
    QVERIFY2(wakeups <= 1, qPrintable(QString::number(wakeups)));
}

QTEST_GUILESS_MAIN(tst_tcpserver)
#include "tst_tcpserver.moc"
