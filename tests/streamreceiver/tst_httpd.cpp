// The RTSP connection server on an ephemeral port, driven by a raw TCP
// client; the request entry echoes what the parser made of each request.
#include "streamreceiver/httpd.h"
#include "streamreceiver/raop_logger.h"
#include "streamreceiver/rtsp_request.h"
#include "streamreceiver/rtsp_response.h"
#include "tests/support/RawClient.h"
#include "tests/support/ThreadWakeups.h"

#include <QtTest>

#include <atomic>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>

namespace {

// Runs the server with callbacks that count opened and closed connections and handled requests in
// globals, and collects its log lines beside them. The server started in initTestCase() is shared;
// tests that need a small table or a shutdown create their own. init() clears the globals, then a
// test sends bytes through a RawClient and compares the reply with echoText(), or waits for a
// counter or a log line. The counters are atomic and the log is locked because the server works on
// its own thread while the test reads them.
std::atomic<int> g_open{0};
std::atomic<int> g_closed{0};
std::atomic<int> g_handled{0};
// Only the address is used, as a connection pointer that isn't null.
int g_connectionToken;
std::mutex g_logMutex;
QStringList g_log;

void recordLog(void *, int, const char *text)
{
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log << QString::fromUtf8(text);
}

QStringList logLines()
{
    // The list is returned as a copy made under the lock, so a caller can search it while the
    // server goes on logging.
    std::lock_guard<std::mutex> lock(g_logMutex);
    return g_log;
}

void *openConnection(void *, const unsigned char *, int, const unsigned char *, int)
{
    ++g_open;
    return &g_connectionToken;
}

void closeConnection(void *)
{
    ++g_closed;
}

// Method, URL and the first CSeq as headers, the body echoed; the URL
// "/close" asks for the connection to be closed after the reply.
QByteArray echoText(const QByteArray &method, const QByteArray &url, const QByteArray &cseq,
                    const QByteArray &body)
{
    // Replies are compared byte for byte, so the headers must stand in the order in which
    // handleRequest() adds them. An empty body has no Content-Length line.
    QByteArray text = "RTSP/1.0 200 OK\r\nMethod: " + method + "\r\nUrl: " + url + "\r\nCSeq: " + cseq + "\r\n";
    if (body.isEmpty())
        return text + "\r\n";
    return text + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

void handleRequest(void *, rtsp_request *request, rtsp_response **response)
{
    ++g_handled;
    // The reply is handed over through the out pointer and not destroyed here.
    rtsp_response *reply = rtsp_response_init("RTSP/1.0", 200, "OK");
    rtsp_response_add_header(reply, "Method", rtsp_request_get_method(request));
    rtsp_response_add_header(reply, "Url", rtsp_request_get_url(request));
    const char *cseq = rtsp_request_get_header(request, "CSeq");
    // A request without CSeq is answered with "-", so a lost header shows up in the comparison.
    rtsp_response_add_header(reply, "CSeq", cseq ? cseq : "-");
    int length = 0;
    const char *body = rtsp_request_get_data(request, &length);
    rtsp_response_finish(reply, body, length);
    if (qstrcmp(rtsp_request_get_url(request), "/close") == 0)
        rtsp_response_set_disconnect(reply, 1);
    *response = reply;
}

// Sends echo requests on the client and never reads, until the server stops
// taking them: the socket buffers are full of replies nobody reads, and the
// server is stuck in a send.
bool stopReading(RawClient &stalled)
{
    const int fd = stalled.socket();
    // The largest body the server takes, echoed in full, so that few requests are needed to fill
    // the buffers.
    const QByteArray body(RTSP_REQUEST_MAX_BODY_BYTES, 'e');
    const QByteArray request = "POST /echo RTSP/1.0\r\nCSeq: 1\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    // With a blocking socket, send() would hang the test at the very moment it waits for.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    int offset = 0;
    int idlePolls = 0;
    QElapsedTimer timer;
    timer.start();
    // The 30 seconds bound a server that keeps taking data; the loop then ends with too few idle
    // polls and the result is false.
    while (idlePolls < 5 && timer.elapsed() < 30000) {
        const ssize_t sent = ::send(fd, request.constData() + offset, size_t(request.size() - offset), MSG_NOSIGNAL);
        if (sent > 0) {
            // A send may stop in the middle of a request. The next one resumes there, and at the
            // end the offset wraps to 0, so the server sees an unbroken run of whole requests.
            // With 100 bytes, offset 90 and 10 sent, it becomes 0.
            offset = (offset + int(sent)) % request.size();
            idlePolls = 0;
            continue;
        }
        pollfd writable{fd, POLLOUT, 0};
        // Zero means that no room appeared within 100 ms. Five such polls without a successful
        // send between them, about half a second, count as stuck; a short pause of the server
        // doesn't.
        if (::poll(&writable, 1, 100) == 0)
            ++idlePolls;
    }
    // At least one handled request shows that the stall came after the server had begun to produce
    // replies.
    return idlePolls == 5 && g_handled.load() > 0;
}

} // namespace

class tst_httpd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void replies_data();
    void replies();
    void parseErrorsClose_data();
    void parseErrorsClose();
    void closingReplyIsSentWhole();
    void listenTwiceAndShutdown();
    void shutdownWhilePeerStopsReading();
    void peerThatStopsReadingIsClosedAndLogged();
    void fullConnectionTableIsLogged();
    void idleServerSleeps();

private:
    raop_logger *m_logger = nullptr;
    httpd *m_server = nullptr;
    quint16 m_port = 0;
};

