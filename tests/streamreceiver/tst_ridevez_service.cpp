// The stream receiver as the program starts it: start-up rules and a whole
// pushed stream from the receiver's side (the stream pusher) to a recording
// owner. Its key and hardware-address settings are tested with their
// reader, preview/StreamReceiverIdentity.
#include "streamreceiver/StreamReceiverOwner.h"
#include "streamreceiver/ridevez_service.h"
#include "streamreceiver/raop_logger.h"
#include "streamreceiver/rtsp_request.h"
#include "tests/streamreceiver/TestKey.h"
#include "tests/support/RawClient.h"
#include "tests/support/StreamPusher.h"

#include <QDir>
#include <QtTest>

#include <mutex>

namespace {

class RecordingOwner : public StreamReceiverOwner
{
public:
    struct Packet
    {
        QString address;
        QByteArray payload;
        int type;
    };
    void dispatchPacket(const char *address, const unsigned char *payload, int length, int type) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        packets.push_back({QString::fromLatin1(address), QByteArray(reinterpret_cast<const char *>(payload), length), type});
    }
    void receiveAudio(const char *address, const unsigned char *data, int length, int) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        audio.push_back(QString::fromLatin1(address) + QLatin1Char(' ')
                        + QString::number(length > 0 ? int(data[0]) : -1));
    }
    int packetCount() { std::lock_guard<std::mutex> lock(mutex); return packets.size(); }
    int audioCount() { std::lock_guard<std::mutex> lock(mutex); return audio.size(); }

    std::mutex mutex;
    QList<Packet> packets;
    QStringList audio;
};

std::mutex g_loadingMutex;
QStringList g_loading;
void recordLoading(void *owner, const char *address)
{
    std::lock_guard<std::mutex> lock(g_loadingMutex);
    g_loading << QStringLiteral("%1 %2").arg(owner ? "owner" : "null", address);
}
QStringList loadingCalls()
{
    std::lock_guard<std::mutex> lock(g_loadingMutex);
    return g_loading;
}

// Open descriptors and threads of this process.
int countEntries(const char *folder)
{
    return QDir(QString::fromLatin1(folder)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System).size();
}

// Threads of this process whose name is one of the receiver's own. Other
// threads (the test framework's, a previous test's leftovers) come and go on
// their own, so a plain task count would judge them too.
int receiverThreads()
{
    static const QSet<QByteArray> names = {"rtsp-control", "mirror-data", "raop-audio", "raop-audio-tcp"};
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::NoDotAndDotDot | QDir::Dirs)) {
        QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && names.contains(comm.readAll().trimmed()))
            ++count;
    }
    return count;
}

// The lines of the stream receiver's log category while it lives, as
// "<level> <text>" ("D", "I", "W", "C"); lines come from the servers' threads.
class StreamReceiverLog
{
public:
    StreamReceiverLog()
    {
        clear();
        s_previous = qInstallMessageHandler(&StreamReceiverLog::record);
    }
    ~StreamReceiverLog() { qInstallMessageHandler(s_previous); }

    static QStringList lines()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_lines;
    }
    static int count(const QString &contains)
    {
        int n = 0;
        for (const QString &line : lines())
            n += line.contains(contains);
        return n;
    }
    static void clear()
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_lines.clear();
    }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (qstrcmp(context.category, "client.streamreceiver") != 0)
            return;
        static const char levels[] = {'D', 'W', 'C', 'F', 'I'};
        std::lock_guard<std::mutex> lock(s_mutex);
        s_lines << QString(QLatin1Char(levels[type])) + QLatin1Char(' ') + text;
    }

    static inline QtMessageHandler s_previous = nullptr;
    static inline std::mutex s_mutex;
    static inline QStringList s_lines;
};

QByteArray pattern(int length, int seed)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        bytes[i] = char((i * 13 + seed) % 253);
    return bytes;
}

} // namespace

class tst_ridevez_service : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startResults_data();
    void startResults();
    void controlServerFaultsReachTheProgramLog();
    void controlServerWarningsAreLimitedPerPeer();
    void wholeStreamReachesTheOwner();
    void pusherNotAllowedReachesNothing();
    void closeMidFrameDeliversNothingPartial();
    void stopAndFreeLeaveNothingBehind();
    void freedReceiverForgetsItsOwner();

private:
    ridevez_config testConfig() const;
    bool start(const ridevez_config &config);

    QByteArray m_pem;
    RecordingOwner m_owner;
    ridevez_service *m_service = nullptr;
};

void tst_ridevez_service::initTestCase()
{
    m_pem = testkey::pem();
    QVERIFY(!m_pem.isEmpty());
}

