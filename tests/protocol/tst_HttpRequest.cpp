/*
 * Drives HttpRequest over a real loopback connection and checks what it parsed, what it left in
 * the socket and which temporary files and descriptors it holds. SocketPair supplies the
 * connection, and feed() sends a message in chunks of a chosen size, stepping the parser after
 * each one. The upload tests rely on initTestCase() having pointed TMPDIR at a private folder, and
 * compare its listing, and mostly the descriptor count too, once the parser is gone.
 */
#include "protocol/HttpRequest.h"

#include <QDir>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A connected pair on 127.0.0.1: the test writes on `peer`, the parser reads
// from `client`.
class SocketPair
{
public:
    // A constructor cannot report failure to the test, so on any failed step it returns early with
    // `peer` still null. Callers must check isReady() before using the pair.
    SocketPair()
    {
        // Port 0 lets the system pick a free port, which serverPort() then reports, so parallel
        // runs do not collide.
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            return;
        client.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
        if (!client.waitForConnected(10000) || !m_server.waitForNewConnection(10000))
            return;
        peer = m_server.nextPendingConnection();
        // Turns off the batching of small writes; without it the runs with 1-byte chunks could be
        // held up waiting for acknowledgements.
        peer->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    }
    bool isReady() const { return peer != nullptr; }

    // Writes one chunk and waits until the client has all of it buffered.
    bool send(const QByteArray &chunk)
    {
        // Counted on top of what is already buffered, because a finished parser leaves bytes in
        // the client and feed() goes on sending.
        const qint64 expected = client.bytesAvailable() + chunk.size();
        peer->write(chunk);
        peer->flush();
        // One readyRead may bring just part of a chunk, so the byte count decides when to stop,
        // not the first signal.
        while (client.bytesAvailable() < expected) {
            if (peer->bytesToWrite() > 0)
                peer->waitForBytesWritten(1000);
            else if (!client.waitForReadyRead(10000))
                return false;
        }
        return true;
    }

    QTcpSocket client;
    // Owned by m_server, as sockets from nextPendingConnection() are its children; it must not be
    // deleted here or used after the pair is gone.
    QTcpSocket *peer = nullptr;

private:
    QTcpServer m_server;
};

// Tells feed() when to stop stepping: in either of these states the parser is done and further
// bytes must stay in the socket.
bool isFinal(HttpRequest::Status status)
{
    return status == HttpRequest::complete || status == HttpRequest::aborted;
}

// Plays the callers' protocol: after each chunk, steps the parser while the
// socket holds bytes and the message is not finished.
void feed(SocketPair &pair, HttpRequest &parser, const QByteArray &message, int chunkBytes)
{
    // A chunkBytes of 0 sends the whole message at once. The lower bound of 1 keeps the step from
    // ever being zero.
    const int step = chunkBytes > 0 ? chunkBytes : qMax(1, message.size());
    for (int offset = 0; offset < message.size(); offset += step) {
        QVERIFY(pair.send(message.mid(offset, step)));
        // One call may handle just a part of what is buffered, such as a single line, hence the
        // loop. Once the status is final the remaining chunks are still sent but not parsed, so
        // tests can compare the unread bytes.
        while (pair.client.bytesAvailable() > 0 && !isFinal(parser.getStatus()))
            parser.readFromSocket(&pair.client);
    }
}

// Open descriptors of this process: a temporary file left open (even one
// that never got a name) shows here.
int openDescriptors()
{
    // Linux lists a process's descriptors in this folder. The System filter is needed to count
    // sockets, which Files alone would leave out. Tests use the difference between two calls, as
    // the absolute number depends on the environment.
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}