void tst_httpd::initTestCase()
{
    m_logger = raop_logger_init();
    raop_logger_set_level(m_logger, 8);
    raop_logger_set_callback(m_logger, recordLog, nullptr);
    const httpd_callbacks callbacks{nullptr, openConnection, handleRequest, closeConnection, nullptr};
    // The last argument is the size of the connection table; fullConnectionTableIsLogged() passes
    // 2 to fill it.
    m_server = httpd_create(m_logger, &callbacks, 48);
    QVERIFY(m_server);
    // Port 0 going in asks for a free port, and the chosen one is written back. The result is 1 on
    // success, 0 if the server already listens and -1 if the port can't be had.
    QCOMPARE(httpd_listen(m_server, &m_port), 1);
    QVERIFY(m_port != 0);
}

void tst_httpd::cleanupTestCase()
{
    // The server goes first, because it was given the logger and may still write to it while it
    // stops.
    httpd_free(m_server);
    raop_logger_destroy(m_logger);
}

void tst_httpd::init()
{
    // QtTest calls init() before each data row too, so a count of 1 refers to the connection of
    // that row.
    g_open = 0;
    g_closed = 0;
    g_handled = 0;
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log.clear();
}

void tst_httpd::replies_data()
{
    QTest::addColumn<QList<QByteArray>>("writes");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("two requests in one write")
        << QList<QByteArray>{"OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n\r\nOPTIONS * RTSP/1.0\r\nCSeq: 2\r\n\r\n"}
        << echoText("OPTIONS", "*", "1", {}) + echoText("OPTIONS", "*", "2", {});
    // The reply still begins with RTSP/1.0, since handleRequest() sets that name whatever the
    // request used.
    QTest::newRow("HTTP protocol name")
        << QList<QByteArray>{"GET /info HTTP/1.1\r\nCSeq: 3\r\n\r\n"} << echoText("GET", "/info", "3", {});
    QTest::newRow("header names without case, first one wins")
        << QList<QByteArray>{"OPTIONS * RTSP/1.0\r\ncseq: 4\r\nCSEQ: 5\r\n\r\n"}
        << echoText("OPTIONS", "*", "4", {});
    QTest::newRow("line feeds without carriage returns")
        << QList<QByteArray>{"RECORD rtsp://1.2.3.4/1 RTSP/1.0\nCSeq: 6\n\n"}
        << echoText("RECORD", "rtsp://1.2.3.4/1", "6", {});
    QTest::newRow("request split byte by byte")
        << [] {
               // Single bytes put a break at every possible place: inside names, between CR and
               // LF, and within the body.
               QList<QByteArray> bytes;
               for (char c : QByteArray("FLUSH / RTSP/1.0\r\nCSeq: 7\r\nContent-Length: 3\r\n\r\nabc"))
                   bytes << QByteArray(1, c);
               return bytes;
           }()
        << echoText("FLUSH", "/", "7", "abc");
    // The chunks of 5 and 6 bytes join to the 11 bytes "hello world". The extension ";x=y" is
    // skipped, and the zero chunk ends the body, so that the next request starts at the right
    // byte.
    QTest::newRow("chunked body, then a second request in the same write")
        << QList<QByteArray>{"POST /fp-setup HTTP/1.1\r\nCSeq: 8\r\nTransfer-Encoding: chunked\r\n\r\n"
                             "5\r\nhello\r\n6;x=y\r\n world\r\n0\r\n\r\n"
                             "TEARDOWN * RTSP/1.0\r\nCSeq: 9\r\n\r\n"}
        << echoText("POST", "/fp-setup", "8", "hello world") + echoText("TEARDOWN", "*", "9", {});

    const QByteArray body(3000, 'b');
    QList<QByteArray> setup;
    const QByteArray whole = "SETUP rtsp://127.0.0.1/1 RTSP/1.0\r\nCSeq: 10\r\nContent-Length: 3000\r\n\r\n" + body;
    // The head of 69 bytes and the body of 3000 make five writes, the last of 269 bytes. The first
    // already holds the head and 631 bytes of the body.
    for (int i = 0; i < whole.size(); i += 700)
        setup << whole.mid(i, 700);
    QTest::newRow("SETUP split across writes, body over 1024 bytes")
        << setup << echoText("SETUP", "rtsp://127.0.0.1/1", "10", body);
}