void tst_ridevez_service::init()
{
    std::lock_guard<std::mutex> lock(g_loadingMutex);
    g_loading.clear();
    m_owner.packets.clear();
    m_owner.audio.clear();
}

void tst_ridevez_service::cleanup()
{
    ridevez_free(m_service);
    m_service = nullptr;
}

ridevez_config tst_ridevez_service::testConfig() const
{
    ridevez_config config;
    config.keyPem = m_pem.toStdString();
    config.hwAddress = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55};
    config.controlPort = 0;
    config.dataPort = 0;
    return config;
}

bool tst_ridevez_service::start(const ridevez_config &config)
{
    m_service = ridevez_init(&m_owner, recordLoading, config);
    if (!m_service)
        return false;
    ridevez_allow_address(m_service, "127.0.0.1");
    return ridevez_start(m_service) == 1;
}

void tst_ridevez_service::startResults_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArrayList>("logs");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("secondResult");
    QTest::newRow("started, then running already")
        << QString() << QByteArrayList{"RidEvez init success.", "RidEvez start success.", "RidEvez start success."}
        << 1 << 0;
    QTest::newRow("7-byte hardware address")
        << "hw7" << QByteArrayList{"RidEvez init success.", "RidEvez start failed.", "RidEvez start failed."} << -1 << -1;
    QTest::newRow("65-character password")
        << "password65" << QByteArrayList{"RidEvez init success.", "RidEvez start failed.", "RidEvez start failed."} << -1
        << -1;
    QTest::newRow("key that can't be read")
        << "badkey" << QByteArrayList{"RidEvez init faliled.", "RidEvez start failed.", "RidEvez start failed."} << -1
        << -1;
}

void tst_ridevez_service::startResults()
{
    QFETCH(QString, change);
    QFETCH(QByteArrayList, logs);
    QFETCH(int, result);
    QFETCH(int, secondResult);
    ridevez_config config = testConfig();
    if (change == QLatin1String("hw7"))
        config.hwAddress.push_back(0x66);
    else if (change == QLatin1String("password65"))
        config.password.assign(65, 'p');
    else if (change == QLatin1String("badkey"))
        config.keyPem = "-----BEGIN RSA PRIVATE KEY-----\nAAAA\n-----END RSA PRIVATE KEY-----\n";
    for (const QByteArray &line : logs)
        QTest::ignoreMessage(QtDebugMsg, line.constData());
    m_service = ridevez_init(&m_owner, recordLoading, config);
    QVERIFY(m_service);
    QCOMPARE(ridevez_start(m_service), result);
    QCOMPARE(ridevez_start(m_service), secondResult);
    // A refused control server opens no socket; the data server runs anyway.
    QCOMPARE(ridevez_control_port(m_service) != 0, result == 1);
    QVERIFY(ridevez_data_port(m_service) != 0);
    QCOMPARE(ridevez_start(nullptr), 0);
}

// The control server's faults are in the program's log: a request it can't
// parse, one over its limits, a full connection table; its information and
// debug lines (every request of the peer) are not.
void tst_ridevez_service::controlServerFaultsReachTheProgramLog()
{
    StreamReceiverLog log;
    QVERIFY(start(testConfig()));
    const quint16 port = ridevez_control_port(m_service);
    {
        RawClient client;
        QVERIFY(client.connectTo(port));
        QVERIFY(client.send("OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n\r\n"));
        QVERIFY(client.readUntil("\r\n\r\n").startsWith("RTSP/1.0 200 OK\r\n"));
    }
    for (const QByteArray &request : {QByteArray("FETCH * RTSP/1.0\r\nCSeq: 2\r\n\r\n"),
                                      "OPTIONS * RTSP/1.0\r\nX-Pad: " + QByteArray(RTSP_REQUEST_MAX_HEAD_BYTES, 'p')
                                          + "\r\n\r\n"}) {
        RawClient client;
        QVERIFY(client.connectTo(port));
        client.send(request);
        QVERIFY(client.waitClosed());
    }
    QTRY_COMPARE(log.count(QStringLiteral("W control server: Raop Error in parsing: HPE_INVALID_METHOD -1 (peer 127.0.0.1)")), 1);
    QTRY_COMPARE(log.count(QStringLiteral("W control server: Raop Error in parsing: HPE_HEADER_OVERFLOW -1 (peer 127.0.0.1)")), 1);

    std::vector<std::unique_ptr<RawClient>> clients;
    for (int i = 0; i < 48; ++i) {
        clients.push_back(std::make_unique<RawClient>());
        QVERIFY(clients.back()->connectTo(port));
    }
    // (Once or, when a closed connection was removed late, twice.)
    QTRY_VERIFY(log.count(QStringLiteral("W control server: Raop all 48 connections are in use: new senders wait (peer 127.0.0.1)")) >= 1);
    for (const QString &line : log.lines())
        QVERIFY2(!line.startsWith(QLatin1String("D control server")) && !line.startsWith(QLatin1String("I control server")),
                 qPrintable(line));
}

