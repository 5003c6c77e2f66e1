// Request handling of the control server: requests built directly against
// one connection, and a few sent through the server on an ephemeral port.
#include "streamreceiver/raop_server.h"
#include "streamreceiver/raop_server_private.h"
#include "streamreceiver/rtsp_request.h"
#include "streamreceiver/rtsp_response.h"
#include "tests/streamreceiver/CallbackRecorder.h"
#include "tests/support/RawClient.h"
#include "tests/streamreceiver/TestKey.h"
#include "tests/support/FakeCastReceiver.h"
#include "tests/support/StreamPusher.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QByteArray kHardware = QByteArray::fromHex("0a1b2c3d4e5f");
const unsigned char kLocal[4] = {127, 0, 0, 1};
const unsigned char kRemote[4] = {127, 0, 0, 1};
const QByteArray kStatus = "Apple-Jack-Status: connected; type=analog\r\n";

QByteArray streamsPlist(quint64 type, qint64 audioFormat = -1)
{
    return StreamPusher::streamsPlist(type, audioFormat);
}

QList<qint64> replyStream(const QByteArray &body)
{
    return StreamPusher::replyStream(body);
}

QByteArray request(const QByteArray &head, const QByteArray &body = QByteArray())
{
    if (body.isEmpty())
        return head + "\r\n";
    return head + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

QByteArray headerValue(const QByteArray &reply, const QByteArray &name)
{
    for (const QByteArray &line : reply.left(reply.indexOf("\r\n\r\n")).split('\n')) {
        if (line.startsWith(name + ": "))
            return line.mid(name.size() + 2).trimmed();
    }
    return QByteArray();
}

QByteArray replyBody(const QByteArray &reply)
{
    const int end = reply.indexOf("\r\n\r\n");
    return end < 0 ? QByteArray() : reply.mid(end + 4);
}

struct ServerFree { void operator()(raop_server *s) const { raop_server_destroy(s); } };
using Server = std::unique_ptr<raop_server, ServerFree>;

} // namespace

class tst_rtsp_connection : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void exactReplies_data();
    void exactReplies();
    void noMethodOrCSeqNoReply();
    void announce_data();
    void announce();
    void peerTextIsEscapedInLogLines();
    void challengeAnswer();
    void videoSetup();
    void videoSetupReadByPlistutil();
    void audioSetup();
    void secondAudioSetupReplacesTheFirst();
    void setupTypes_data();
    void setupTypes();
    void teardown_data();
    void teardown();
    void digestWhenPasswordSet();
    void throughTheServer();
    void startArguments_data();
    void startArguments();
    void createNeedsAudioEntries_data();
    void createNeedsAudioEntries();

private:
    QByteArray handle(const QByteArray &text, bool *disconnect = nullptr);

    QByteArray m_pem;
    ridevez_callbacks m_table{};
    Server m_server;
    void *m_connection = nullptr;
};

void tst_rtsp_connection::initTestCase()
{
    m_pem = testkey::pem();
    QVERIFY(!m_pem.isEmpty());
}

void tst_rtsp_connection::init()
{
    CallbackRecorder::instance().reset();
    m_table = CallbackRecorder::instance().table();
    m_server.reset(raop_server_create(48, &m_table, m_pem.constData(), 0, nullptr));
    QVERIFY(m_server);
    raop_server_set_log_level(m_server.get(), 0);
    raop_server_set_data_port(m_server.get(), 51030);
    // The hardware address goes in as raop_server_start stores it.
    memcpy(m_server->hwAddress, kHardware.constData(), 6);
    m_server->hwAddressLength = 6;
    m_connection = rtsp_connection_open(m_server.get(), kLocal, 4, kRemote, 4);
    QVERIFY(m_connection);
}

void tst_rtsp_connection::cleanup()
{
    rtsp_connection_close(m_connection);
    m_connection = nullptr;
    m_server.reset();
}

QByteArray tst_rtsp_connection::handle(const QByteArray &text, bool *disconnect)
{
    rtsp_request *parsed = rtsp_request_init();
    const int consumed = rtsp_request_add_data(parsed, text.constData(), text.size());
    if (consumed != text.size() || !rtsp_request_is_complete(parsed)) {
        rtsp_request_destroy(parsed);
        return "not parsed";
    }
    rtsp_response *response = nullptr;
    rtsp_connection_handle(m_connection, parsed, &response);
    rtsp_request_destroy(parsed);
    if (!response)
        return QByteArray();
    int length = 0;
    const char *data = rtsp_response_get_data(response, &length);
    const QByteArray reply(data, length);
    if (disconnect)
        *disconnect = rtsp_response_get_disconnect(response);
    rtsp_response_destroy(response);
    return reply;
}