void tst_httpd::replies()
{
    QFETCH(QList<QByteArray>, writes);
    QFETCH(QByteArray, expected);
    RawClient client;
    QVERIFY(client.connectTo(m_port));
    for (const QByteArray &bytes : writes) {
        QVERIFY(client.send(bytes));
        if (writes.size() > 1)
            QTest::qWait(1); // separate segments, so the server reads pieces
    }
    QCOMPARE(client.readAtLeast(expected.size()), expected);
    client.close();
    // The server notices the close on its own thread, so the count has to be waited for.
    QTRY_COMPARE(g_closed.load(), 1);
    // Several requests in one row must share a single connection.
    QCOMPARE(g_open.load(), 1);
}

void tst_httpd::parseErrorsClose_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QString>("logLine");
    QTest::newRow("unknown method") << QByteArray("FETCH * RTSP/1.0\r\nCSeq: 1\r\n\r\n")
                                    << "HPE_INVALID_METHOD -1";
    QTest::newRow("method in lower case") << QByteArray("options * RTSP/1.0\r\nCSeq: 1\r\n\r\n")
                                          << "HPE_INVALID_METHOD -1";
    QTest::newRow("unknown protocol") << QByteArray("OPTIONS * SIP/2.0\r\nCSeq: 1\r\n\r\n")
                                      << "HPE_INVALID_VERSION -1";
    // The line names where the last "rtsp://" of the URL starts, in any case.
    QTest::newRow("unknown protocol, rtsp URL")
        << QByteArray("OPTIONS rtsp://1.2.3.4/RTSP://x SIP/2.0\r\nCSeq: 1\r\n\r\n") << "HPE_INVALID_VERSION 15";
    // The padding alone is as long as the whole head may be, so the lines around it push the head
    // over.
    QTest::newRow("head over the limit")
        << "OPTIONS * RTSP/1.0\r\nX-Pad: " + QByteArray(RTSP_REQUEST_MAX_HEAD_BYTES, 'p') + "\r\n\r\n"
        << "HPE_HEADER_OVERFLOW -1";
    QTest::newRow("body over the limit")
        << "SETUP rtsp://h/rtsp://h/1 RTSP/1.0\r\nCSeq: 1\r\nContent-Length: "
               + QByteArray::number(RTSP_REQUEST_MAX_BODY_BYTES + 1) + "\r\n\r\nabc"
        << "HPE_BODY_TOO_LARGE 9";
    // Must be refused as a whole, not read as 12 up to the first letter.
    QTest::newRow("content length not a number")
        << QByteArray("SETUP * RTSP/1.0\r\nCSeq: 1\r\nContent-Length: 12a\r\n\r\n")
        << "HPE_INVALID_CONTENT_LENGTH -1";
    QTest::newRow("chunk size not hexadecimal")
        << QByteArray("POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n")
        << "HPE_INVALID_CHUNK_SIZE -1";
}