// Ends every line, the last one included, with CR LF. A final "" in the list therefore yields the
// empty line that closes a header block.
QByteArray crlf(const QList<QByteArray> &lines)
{
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace

// Lets the enum be stored in a QVariant, which the data table's status column and QFETCH need. It
// has to stand at global scope, before its first use.
Q_DECLARE_METATYPE(HttpRequest::Status)

class tst_HttpRequest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before the other test functions, so the folder is in place before the
    // first parser exists.
    void initTestCase()
    {
        QVERIFY(m_tempRoot.isValid());
        // Every temporary file of the parser lands here, so leaks show.
        qputenv("TMPDIR", QFile::encodeName(m_tempRoot.path()));
        // If the new value had no effect, the later checks for an empty folder would pass without
        // proving anything.
        QCOMPARE(QDir::tempPath(), m_tempRoot.path());
    }

    void messages_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<HttpRequest::Status>("status");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("unread");   // left in the socket
        QTest::addColumn<QByteArray>("warning");  // expected once, or empty

        const QByteArray invalidFirstLine = "HttpRequest: received broken HTTP request, invalid first line";

        // The three words of the first line land in method, path and version whatever the
        // protocol, so for a reply the status code 200 is found in getPath().
        QTest::newRow("RTSP reply with a body")
            << crlf({"RTSP/1.0 200 OK", "CSeq: 3", "Content-Length: 2", ""}) + "{}"
            << HttpRequest::complete << QByteArray("RTSP/1.0") << QByteArray("200") << QByteArray("OK")
            << QByteArray("{}") << QByteArray() << QByteArray();
        // Four words instead of three. Parsing stops right after the bad line, so the headers and
        // the body stay in the socket.
        QTest::newRow("multi-word reason phrase aborts")
            << crlf({"RTSP/1.0 404 Not Found", "Content-Length: 2", ""}) + "{}"
            << HttpRequest::aborted << QByteArray() << QByteArray() << QByteArray() << QByteArray()
            << crlf({"Content-Length: 2", ""}) + "{}" << invalidFirstLine;
        // Cut at each single space, this line has four words, one of them empty.
        QTest::newRow("two adjacent spaces abort")
            << crlf({"RTSP/1.0  200 OK", ""}) << HttpRequest::aborted << QByteArray() << QByteArray()
            << QByteArray() << QByteArray() << crlf({""}) << invalidFirstLine;
        QTest::newRow("empty line before the first line")
            << crlf({"", "GET /x HTTP/1.1", ""}) << HttpRequest::complete << QByteArray("GET")
            << QByteArray("/x") << QByteArray("HTTP/1.1") << QByteArray() << QByteArray() << QByteArray();
        QTest::newRow("bare line feeds")
            << QByteArray("RTSP/1.0 200 OK\nContent-Length: 3\n\nabc") << HttpRequest::complete
            << QByteArray("RTSP/1.0") << QByteArray("200") << QByteArray("OK") << QByteArray("abc")
            << QByteArray() << QByteArray();
        // Header names are matched case-sensitively. With no known length the message is complete
        // at the empty line, and "hello" is left unread.
        QTest::newRow("lower-case content-length is not recognised")
            << crlf({"RTSP/1.0 200 OK", "content-length: 5", ""}) + "hello" << HttpRequest::complete
            << QByteArray("RTSP/1.0") << QByteArray("200") << QByteArray("OK") << QByteArray()
            << QByteArray("hello") << QByteArray();
        // The space stays part of the name, so this is not the header that sets the body length;
        // headers() below reads it back under that name.
        QTest::newRow("space before the colon")
            << crlf({"RTSP/1.0 200 OK", "Content-Length : 5", ""}) + "hello" << HttpRequest::complete
            << QByteArray("RTSP/1.0") << QByteArray("200") << QByteArray("OK") << QByteArray()
            << QByteArray("hello") << QByteArray();
        // A length that does not parse counts as no body, not as an error; the negative length in
        // the next row has the same result.
        QTest::newRow("length not a number")
            << crlf({"RTSP/1.0 200 OK", "Content-Length: abc", ""}) + "xyz" << HttpRequest::complete
            << QByteArray("RTSP/1.0") << QByteArray("200") << QByteArray("OK") << QByteArray()
            << QByteArray("xyz") << QByteArray();
        QTest::newRow("negative length")
            << crlf({"RTSP/1.0 200 OK", "Content-Length: -5", ""}) + "xyz" << HttpRequest::complete
            << QByteArray("RTSP/1.0") << QByteArray("200") << QByteArray("OK") << QByteArray()
            << QByteArray("xyz") << QByteArray();
        QTest::newRow("bytes after the body stay unread")
            << crlf({"RTSP/1.0 200 OK", "Content-Length: 4", ""}) + "bodyRTSP/1.0 200 OK\r\n"
            << HttpRequest::complete << QByteArray("RTSP/1.0") << QByteArray("200") << QByteArray("OK")
            << QByteArray("body") << QByteArray("RTSP/1.0 200 OK\r\n") << QByteArray();

        // First line and headers of 15,990 bytes, then a body of 20.
        QByteArray head = crlf({"RTSP/1.0 200 OK", "Content-Length: 20"});
        // The two lines so far take 17 + 20 = 37 bytes, so the filler is 15990 - 37 - 2 - 5 =
        // 15946 bytes.
        const int filler = 15990 - head.size() - 2 /* "\r\n" */ - 5 /* "X: \r\n" */;
        head += "X: " + QByteArray(filler, 'f') + "\r\n\r\n";
        QCOMPARE(head.size(), 15990);
        // 15,990 + 20 = 16,010 bytes would pass the limit of 16,000. The parser gives up on the
        // announced length, before it takes any of the body, so all 20 bytes stay unread while the
        // first line is already available.
        QTest::newRow("expected body too large")
            << head + QByteArray(20, 'b') << HttpRequest::aborted << QByteArray("RTSP/1.0")
            << QByteArray("200") << QByteArray("OK") << QByteArray() << QByteArray(20, 'b')
            << QByteArray("HttpRequest: expected body is too large");

        // A 3,000-byte header: fed in 1-byte chunks below as well.
        QTest::newRow("3000-byte header")
            << crlf({"RTSP/1.0 200 OK", "X-Long: " + QByteArray(3000 - 10, 'h'), "Content-Length: 2", ""}) + "{}"
            << HttpRequest::complete << QByteArray("RTSP/1.0") << QByteArray("200") << QByteArray("OK")
            << QByteArray("{}") << QByteArray() << QByteArray();
    }

    // Each message, whole and in small chunks, must give the same result.
    void messages()
    {
        QFETCH(QByteArray, message);
        QFETCH(HttpRequest::Status, status);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, unread);
        QFETCH(QByteArray, warning);

        // 0 sends the message whole; 1 separates each CR from its LF; 2, 7 and 100 cut at other
        // places within lines.
        for (const int chunkBytes : {0, 1, 2, 7, 100}) {
            SocketPair pair;
            QVERIFY(pair.isReady());
            HttpRequest parser;
            // An expected message is used up when it appears and fails the test when it does not,
            // so it is registered anew for each chunk size.
            if (!warning.isEmpty())
                QTest::ignoreMessage(QtWarningMsg, warning.constData());
            feed(pair, parser, message, chunkBytes);
            const QByteArray context = "chunk size " + QByteArray::number(chunkBytes);
            QVERIFY2(parser.getStatus() == status, context);
            QVERIFY2(parser.getBody() == body, context);
            // Rows that abort on the first line expect no method, and their first-line fields are
            // not compared.
            if (status == HttpRequest::complete || !method.isEmpty()) {
                QCOMPARE(parser.getMethod(), method);
                QCOMPARE(parser.getPath(), path);
                QCOMPARE(parser.getVersion(), version);
            }
            // readAll() empties the client, so this comes last. It also covers chunks that feed()
            // sent after the parser had finished.
            QVERIFY2(pair.client.readAll() == unread, context);
        }
    }

    void headers()
    {
        SocketPair pair;
        QVERIFY(pair.isReady());
        HttpRequest parser;
        feed(pair, parser,
             crlf({"RTSP/1.0 200 OK", "X: a", "b", "Server: one", "Server: two", "Content-Length : 5", ""}), 3);
        QCOMPARE(parser.getStatus(), HttpRequest::complete);
        QCOMPARE(parser.getHeader("X"), QByteArray("a b"));
        // The line "b" has no colon and continues the header before it. The joined value is added
        // as a further entry beside the original "a", and the newest entry comes first.
        QCOMPARE(parser.getHeaders("X"), (QList<QByteArray>{"a b", "a"}));
        QCOMPARE(parser.getHeaders("Server"), (QList<QByteArray>{"two", "one"}));
        // The name keeps its trailing space. The message is complete without a body even though
        // the value is 5.
        QCOMPARE(parser.getHeader("Content-Length "), QByteArray("5"));
        QCOMPARE(parser.getHeader("server"), QByteArray());
    }

    // A peer that never ends its line is cut off at the size limit: the
    // parser takes no more than the limit and gives up.
    void oversizedLine_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("first line") << QByteArray();
        QTest::newRow("header line") << crlf({"RTSP/1.0 200 OK", "CSeq: 1"});
        // The limit is reached exactly at a line end, and no empty line can follow.
        QTest::newRow("headers fill the limit") << crlf({"RTSP/1.0 200 OK", "X: " + QByteArray(16000 - 22, 'x')});
    }
    void oversizedLine()
    {
        QFETCH(QByteArray, before);
        // The 20,000 bytes hold no line end and are by themselves more than the limit, so each row
        // must run into it.
        const QByteArray message = before + QByteArray(20000, 'z');
        for (const int chunkBytes : {0, 4096}) {
            SocketPair pair;
            QVERIFY(pair.isReady());
            HttpRequest parser;
            QTest::ignoreMessage(QtWarningMsg, "HttpRequest: received too many bytes");
            feed(pair, parser, message, chunkBytes);
            QCOMPARE(parser.getStatus(), HttpRequest::aborted);
            // For the first row 20,000 - 16,000 = 4,000 bytes remain. In the last row the headers
            // use up the whole limit, so all 20,000 filler bytes remain.
            QCOMPARE(pair.client.bytesAvailable(), qint64(message.size() - HttpRequest::kSizeLimitBytes));
        }
    }

    void parameters()
    {
        SocketPair pair;
        QVERIFY(pair.isReady());
        HttpRequest parser;
        const QByteArray body = "z=%7A&x=2";
        feed(pair, parser,
             crlf({"POST /a%20b?x=1&y=%41+b&flag&&=e HTTP/1.1",
                   "Content-Type: application/x-www-form-urlencoded",
                   "Content-Length: " + QByteArray::number(body.size()), ""}) + body, 5);
        QCOMPARE(parser.getStatus(), HttpRequest::complete);
        // The raw path keeps its escapes but, like the decoded one, has lost the query string.
        QCOMPARE(parser.getRawPath(), QByteArray("/a%20b"));
        QCOMPARE(parser.getPath(), QByteArray("/a b"));
        QCOMPARE(parser.getParameter("y"), QByteArray("A b"));
        // The query string is read before the form body and the newest value comes first, so the
        // body's 2 precedes the query's 1.
        QCOMPARE(parser.getParameters("x"), (QList<QByteArray>{"2", "1"}));
        QCOMPARE(parser.getParameter("z"), QByteArray("z"));
        QVERIFY(parser.getParameterMap().contains("flag"));
        QCOMPARE(parser.getParameter(""), QByteArray("e"));
    }

    void urlDecode_data()
    {
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QByteArray>("decoded");
        // %2B gives a literal plus while a bare + gives a space; %zz is not hexadecimal and is
        // kept as it stands.
        QTest::newRow("mixed") << QByteArray("a+b%2Bc%zz") << QByteArray("a b+c%zz");
        // %25 becomes a percent sign, and the 41 after it must not be read as part of a new
        // escape.
        QTest::newRow("no double decoding") << QByteArray("%2541") << QByteArray("%41");
        // A single hex digit at the very end is accepted as the value 4, whereas %4g, with a bad
        // second digit, is left alone.
        QTest::newRow("one digit at the end") << QByteArray("a%4") << QByteArray("a\x04");
        QTest::newRow("percent at the end") << QByteArray("a%") << QByteArray("a%");
        QTest::newRow("half escape") << QByteArray("%4g") << QByteArray("%4g");
        QTest::newRow("high byte") << QByteArray("%C3%A9") << QByteArray("\xC3\xA9");
    }
    void urlDecode()
    {
        QFETCH(QByteArray, source);
        QFETCH(QByteArray, decoded);
        QCOMPARE(HttpRequest::urlDecode(source), decoded);
    }

    void cookies()
    {
        SocketPair pair;
        QVERIFY(pair.isReady());
        HttpRequest parser;
        feed(pair, parser,
             crlf({"GET / HTTP/1.1", "Cookie: a=1; b=\"x;y\"; c", "Cookie: a=2; d=4", ""}), 0);
        QCOMPARE(parser.getStatus(), HttpRequest::complete);
        // Note the contrast with getHeader(), which returned the newest "X" value in headers().
        QCOMPARE(parser.getCookie("a"), QByteArray("1")); // the oldest line wins
        QCOMPARE(parser.getCookie("b"), QByteArray("x;y"));
        QVERIFY(parser.getCookieMap().contains("c"));
        QCOMPARE(parser.getCookie("c"), QByteArray());
        // The newer Cookie line still contributes names that the older one lacks.
        QCOMPARE(parser.getCookie("d"), QByteArray("4"));
        // Cookie lines are moved to the cookie map and cannot be read back as headers.
        QVERIFY(!parser.getHeaderMap().contains("Cookie"));
    }

    void multipart()
    {
        // Covers a text field, two files under one name, an empty file and a part that is not
        // form-data. The line break before a boundary belongs to the boundary, so the text field
        // is "hi" without CR LF.
        const QByteArray body =
            crlf({"--xyz", "Content-Disposition: form-data; name=\"t\"", "", "hi",
                  "--xyz", "Content-Disposition: form-data; name=\"f\"; filename=\"a.txt\"",
                  "Content-Type: text/plain", "", "line one", "line two",
                  "--xyz", "Content-Disposition: form-data; name=\"f\"; filename=\"b.txt\"", "", "second",
                  "--xyz", "Content-Disposition: form-data; name=\"empty\"; filename=\"e.bin\"", "",
                  "--xyz", "Content-Disposition: attachment; name=\"skip\"", "", "dropped",
                  "--xyz--"});
        // Taken before the pair exists and compared after the inner block, so the sockets as well
        // as the parser's files must be closed by then.
        const int descriptors = openDescriptors();
        {
            SocketPair pair;
            QVERIFY(pair.isReady());
            HttpRequest parser;
            // Chunks of 11 bytes cut through boundary lines and part headers.
            feed(pair, parser,
                 crlf({"POST /up HTTP/1.1", "Content-Type: multipart/form-data; boundary=\"xyz\"",
                       "Content-Length: " + QByteArray::number(body.size()), ""}) + body, 11);
            QCOMPARE(parser.getStatus(), HttpRequest::complete);
            QCOMPARE(parser.getParameter("t"), QByteArray("hi"));
            // Both file names are kept as parameter values, although getUploadedFile("f") returns
            // just the later file.
            QCOMPARE(parser.getParameters("f"), (QList<QByteArray>{"b.txt", "a.txt"}));
            QVERIFY(parser.getBody().isEmpty());
            QTemporaryFile *file = parser.getUploadedFile("f");
            QVERIFY(file);
            // Reads the whole file without a seek, so the parser must hand it over positioned at
            // the start.
            QCOMPARE(file->readAll(), QByteArray("second"));
            QTemporaryFile *empty = parser.getUploadedFile("empty");
            QVERIFY(empty);
            QCOMPARE(empty->size(), qint64(0));
            QVERIFY(!parser.getParameterMap().contains("skip"));
            // A caller that takes the files by name makes them show on disk.
            QVERIFY(QFileInfo(file->fileName()).dir() == QDir(m_tempRoot.path()));
            QVERIFY(QFile::exists(empty->fileName()));
            // Must follow the two fileName() calls above, which make the uploads visible. The
            // replaced a.txt and the spool file must not be listed.
            QCOMPARE(QDir(m_tempRoot.path()).entryList(QDir::Files).size(), 2);
        }
        // The replaced upload, the spool file and the rest went with the parser.
        QCOMPARE(QDir(m_tempRoot.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(openDescriptors(), descriptors);
    }

    // The temporary folder is looked up when a multipart body begins, not
    // for every parser (a reply on every exchange makes one): a parser made
    // while the folder pointed elsewhere spools into the folder of the
    // moment, and a body of several spool chunks arrives whole.
    void spoolFolderLookedUpWhenTheBodyBegins()
    {
        QByteArray content;
        // Each line has its own number, so a lost, repeated or swapped chunk changes the content.
        // The lines end in a bare line feed, and the last one must survive next to the CR LF that
        // belongs to the boundary.
        for (int i = 0; content.size() < 3 * HttpRequest::kSpoolChunkBytes; ++i)
            content += "line " + QByteArray::number(i) + ' ' + QByteArray(90, char('a' + i % 26)) + '\n';
        const QByteArray body =
            crlf({"--b", "Content-Disposition: form-data; name=\"f\"; filename=\"big.txt\"", "", content, "--b--"});
        // No folder can be made there, whoever runs the test.
        const QByteArray elsewhere = "/dev/null";
        {
            SocketPair pair;
            QVERIFY(pair.isReady());
            // The order matters: the parser is built while TMPDIR is unusable, and the good folder
            // is restored before any byte is fed. A parser that chose its folder on construction
            // could not create its spool file.
            qputenv("TMPDIR", elsewhere);
            HttpRequest parser;
            qputenv("TMPDIR", QFile::encodeName(m_tempRoot.path()));
            feed(pair, parser,
                 crlf({"POST /up HTTP/1.1", "Content-Type: multipart/form-data; boundary=b",
                       "Content-Length: " + QByteArray::number(body.size()), ""}) + body, 50000);
            QCOMPARE(parser.getStatus(), HttpRequest::complete);
            QTemporaryFile *file = parser.getUploadedFile("f");
            QVERIFY(file);
            QCOMPARE(file->readAll(), content);
        }
        QCOMPARE(QDir(m_tempRoot.path()).entryList(QDir::Files), QStringList());
    }

    void multipartCutShort()
    {
        // The body ends inside a file part: the part's file must not stay behind.
        const QByteArray body =
            crlf({"--b", "Content-Disposition: form-data; name=\"f\"; filename=\"a\"", "", "data"});
        const int descriptors = openDescriptors();
        {
            SocketPair pair;
            QVERIFY(pair.isReady());
            HttpRequest parser;
            feed(pair, parser,
                 crlf({"POST / HTTP/1.1", "Content-Type: multipart/form-data; boundary=b",
                       "Content-Length: " + QByteArray::number(body.size()), ""}) + body, 0);
            // The announced number of bytes has arrived, so the message counts as complete, but
            // the part without a closing boundary yields no upload.
            QCOMPARE(parser.getStatus(), HttpRequest::complete);
            QVERIFY(!parser.getUploadedFile("f"));
        }
        QCOMPARE(QDir(m_tempRoot.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(openDescriptors(), descriptors);
    }

    // Thousands of small file parts: only so many parts are read and only so
    // many files (each an open descriptor) are kept.
    void multipartManyParts()
    {
        QList<QByteArray> lines;
        // Must exceed both the file limit and the part limit, or the two warnings expected below
        // would not appear.
        const int partCount = 3000;
        for (int i = 0; i < partCount; ++i) {
            lines << "--b" << "Content-Disposition: form-data; name=\"f" + QByteArray::number(i) + "\"; filename=\"x\""
                  << "" << "d";
        }
        lines << "--b--";
        const QByteArray body = crlf(lines);
        // The parts add up to about 209,000 bytes. Above the multipart limit the request would be
        // aborted before any part was read.
        QVERIFY(body.size() < HttpRequest::kMultipartLimitBytes);
        const int descriptors = openDescriptors();
        {
            SocketPair pair;
            QVERIFY(pair.isReady());
            HttpRequest parser;
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("HttpRequest: more than %1 uploaded files, the rest is dropped")
                                                              .arg(HttpRequest::kMaxUploadedFiles)));
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("HttpRequest: more than %1 multipart parts, the rest is dropped")
                                                              .arg(HttpRequest::kMaxMultipartParts)));
            feed(pair, parser,
                 crlf({"POST / HTTP/1.1", "Content-Type: multipart/form-data; boundary=b",
                       "Content-Length: " + QByteArray::number(body.size()), ""}) + body, 0);
            QCOMPARE(parser.getStatus(), HttpRequest::complete);
            // The pair's sockets, the spool file and the kept uploads.
            const int held = openDescriptors() - descriptors;
            // The pair has three sockets (server, client and peer) and the spool file makes four;
            // the fifth is slack.
            QVERIFY2(held <= HttpRequest::kMaxUploadedFiles + 5, qPrintable(QString::number(held)));
            // Files are kept in order of arrival: numbering starts at 0, so kMaxUploadedFiles - 1
            // is the last one kept and kMaxUploadedFiles, checked below, the first one dropped.
            QVERIFY(parser.getUploadedFile("f" + QByteArray::number(HttpRequest::kMaxUploadedFiles - 1)));
            QTemporaryFile *first = parser.getUploadedFile("f0");
            QVERIFY(first);
            QCOMPARE(first->readAll(), QByteArray("d"));
            QVERIFY(!parser.getUploadedFile("f" + QByteArray::number(HttpRequest::kMaxUploadedFiles)));
        }
        QCOMPARE(QDir(m_tempRoot.path()).entryList(QDir::Files), QStringList());
        QCOMPARE(openDescriptors(), descriptors);
    }

    void multipartLimits()
    {
        SocketPair pair;
        QVERIFY(pair.isReady());
        HttpRequest parser;
        QTest::ignoreMessage(QtWarningMsg, "HttpRequest: expected multipart body is too large");
        // No body is sent at all: an announced length one byte over the limit is enough to abort.
        feed(pair, parser,
             crlf({"POST / HTTP/1.1", "Content-Type: multipart/form-data; boundary=b",
                   "Content-Length: " + QByteArray::number(HttpRequest::kMultipartLimitBytes + 1), ""}), 0);
        QCOMPARE(parser.getStatus(), HttpRequest::aborted);
    }

    void nothingToRead()
    {
        SocketPair pair;
        QVERIFY(pair.isReady());
        HttpRequest parser;
        // With an empty socket or a null one the call must return and leave the parser waiting for
        // its first line.
        parser.readFromSocket(&pair.client);
        parser.readFromSocket(nullptr);
        QCOMPARE(parser.getStatus(), HttpRequest::waitRequestLine);
        QCOMPARE(QByteArray(httpParserVersion()), QByteArray("1.6.1"));
    }

private:
    // Shared by all test functions, so each must leave it empty for the next. It is created
    // together with the test object, before TMPDIR is changed, and removes itself at the end.
    QTemporaryDir m_tempRoot;
};

// Supplies a main() with an application object that needs no display. The moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(tst_HttpRequest)
#include "tst_HttpRequest.moc"