void tst_rtsp_connection::exactReplies_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("events");
    const QByteArray ok = "RTSP/1.0 200 OK\r\n";

    QTest::newRow("OPTIONS")
        << request("OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n")
        << ok + "CSeq: 1\r\n" + kStatus
               + "Public: ANNOUNCE, SETUP, RECORD, PAUSE, FLUSH, TEARDOWN, OPTIONS, GET_PARAMETER, SET_PARAMETER\r\n\r\n"
        << QStringList{"heartbeat 127.0.0.1"};
    QTest::newRow("RECORD") << request("RECORD rtsp://x/1 RTSP/1.0\r\nCSeq: 2\r\n")
                            << ok + "CSeq: 2\r\n" + kStatus + "Audio-Latency: 3750\r\n\r\n" << QStringList();
    QTest::newRow("GET_PARAMETER")
        << request("GET_PARAMETER rtsp://x/1 RTSP/1.0\r\nCSeq: 3\r\n", "volume\r\n")
        << ok + "CSeq: 3\r\n" + kStatus + "Content-Type: text/parameters\r\nContent-Length: 15\r\n\r\nVolume 1.000000"
        << QStringList();
    QTest::newRow("FLUSH without a stream")
        << request("FLUSH rtsp://x/1 RTSP/1.0\r\nCSeq: 4\r\nRTP-Info: seq=9;rtptime=0\r\n")
        << ok + "CSeq: 4\r\n" + kStatus + "\r\n" << QStringList();
    QTest::newRow("POST /fp-setup") << request("POST /fp-setup RTSP/1.0\r\nCSeq: 5\r\n", "abc")
                                    << ok + "CSeq: 5\r\n" + kStatus + "\r\n" << QStringList();
    QTest::newRow("POST /auth-setup echoes")
        << request("POST /auth-setup RTSP/1.0\r\nCSeq: 6\r\n", QByteArray("\x01\x02xyz", 5))
        << ok + "CSeq: 6\r\n" + kStatus + "Content-Length: 5\r\n\r\n" + QByteArray("\x01\x02xyz", 5)
        << QStringList();
    QTest::newRow("PLAY does nothing") << request("PLAY rtsp://x/1 RTSP/1.0\r\nCSeq: 7\r\n")
                                       << ok + "CSeq: 7\r\n" + kStatus + "\r\n" << QStringList();
    QTest::newRow("SET_PARAMETER volume without a stream")
        << request("SET_PARAMETER rtsp://x/1 RTSP/1.0\r\nCSeq: 8\r\nContent-Type: text/parameters\r\n", "volume: -10.0\r\n")
        << ok + "CSeq: 8\r\n" + kStatus + "\r\n" << QStringList();
}

void tst_rtsp_connection::exactReplies()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, events);
    QCOMPARE(handle(request), reply);
    QCOMPARE(CallbackRecorder::instance().events(), events);
}

void tst_rtsp_connection::noMethodOrCSeqNoReply()
{
    QCOMPARE(handle(request("OPTIONS * RTSP/1.0\r\nCseqq: 1\r\n")), QByteArray());
    QCOMPARE(CallbackRecorder::instance().events(), QStringList());
}

void tst_rtsp_connection::announce_data()
{
    QTest::addColumn<QByteArray>("sdp");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QByteArray key = testkey::oaepEncrypt(QByteArray::fromHex("00112233445566778899aabbccddeeff")).toBase64();
    key.replace("=", "");
    const QByteArray iv = "8PHy8/T19vf4+fr7/P3+/w";
    QTest::newRow("key and vector")
        << "v=0\r\nc=IN IP4 127.0.0.1\r\nm=audio 0 RTP/AVP 96\r\na=rtpmap:96 mpeg4-generic/44100/2\r\n"
           "a=fmtp:96 mode=AAC-eld\r\na=rsaaeskey:" + key + "\r\na=aesiv:" + iv + "\r\n"
        << QStringList{"connection: IN IP4 127.0.0.1", "rtpmap: 96 mpeg4-generic/44100/2",
                       "fmtp: 96 mode=AAC-eld", "rsaaeskey: " + key, "aesiv: " + iv, "fpaeskey: ",
                       "aeskeylen: 16", "aesivlen: 16"}
        << QStringList{"Error initializing the audio decoder"};
    QTest::newRow("only a FairPlay key: nothing decrypted")
        << QByteArray("a=fpaeskey:RlBMWQ\na=aesiv:AAAA\na=rtpmap:96 AppleLossless\n")
        << QStringList{"rsaaeskey: ", "aesiv: AAAA", "fpaeskey: RlBMWQ", "rtpmap: 96 AppleLossless"}
        << QStringList{"aeskeylen: -2", "aesivlen: 3"};
}