void tst_httpd::parseErrorsClose()
{
    QFETCH(QByteArray, request);
    QFETCH(QString, logLine);
    RawClient client;
    QVERIFY(client.connectTo(m_port));
    // The result is ignored, since the server may close the connection before all bytes are out.
    client.send(request);
    QVERIFY(client.waitClosed());
    // A parse error gets no reply at all, only the close.
    QCOMPARE(client.received(), QByteArray());
    QTRY_COMPARE(g_closed.load(), 1);
    // The log is read without waiting, so the line has to be written before the close callback
    // runs.
    QVERIFY2(logLines().contains("Raop Error in parsing: " + logLine + " (peer 127.0.0.1)"), qPrintable(logLines().join('\n')));
}

void tst_httpd::closingReplyIsSentWhole()
{
    RawClient client;
    QVERIFY(client.connectTo(m_port));
    // A reply of this size can take more than one send, and the close must wait for the last of
    // it.
    const QByteArray body(RTSP_REQUEST_MAX_BODY_BYTES, 'z');
    QVERIFY(client.send("POST /close RTSP/1.0\r\nCSeq: 1\r\nContent-Length: "
                        + QByteArray::number(body.size()) + "\r\n\r\n" + body
                        + "OPTIONS * RTSP/1.0\r\nCSeq: 2\r\n\r\n"));
    QVERIFY(client.waitClosed(10000));
    // Only the first reply: the bytes behind a closing request are dropped.
    QCOMPARE(client.received(), echoText("POST", "/close", "1", body));
}

void tst_httpd::listenTwiceAndShutdown()
{
    quint16 port = m_port;
    // A second listen changes nothing: it returns 0 and the server keeps running.
    QCOMPARE(httpd_listen(m_server, &port), 0);
    QVERIFY(httpd_is_running(m_server));

    const httpd_callbacks callbacks{nullptr, openConnection, handleRequest, closeConnection, nullptr};
    httpd *other = httpd_create(m_logger, &callbacks, 1);
    quint16 taken = m_port;
    QCOMPARE(httpd_listen(other, &taken), -1); // the port is in use

    quint16 any = 0;
    // A failed listen leaves the server usable, so the same one can try again with another port.
    QCOMPARE(httpd_listen(other, &any), 1);
    RawClient client;
    QVERIFY(client.connectTo(any));
    QVERIFY(client.send("OPTIONS * RTSP/1.0\r\nCSeq: 1\r\n\r\n"));
    // The reply proves that the server has taken the connection, so the shutdown below meets an
    // open client and not an empty table.
    QVERIFY(!client.readUntil("\r\n\r\n").isEmpty());
    QElapsedTimer timer;
    timer.start();
    httpd_shutdown(other);
    QVERIFY2(timer.elapsed() < 900, "shutdown waits for a poll time-out");
    QVERIFY(!httpd_is_running(other));
    QVERIFY(client.waitClosed());
    httpd_free(other);
}