// One peer's faults fill the log no faster than its budget; another
// peer's are still logged.
void tst_ridevez_service::controlServerWarningsAreLimitedPerPeer()
{
    StreamReceiverLog log;
    QVERIFY(start(testConfig()));
    ridevez_allow_address(m_service, "127.0.0.2");
    const quint16 port = ridevez_control_port(m_service);
    auto badRequestFrom = [port](const QString &source) {
        RawClient client;
        return client.connectTo(port, source) && client.send("FETCH * RTSP/1.0\r\nCSeq: 1\r\n\r\n")
            && client.waitClosed();
    };
    for (int i = 0; i < RAOP_LOG_PEER_LINES + 10; ++i)
        QVERIFY(badRequestFrom(QStringLiteral("127.0.0.1")));
    QVERIFY(badRequestFrom(QStringLiteral("127.0.0.2")));
    QTRY_COMPARE(log.count(QStringLiteral("(peer 127.0.0.2)")), 1);
    QCOMPARE(log.count(QStringLiteral("Raop Error in parsing: HPE_INVALID_METHOD -1 (peer 127.0.0.1")),
             RAOP_LOG_PEER_LINES);
    QCOMPARE(log.count(QStringLiteral("(peer 127.0.0.1; its further warnings are dropped for 60 s)")), 1);
}

void tst_ridevez_service::wholeStreamReachesTheOwner()
{
    QVERIFY(start(testConfig()));
    StreamPusher pusher;
    QVERIFY(pusher.connectControl(ridevez_control_port(m_service)));
    pusher.setSplit(40, 3); // requests arrive in pieces, late
    QVERIFY(pusher.options().startsWith("RTSP/1.0 200 OK\r\nCSeq: 1\r\n"));
    const int dataPort = pusher.setupVideo();
    QCOMPARE(dataPort, int(ridevez_data_port(m_service)));

    // Frames in small pieces with stalls, and a large one in big pieces.
    QVERIFY(pusher.connectData(quint16(dataPort)));
    const QList<QPair<int, QByteArray>> frames{
        {256, pattern(30, 1)}, {257, pattern(70000, 2)}, {512, pattern(25, 3)}, {513, pattern(4000, 4)}, {257, pattern(1, 5)}};
    pusher.setSplit(700, 2);
    QVERIFY(pusher.pushFrame(quint16(frames[0].first), frames[0].second));
    pusher.setSplit(0, 0);
    for (int i = 1; i < frames.size(); ++i)
        QVERIFY(pusher.pushFrame(quint16(frames[i].first), frames[i].second));
    QTRY_COMPARE(m_owner.packetCount(), frames.size());
    for (int i = 0; i < frames.size(); ++i) {
        QCOMPARE(m_owner.packets[i].address, QStringLiteral("127.0.0.1"));
        QCOMPARE(m_owner.packets[i].type, frames[i].first);
        QVERIFY(m_owner.packets[i].payload == frames[i].second);
    }

    // Audio keeps flowing after a datagram on the (unannounced) timing port.
    const StreamPusher::AudioPorts audio = pusher.setupAudio(4096);
    QVERIFY(audio.data > 0 && audio.control > 0);
    for (int seqnum = 1; seqnum <= 3; ++seqnum)
        QVERIFY(pusher.sendRtp(quint16(audio.data), seqnum, QByteArray(1, char(seqnum)) + pattern(100, seqnum)));
    QTRY_COMPARE(m_owner.audioCount(), 3);
    QCOMPARE(pusher.sendTimingToUnannounced({audio.data, audio.control}), 1);
    for (int seqnum = 4; seqnum <= 8; ++seqnum)
        QVERIFY(pusher.sendRtp(quint16(audio.data), seqnum, QByteArray(1, char(seqnum)) + pattern(100, seqnum)));
    QTRY_COMPARE(m_owner.audioCount(), 8);
    QCOMPARE(m_owner.audio.last(), QStringLiteral("127.0.0.1 8"));

    // TEARDOWN 119 runs the loading entry with the owner and closes.
    QVERIFY(pusher.teardown(119).contains("Connection: close\r\n"));
    QVERIFY(pusher.controlClosed());
    QCOMPARE(loadingCalls(), QStringList{"owner 127.0.0.1"});
}