// The session description's values are logged, the audio key is decrypted
// where one is given, and the connection then has an audio stream.
void tst_rtsp_connection::announce()
{
    QFETCH(QByteArray, sdp);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    QStringList lines;
    raop_server_set_log_level(m_server.get(), 7);
    raop_server_set_log_sink(m_server.get(), [](void *context, int, const char *text) {
        *static_cast<QStringList *>(context) << QString::fromUtf8(text);
    }, &lines);
    auto unhook = qScopeGuard([this] { raop_server_set_log_sink(m_server.get(), nullptr, nullptr); });
    const QByteArray reply = handle(request("ANNOUNCE rtsp://x/1 RTSP/1.0\r\nCSeq: 1\r\n", sdp));
    QVERIFY(reply.startsWith("RTSP/1.0 200 OK\r\n"));
    for (const QString &line : present)
        QVERIFY2(lines.contains(line), qPrintable(line + " missing from:\n" + lines.join('\n')));
    for (const QString &line : absent)
        QVERIFY2(!lines.contains(line), qPrintable(line));
    handle(request("SET_PARAMETER rtsp://x/1 RTSP/1.0\r\nCSeq: 2\r\nContent-Type: text/parameters\r\n",
                   "volume: -3.0\r\n"));
    for (const QString &line : lines)
        QVERIFY2(!line.startsWith("RAOP not initialized at SET_PARAMETER"), qPrintable(line));
}

// Text from the peer can't end or forge a log line: its control characters
// (and the backslash that starts an escape) are escaped in every line.
void tst_rtsp_connection::peerTextIsEscapedInLogLines()
{
    QStringList lines;
    raop_server_set_log_level(m_server.get(), 7);
    raop_server_set_log_sink(m_server.get(), [](void *context, int, const char *text) {
        *static_cast<QStringList *>(context) << QString::fromUtf8(text);
    }, &lines);
    auto unhook = qScopeGuard([this] { raop_server_set_log_sink(m_server.get(), nullptr, nullptr); });
    const QByteArray sdp = "c=IN IP4 10.0.0.1\rINFO forged line\n"
                           "a=rtpmap:96 L16\x1b[31m\n"
                           "a=fmtp:96\x7f\x08\x01\n"
                           "a=aesiv:AA\\x41\n";
    QVERIFY(handle(request("ANNOUNCE rtsp://x/1 RTSP/1.0\r\nCSeq: 1\r\n", sdp)).startsWith("RTSP/1.0 200 OK\r\n"));
    for (const QString &line : {QStringLiteral("connection: IN IP4 10.0.0.1\\x0dINFO forged line"),
                                QStringLiteral("rtpmap: 96 L16\\x1b[31m"), QStringLiteral("fmtp: 96\\x7f\\x08\\x01"),
                                QStringLiteral("aesiv: AA\\\\x41")})
        QVERIFY2(lines.contains(line), qPrintable(line + " missing from:\n" + lines.join('\n')));
    for (const QString &line : lines) {
        for (const QChar c : line)
            QVERIFY2(c.unicode() >= 0x20 && c.unicode() != 0x7F, qPrintable(line));
    }
}

void tst_rtsp_connection::challengeAnswer()
{
    const QByteArray challenge = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    const QByteArray reply = handle(request("OPTIONS * RTSP/1.0\r\nCSeq: 9\r\nApple-Challenge: "
                                            + challenge.toBase64(QByteArray::OmitTrailingEquals) + "\r\n"));
    const QByteArray response = headerValue(reply, "Apple-Response");
    QCOMPARE(reply, "RTSP/1.0 200 OK\r\nCSeq: 9\r\n" + kStatus + "Apple-Response: " + response + "\r\n\r\n");
    QCOMPARE(response.size(), 342);
    const QByteArray message = challenge + QByteArray(reinterpret_cast<const char *>(kLocal), 4) + kHardware;
    QCOMPARE(testkey::publicRaw(QByteArray::fromBase64(response)), testkey::signatureBlock(message, 256));
    // Still a heartbeat, but nothing else of OPTIONS.
    QCOMPARE(CallbackRecorder::instance().events(), QStringList{"heartbeat 127.0.0.1"});
}