// A peer that sends requests and never reads the replies must not keep a
// shutdown waiting for the reply the server is stuck sending.
void tst_httpd::shutdownWhilePeerStopsReading()
{
    const httpd_callbacks callbacks{nullptr, openConnection, handleRequest, closeConnection, nullptr};
    httpd *other = httpd_create(m_logger, &callbacks, 4);
    quint16 port = 0;
    QCOMPARE(httpd_listen(other, &port), 1);

    RawClient stalled;
    QVERIFY(stalled.connectTo(port));
    QVERIFY(stopReading(stalled));

    std::atomic<bool> done{false};
    // Runs on its own thread so that the test can give up on it. The macro below returns from the
    // function when it fails, and destroying a thread that is still joinable would end the
    // process, hence the guard.
    std::thread stopper([&] {
        httpd_shutdown(other);
        done = true;
    });
    // A shutdown that hangs is left behind rather than joined.
    auto leave = qScopeGuard([&] { stopper.detach(); });
    QTRY_VERIFY_WITH_TIMEOUT(done.load(), 2000);
    // Must come before the join, because detaching a joined thread throws.
    leave.dismiss();
    stopper.join();
    QTRY_COMPARE(g_closed.load(), 1);
    httpd_free(other);
}

// A peer that takes no reply for the send deadline loses its connection,
// and the log says so, naming it.
void tst_httpd::peerThatStopsReadingIsClosedAndLogged()
{
    RawClient stalled;
    QVERIFY(stalled.connectTo(m_port));
    QVERIFY(stopReading(stalled));
    // The wait is well above the 5000 ms deadline, to leave room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(
        logLines().contains("Raop Error in sending data: the peer took no reply for 5000 ms (peer 127.0.0.1)"), 20000);
    // Closed: what the buffers hold drains, then the end of the stream.
    QVERIFY(stalled.waitClosed(20000));
}

// The connection that fills the table is logged; the next sender waits.
void tst_httpd::fullConnectionTableIsLogged()
{
    const httpd_callbacks callbacks{nullptr, openConnection, handleRequest, closeConnection, nullptr};
    httpd *small = httpd_create(m_logger, &callbacks, 2);
    // Frees the server also when a check returns early. The clients are declared later and so are
    // destroyed before it.
    auto release = qScopeGuard([small] { httpd_free(small); });
    quint16 port = 0;
    QCOMPARE(httpd_listen(small, &port), 1);
    RawClient first, second;
    QVERIFY(first.connectTo(port));
    // The other loopback address lets the log line show that it names the peer that took the last
    // place, not the first one.
    QVERIFY(second.connectTo(port, QStringLiteral("127.0.0.2")));
    QTRY_COMPARE(g_open.load(), 2);
    QVERIFY2(logLines().contains("Raop all 2 connections are in use: new senders wait (peer 127.0.0.2)"),
             qPrintable(logLines().join('\n')));
}

// A listening server with nobody connected sleeps until a peer or a
// shutdown comes: no wake-up on a clock.
void tst_httpd::idleServerSleeps()
{
    QVERIFY(httpd_is_running(m_server));
    // A negative count means that no thread of that name was found yet, so the read is repeated
    // until one is.
    qint64 before = -1;
    // The thread names itself once it runs.
    QTRY_VERIFY((before = threadwakeups::voluntarySwitches(QStringLiteral("rtsp-control"))) >= 0);
    // Long enough for a clock of one second to show: it would wake the thread at least twice,
    // while the check allows a single stray wake-up.
    QTest::qWait(2500);
    const qint64 wakeups = threadwakeups::voluntarySwitches(QStringLiteral("rtsp-control")) - before;
    QVERIFY2(wakeups <= 1, qPrintable(QString::number(wakeups)));
}

QTEST_GUILESS_MAIN(tst_httpd)
#include "tst_httpd.moc"