void tst_ridevez_service::pusherNotAllowedReachesNothing()
{
    QVERIFY(start(testConfig()));
    QTest::ignoreMessage(QtWarningMsg, "control server refused a sender it was not told to accept: 127.0.0.2");
    QTest::ignoreMessage(QtWarningMsg, "data server refused a sender it was not told to accept: 127.0.0.2");
    StreamPusher stranger(QStringLiteral("127.0.0.2"));
    QVERIFY(stranger.connectControl(ridevez_control_port(m_service)));
    QVERIFY(stranger.options().isEmpty());
    QVERIFY(stranger.controlClosed());
    QVERIFY(stranger.connectData(ridevez_data_port(m_service)));
    stranger.pushFrame(257, pattern(100, 1));
    QVERIFY(stranger.dataClosed());
    QCOMPARE(m_owner.packetCount(), 0);

    // Allowing it later lets it in.
    ridevez_allow_address(m_service, "127.0.0.2");
    StreamPusher allowed(QStringLiteral("127.0.0.2"));
    QVERIFY(allowed.connectData(ridevez_data_port(m_service)));
    QVERIFY(allowed.pushFrame(257, pattern(100, 2)));
    QTRY_COMPARE(m_owner.packetCount(), 1);
    QCOMPARE(m_owner.packets[0].address, QStringLiteral("127.0.0.2"));
}

void tst_ridevez_service::closeMidFrameDeliversNothingPartial()
{
    QVERIFY(start(testConfig()));
    StreamPusher early;
    QVERIFY(early.connectData(ridevez_data_port(m_service)));
    QVERIFY(early.pushFrame(256, pattern(20, 1)));
    // The header and half of the next frame, then the pusher goes away.
    QVERIFY(early.pushFrame(257, pattern(5000, 2), 128 + 2500));
    QTRY_COMPARE(m_owner.packetCount(), 1);
    early.closeAll();

    StreamPusher next;
    QVERIFY(next.connectData(ridevez_data_port(m_service)));
    QVERIFY(next.pushFrame(257, pattern(300, 3)));
    QTRY_COMPARE(m_owner.packetCount(), 2);
    QCOMPARE(m_owner.packets[1].payload, pattern(300, 3));
}

void tst_ridevez_service::stopAndFreeLeaveNothingBehind()
{
    const int fdsBefore = countEntries("/proc/self/fd");
    QVERIFY(start(testConfig()));
    {
        StreamPusher pusher;
        QVERIFY(pusher.connectControl(ridevez_control_port(m_service)));
        QVERIFY(pusher.setupAudio(4096).data > 0);
        QVERIFY(pusher.connectData(ridevez_data_port(m_service)));
        QVERIFY(pusher.pushFrame(256, pattern(10, 1)));
        QTRY_COMPARE(m_owner.packetCount(), 1);
        // Control, mirror data and sound each run on a thread of their own;
        // a thread names itself once it runs.
        QTRY_COMPARE(receiverThreads(), 3);
        ridevez_stop(m_service);
        QVERIFY(pusher.controlClosed());
        QVERIFY(pusher.dataClosed());
    }
    ridevez_free(m_service);
    m_service = nullptr;
    QCOMPARE(receiverThreads(), 0);
    QCOMPARE(countEntries("/proc/self/fd"), fdsBefore);
}

QTEST_GUILESS_MAIN(tst_ridevez_service)

// Payloads reach the owner through one process-wide pointer. Freeing a
// receiver must not leave it pointing at that receiver's owner, which its
// creator is free to delete right after: a receiver still running would call
// into freed memory.
void tst_ridevez_service::freedReceiverForgetsItsOwner()
{
    QVERIFY(start(testConfig()));
    RecordingOwner retired;
    ridevez_service *later = ridevez_init(&retired, recordLoading, testConfig());
    QVERIFY(later);
    ridevez_free(later);

    StreamPusher pusher;
    QVERIFY(pusher.connectControl(ridevez_control_port(m_service)));
    QVERIFY(pusher.options().startsWith("RTSP/1.0 200 OK"));
    const int dataPort = pusher.setupVideo();
    QVERIFY(dataPort > 0);
    QVERIFY(pusher.connectData(quint16(dataPort)));
    QVERIFY(pusher.pushFrame(256, pattern(30, 1)));
    QVERIFY(pusher.pushFrame(257, pattern(300, 2)));
    QVERIFY(pusher.pushFrame(257, pattern(3, 3)));
    // The data connection is read in order: once the last frame would have
    // been handed out, the first ones were too.
    QTest::qWait(300);
    QCOMPARE(retired.packetCount(), 0);
}

#include "tst_ridevez_service.moc"