void tst_rtsp_connection::videoSetup()
{
    raop_server_set_data_port(m_server.get(), 40123);
    const QByteArray reply = handle(request("SETUP rtsp://x/1 RTSP/1.0\r\nCSeq: 10\r\n", streamsPlist(110)));
    QVERIFY(reply.startsWith("RTSP/1.0 200 OK\r\nCSeq: 10\r\n" + kStatus + "Session: DEADBEEF\r\n"));
    QCOMPARE(replyStream(replyBody(reply)), (QList<qint64>{110, 40123, -1}));
    QCOMPARE(CallbackRecorder::instance().events(), QStringList{"video_setup 127.0.0.1"});
}

void tst_rtsp_connection::videoSetupReadByPlistutil()
{
    const QString plistutil = QStandardPaths::findExecutable(QStringLiteral("plistutil"));
    if (plistutil.isEmpty())
        QSKIP("no plistutil");
    const QByteArray reply = handle(request("SETUP rtsp://x/1 RTSP/1.0\r\nCSeq: 11\r\n", streamsPlist(110)));
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("reply.bin"));
    const QString out = dir.filePath(QStringLiteral("reply.xml"));
    QFile file(in);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(replyBody(reply));
    file.close();
    QCOMPARE(QProcess::execute(plistutil, {QStringLiteral("-i"), in, QStringLiteral("-o"), out}), 0);
    QFile xml(out);
    QVERIFY(xml.open(QIODevice::ReadOnly));
    QByteArray text = xml.readAll();
    text.replace('\t', "").replace('\n', "");
    QVERIFY2(text.contains("<key>streams</key><array><dict><key>type</key><integer>110</integer>"
                           "<key>dataPort</key><integer>51030</integer></dict></array>"),
             text.constData());
}

void tst_rtsp_connection::audioSetup()
{
    const QByteArray reply = handle(request("SETUP rtsp://x/1 RTSP/1.0\r\nCSeq: 12\r\n", streamsPlist(96, 4096)));
    QCOMPARE(headerValue(reply, "Session"), QByteArray("DEADBEEF"));
    const QList<qint64> stream = replyStream(replyBody(reply));
    QCOMPARE(stream[0], 96);
    QVERIFY(stream[1] > 0 && stream[1] < 65536);
    QVERIFY(stream[2] > 0 && stream[2] != stream[1]);
    QTRY_VERIFY(CallbackRecorder::instance().events().contains(QStringLiteral("audio_init 16 2 44100")));
}

void tst_rtsp_connection::secondAudioSetupReplacesTheFirst()
{
    handle(request("SETUP rtsp://x/1 RTSP/1.0\r\nCSeq: 1\r\n", streamsPlist(96)));
    QTRY_COMPARE(CallbackRecorder::instance().events().count(QStringLiteral("audio_init 16 2 44100")), 1);
    handle(request("SETUP rtsp://x/1 RTSP/1.0\r\nCSeq: 2\r\n", streamsPlist(96)));
    // The first stream's thread has ended before the second one starts.
    QTRY_COMPARE(CallbackRecorder::instance().events(),
                 (QStringList{"audio_init 16 2 44100", "audio_destroy", "audio_init 16 2 44100"}));
}

void tst_rtsp_connection::setupTypes_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("replyBody");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("110") << streamsPlist(110) << true << QStringList{"video_setup 127.0.0.1"};
    QTest::newRow("110 + 2^32") << streamsPlist(110 + (quint64(1) << 32)) << false << QStringList();
    QTest::newRow("119") << streamsPlist(119) << false << QStringList();
    QTest::newRow("not a property list") << QByteArray("type=110") << false << QStringList();
    QTest::newRow("no streams")
        << FakeCastReceiver::variantToPlist(QVariantMap{{QStringLiteral("type"), qulonglong(110)}}) << false
        << QStringList();
}

void tst_rtsp_connection::setupTypes()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, replyBody);
    QFETCH(QStringList, events);
    const QByteArray reply = handle(request("SETUP rtsp://x/1 RTSP/1.0\r\nCSeq: 13\r\n", body));
    QCOMPARE(headerValue(reply, "Session"), QByteArray("DEADBEEF"));
    QCOMPARE(!::replyBody(reply).isEmpty(), replyBody);
    QCOMPARE(CallbackRecorder::instance().events(), events);
}

void tst_rtsp_connection::teardown_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("119: loading notice") << streamsPlist(119) << QStringList{"loading 127.0.0.1"};
    QTest::newRow("110: video closed") << streamsPlist(110) << QStringList{"video_close 127.0.0.1"};
    QTest::newRow("96: nothing") << streamsPlist(96) << QStringList();
    QTest::newRow("no body: nothing") << QByteArray() << QStringList();
}

void tst_rtsp_connection::teardown()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, events);
    bool disconnect = false;
    const QByteArray reply = handle(request("TEARDOWN rtsp://x/1 RTSP/1.0\r\nCSeq: 14\r\n", body), &disconnect);
    QCOMPARE(reply, "RTSP/1.0 200 OK\r\nCSeq: 14\r\n" + kStatus + "Connection: close\r\n\r\n");
    QVERIFY(disconnect);
    QCOMPARE(CallbackRecorder::instance().events(), events);
}

void tst_rtsp_connection::digestWhenPasswordSet()
{
    qstrcpy(m_server->password, "secret");
    const QByteArray reply = handle(request("RECORD rtsp://x/1 RTSP/1.0\r\nCSeq: 15\r\n"));
    QVERIFY(reply.startsWith("RTSP/1.0 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"airplay\", nonce=\""));
    QVERIFY(reply.endsWith("\"\r\nCSeq: 15\r\n" + kStatus + "\r\n"));
    // OPTIONS needs no authentication.
    QVERIFY(handle(request("OPTIONS * RTSP/1.0\r\nCSeq: 16\r\n")).startsWith("RTSP/1.0 200 OK"));
}

void tst_rtsp_connection::throughTheServer()
{
    unsigned short port = 0;
    QCOMPARE(raop_server_start(m_server.get(), &port, reinterpret_cast<const unsigned char *>(kHardware.constData()), 6,
                               nullptr),
             1);
    QVERIFY(port != 0);
    QCOMPARE(raop_server_start(m_server.get(), &port, reinterpret_cast<const unsigned char *>(kHardware.constData()), 6,
                               nullptr),
             0);
    RawClient client;
    QVERIFY(client.connectTo(port));
    const QByteArray options = request("OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n");
    const QByteArray setup = request("SETUP rtsp://x/1 RTSP/1.0\r\nCSeq: 2\r\n", streamsPlist(110));
    QVERIFY(client.send(options + setup.left(40)));
    QVERIFY(client.send(setup.mid(40)));
    const QByteArray replies = client.readUntil("Content-Length", 1);
    QVERIFY(replies.startsWith("RTSP/1.0 200 OK\r\nCSeq: 1\r\n"));
    QVERIFY(client.readAtLeast(replies.indexOf("CSeq: 2") + 100).contains("Session: DEADBEEF"));
    QVERIFY(client.send(request("TEARDOWN rtsp://x/1 RTSP/1.0\r\nCSeq: 3\r\n", streamsPlist(119))));
    QVERIFY(client.waitClosed());
    QVERIFY(client.received().contains("CSeq: 3\r\n"));
    QCOMPARE(CallbackRecorder::instance().events(),
             (QStringList{"heartbeat 127.0.0.1", "video_setup 127.0.0.1", "loading 127.0.0.1"}));
}

void tst_rtsp_connection::startArguments_data()
{
    QTest::addColumn<int>("hwBytes");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("result");
    QTest::newRow("7-byte hardware address") << 7 << QByteArray() << -1;
    QTest::newRow("65-character password") << 6 << QByteArray(65, 'p') << -1;
    QTest::newRow("64-character password") << 6 << QByteArray(64, 'p') << 1;
}

void tst_rtsp_connection::startArguments()
{
    QFETCH(int, hwBytes);
    QFETCH(QByteArray, password);
    QFETCH(int, result);
    const QByteArray hw(hwBytes, '\x01');
    unsigned short port = 0;
    QCOMPARE(raop_server_start(m_server.get(), &port, reinterpret_cast<const unsigned char *>(hw.constData()), hwBytes,
                               password.isEmpty() ? nullptr : password.constData()),
             result);
    // A refused start opens no socket.
    QCOMPARE(port != 0, result == 1);
    QCOMPARE(bool(raop_server_is_running(m_server.get())), result == 1);
}

void tst_rtsp_connection::createNeedsAudioEntries_data()
{
    QTest::addColumn<int>("missing");
    QTest::newRow("6") << 6;
    QTest::newRow("7") << 7;
    QTest::newRow("8") << 8;
}

void tst_rtsp_connection::createNeedsAudioEntries()
{
    QFETCH(int, missing);
    ridevez_callbacks table = CallbackRecorder::instance().table();
    void **entries = reinterpret_cast<void **>(&table);
    entries[missing] = nullptr;
    QVERIFY(!Server(raop_server_create(48, &table, m_pem.constData(), 0, nullptr)));
    QVERIFY(!Server(raop_server_create(48, &m_table, "not a key", 0, nullptr)));
}

QTEST_GUILESS_MAIN(tst_rtsp_connection)
#include "tst_rtsp_connection.moc"
