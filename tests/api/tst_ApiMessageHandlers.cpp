#include "api/ApiCommandTarget.h"
#include "api/ApiCommands.h"
#include "api/ApiMessageHandler.h"
#include "api/ApiMessageHandlers.h"
#include "api/ZelmorTCPServer.h"
#include "api/tcpconnectionhandlerpool.h"
#include "tests/support/CapturedLog.h"

#include <QDir>
#include <QJsonObject>
#include <QTcpSocket>
#include <QtTest>

#include <atomic>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The API's framing and dispatch: messages cut at line ends (a line split
// over two reads is handled once, a whole object without a line end at
// once), the commands of one message in list order with the whole message
// as parameters, one handler per connection, every reply line to every
// client, and no password in the log.
namespace {

struct Command
{
    QString name;
    QVariantMap parameters;
};

// Answers every command with {"reply<name>": "N", "id": <the message's id>}.
class RecordingTarget : public ApiCommandTarget
{
public:
    void runCommand(const QString &name, const QVariantMap &parameters) override
    {
        commands.append({name, parameters});
        QJsonObject reply{{QStringLiteral("reply") + name, QStringLiteral("N")}};
        if (parameters.contains(QStringLiteral("id")))
            reply.insert(QStringLiteral("id"), parameters.value(QStringLiteral("id")).toInt());
        emit sendMsg(api::replyLine(reply));
    }
    QStringList names() const
    {
        QStringList list;
        for (const Command &c : commands)
            list << c.name;
        return list;
    }
    QList<Command> commands;
};

enum ClientEnd { StayOpen, Close, Abort };

std::unique_ptr<QTcpSocket> connectedClient(quint16 port)
{
    auto client = std::make_unique<QTcpSocket>();
    client->connectToHost(QHostAddress::LocalHost, port);
    if (!client->waitForConnected(5000))
        return nullptr;
    return client;
}

int openDescriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::System).size();
}

} // namespace

Q_DECLARE_METATYPE(ClientEnd)

class tst_ApiMessageHandlers : public QObject
{
    Q_OBJECT
private slots:
    void replyLineBytes()
    {
        const QJsonObject reply{{QStringLiteral("replyGetClientName"), QStringLiteral("N")},
                                {QStringLiteral("name"), QStringLiteral("PC 1")},
                                {QStringLiteral("result"), 1}};
        QCOMPARE(api::replyLine(reply),
                 QByteArray("{    \"name\": \"PC 1\",    \"replyGetClientName\": \"N\",    \"result\": 1}\n"));
    }

    // Chunks as the transport hands them to one connection's handler ->
    // the commands that run.
    void framing_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("commands");
        const QByteArray get = "{\"getClientName\":\"N\"}";
        QTest::newRow("one line") << QList<QByteArray>{get + "\n"} << QStringList{"getClientName"};
        QTest::newRow("split over two reads")
            << QList<QByteArray>{"{\"getClient", "Name\":\"N\"}\n"} << QStringList{"getClientName"};
        QTest::newRow("no line end") << QList<QByteArray>{get} << QStringList{"getClientName"};
        QTest::newRow("no line end, then the line end")
            << QList<QByteArray>{get, "\n"} << QStringList{"getClientName"};
        QTest::newRow("no line end, braces and escapes inside a text")
            << QList<QByteArray>{"{\"setClientName\":\"a}\\\"}", "b\"}"} << QStringList{"setClientName"};
        QTest::newRow("no line end, text after the object spoils it")
            << QList<QByteArray>{get + " x", "\n" + get} << QStringList{"getClientName"};
        QTest::newRow("two lines, an empty one between")
            << QList<QByteArray>{get + "\n\n{\"getShareScreenState\":0}\n"}
            << QStringList{"getClientName", "getShareScreenState"};
        QTest::newRow("bad line, then a good one")
            << QList<QByteArray>{"not json\n[1,2]\n" + get + "\n"} << QStringList{"getClientName"};
        QTest::newRow("null value is no command")
            << QList<QByteArray>{"{\"getClientName\":null,\"stopTVMirror\":false,\"getExtraInfo\":\"\"}\n"}
            << QStringList{"stopTVMirror", "getExtraInfo"};
        QTest::newRow("list order, not key order")
            << QList<QByteArray>{"{\"stopShareScreen\":\"N\",\"unknown\":\"N\",\"startShareScreen\":\"N\"}\n"}
            << QStringList{"startShareScreen", "stopShareScreen"};
        QTest::newRow("bytes after a NUL dropped")
            << QList<QByteArray>{get + "\n" + QByteArray(1, '\0') + "{\"stopRunning\":\"N\"}\n"}
            << QStringList{"getClientName"};
        QTest::newRow("overlong line dropped, next one handled")
            << QList<QByteArray>{"{\"x\":\"" + QByteArray(ApiMessageHandler::kMaxPendingBytes, 'a'),
                                 "\"}\n" + get + "\n"}
            << QStringList{"getClientName"};
        // The rest of a dropped line is dropped with it, up to its line end:
        // the tail of a long message must not run as a message of its own.
        QTest::newRow("overlong line's tail is no message")
            << QList<QByteArray>{"{\"x\":[" + QByteArray(ApiMessageHandler::kMaxPendingBytes, '1'),
                                 "{\"stopRunning\":\"N\"}", "]}\n" + get + "\n"}
            << QStringList{"getClientName"};
        // The cap holds per line, however the line arrives: whole in one
        // read, or completed by the read that brings its line end.
        const QByteArray big = "{\"getShareScreenState\":\"N\",\"x\":\""
                               + QByteArray(ApiMessageHandler::kMaxPendingBytes * 3 / 2, 'a') + "\"}";
        QTest::newRow("overlong line in one read")
            << QList<QByteArray>{big + "\n" + get + "\n"} << QStringList{"getClientName"};
        QTest::newRow("overlong line completed by its line end's read")
            << QList<QByteArray>{big.left(900 * 1024), big.mid(900 * 1024) + "\n" + get + "\n"}
            << QStringList{"getClientName"};
        QTest::newRow("overlong object without a line end in one read")
            << QList<QByteArray>{big, "\n" + get + "\n"} << QStringList{"getClientName"};
        QTest::newRow("line of the largest size runs")
            << QList<QByteArray>{"{\"getShareScreenState\":\"N\",\"x\":\""
                                 + QByteArray(ApiMessageHandler::kMaxPendingBytes - 34, 'a') + "\"}\n"}
            << QStringList{"getShareScreenState"};
        // A repeated key is refused before Qt's parser sees it: that parser
        // keeps the dropped values, so a flood of such lines grew the client.
        QTest::newRow("repeated key")
            << QList<QByteArray>{"{\"a\":[],\"a\":[],\"stopRunning\":\"N\"}\n" + get + "\n"}
            << QStringList{"getClientName"};
        QTest::newRow("repeated key without a line end")
            << QList<QByteArray>{"{\"stopRunning\":{},\"stopRunning\":{}}", "\n" + get + "\n"}
            << QStringList{"getClientName"};
        QTest::newRow("64 MiB without a line end, then a line")
            << (QList<QByteArray>() << QVector<QByteArray>(64, QByteArray(1024 * 1024, 'x')).toList()
                                    << "\n" + get + "\n")
            << QStringList{"getClientName"};
        QList<QByteArray> bytewise;
        for (char c : QByteArray("{\"getClientName\":\"N\"}\n\n{\"stopTVMirror\":1}\r\n"))
            bytewise << QByteArray(1, c);
        QTest::newRow("every byte its own read") << bytewise << QStringList{"getClientName", "stopTVMirror"};
        QTest::newRow("JSON that is no object")
            << QList<QByteArray>{"42\n\"getClientName\"\ntrue\nnull\n[{\"getClientName\":\"N\"}]\n" + get + "\n"}
            << QStringList{"getClientName"};
        QTest::newRow("invalid UTF-8 is no JSON")
            << QList<QByteArray>{"{\"getClientName\":\"\xff\xc3\"}\n\xc0\xaf\n{\"stopTVMirror\":1}\n"}
            << QStringList{"stopTVMirror"};
        QTest::newRow("nested values and huge numbers are values")
            << QList<QByteArray>{"{\"getClientName\":{\"a\":[1,{\"b\":null}]},\"stopTVMirror\":-1e300}\n"}
            << QStringList{"stopTVMirror", "getClientName"};
    }
    void framing()
    {
        QFETCH(QList<QByteArray>, chunks);
        QFETCH(QStringList, commands);
        RecordingTarget target;
        QTcpSocket unused;
        ApiMessageHandler handler(&unused, QStringLiteral("127.0.0.1"), &target);
        for (const QByteArray &chunk : chunks) {
            handler.dealMessage(&unused, chunk);
            QVERIFY(handler.pendingBytes() <= ApiMessageHandler::kMaxPendingBytes);
        }
        QCoreApplication::processEvents();
        QCOMPARE(target.names(), commands);
    }

    // Lines of only blanks (a CRLF client's empty lines) are no messages:
    // nothing runs and nothing is logged as broken.
    void blankLinesAreNoMessages()
    {
        CapturedLog log;
        RecordingTarget target;
        QTcpSocket unused;
        ApiMessageHandler handler(&unused, QStringLiteral("127.0.0.1"), &target);
        handler.dealMessage(&unused, "\r\n \t\r\n{\"getClientName\":\"N\"}\r\n\r\n");
        QCoreApplication::processEvents();
        QCOMPARE(target.names(), QStringList{"getClientName"});
        QCOMPARE(log.count(QStringLiteral("JsonParseError")), 0);
    }

    // A long message without a line end that comes a byte at a time is
    // followed as it grows, not searched and parsed again at every byte.
    void longMessageInOneBytePieces()
    {
        RecordingTarget target;
        QTcpSocket unused;
        ApiMessageHandler handler(&unused, QStringLiteral("127.0.0.1"), &target);
        const QByteArray message = "{\"getClientName\":\"N\",\"x\":\"" + QByteArray(300 * 1024, '}') + "\"}";
        for (char c : message)
            handler.dealMessage(&unused, QByteArray(1, c));
        QCoreApplication::processEvents();
        QCOMPARE(target.names(), QStringList{"getClientName"});
    }

    // Every command of a message gets the whole message.
    void wholeMessageAsParameters()
    {
        RecordingTarget target;
        QTcpSocket unused;
        ApiMessageHandler handler(&unused, QStringLiteral("127.0.0.1"), &target);
        handler.dealMessage(&unused, "{\"startShareScreen\":\"N\",\"stopShareScreen\":\"N\",\"IP\":\"10.0.0.9\"}\n");
        QTRY_COMPARE(target.commands.size(), 2);
        for (const Command &c : qAsConst(target.commands)) {
            QCOMPARE(c.parameters.value(QStringLiteral("IP")).toString(), QStringLiteral("10.0.0.9"));
            QCOMPARE(c.parameters.size(), 3);
        }
    }

    // Two clients: each has its own handler; both receive their own and the
    // other's replies; one leaving does not take the other's handler.
    void everyClientGetsEveryReply()
    {
        RecordingTarget target;
        ApiMessageHandlers handlers(&target);
        ZelmorTCPServer server(&handlers);
        QVERIFY(server.startListen(0));
        auto first = connectedClient(server.serverPort());
        auto second = connectedClient(server.serverPort());
        QVERIFY(first && second);
        QTRY_COMPARE(handlers.handlerCount(), 2);

        first->write("{\"getClientName\":\"N\",\"id\":1}\n");
        QTRY_COMPARE(target.commands.size(), 1);
        second->write("{\"getClientName\":\"N\",\"id\":2}\n");
        QTRY_COMPARE(target.commands.size(), 2);
        const QByteArray replies = "{    \"id\": 1,    \"replygetClientName\": \"N\"}\n"
                                   "{    \"id\": 2,    \"replygetClientName\": \"N\"}\n";
        QByteArray atFirst;
        QByteArray atSecond;
        QTRY_VERIFY((atFirst += first->readAll()).size() >= replies.size());
        QTRY_VERIFY((atSecond += second->readAll()).size() >= replies.size());
        QCOMPARE(atFirst, replies);
        QCOMPARE(atSecond, replies);

        first->disconnectFromHost();
        QTRY_COMPARE(handlers.handlerCount(), 1);
        second->write("{\"getClientName\":\"N\",\"id\":3}");
        QTRY_VERIFY((atSecond += second->readAll()).endsWith("{    \"id\": 3,    \"replygetClientName\": \"N\"}\n"));
        server.close();
    }

    // What a broken or hostile local program may send, against the real
    // server and dispatcher: the client neither crashes nor hangs, logs no
    // secret, runs the commands it should (-1: any number), and the next
    // client is served as usual.
    void hostileClientLeavesTheServerServing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("pieceBytes"); // 0: one write
        QTest::addColumn<ClientEnd>("end");
        QTest::addColumn<int>("commands");
        QTest::addColumn<int>("droppedLines"); // "without a line end" log lines; -1: not counted
        QByteArray binary(64 * 1024, '\0');
        for (int i = 0; i < binary.size(); ++i)
            binary[i] = char((i * 131 + 7) & 0xff);
        const QByteArray password = "{\"checkPassword\":\"N\",\"password\":\"Sekr3t";
        QByteArray manyCommands;
        for (int i = 0; i < 500; ++i)
            manyCommands += "{\"getShareScreenState\":\"N\"}\n";
        const QByteArray two = "{\"getClientName\":\"N\"}\n{\"getShareScreenState\":\"N\"}";
        QTest::newRow("binary garbage") << binary << 0 << StayOpen << -1 << -1;
        QTest::newRow("only NUL bytes") << QByteArray(4096, '\0') << 0 << StayOpen << 0 << 0;
        QTest::newRow("invalid UTF-8") << QByteArray("{\"getClientName\":\"\xff\xfe\xc3\"}\n\xc0\xaf\n") << 0
                                       << StayOpen << 0 << 0;
        QTest::newRow("JSON of other types, unknown commands")
            << QByteArray("42\n\"getClientName\"\n[{\"getClientName\":1}]\n{\"noSuchCommand\":\"N\"}\n"
                          "{\"getClientName\":{\"a\":[1,{\"b\":-1e300}]}}\n")
            << 0 << StayOpen << 1 << 0;
        QTest::newRow("deep array nesting") << QByteArray(200000, '[') + "\n" << 0 << StayOpen << 0 << -1;
        QTest::newRow("deep object nesting") << QByteArray("{\"a\":").repeated(100000) + "1}\n" << 0 << StayOpen << 0
                                             << -1;
        QTest::newRow("64 MiB without a line end")
            << QByteArray(64 * 1024 * 1024, 'x') << 0 << StayOpen << 0 << 1;
        QTest::newRow("64 MiB line, then a line")
            << QByteArray(64 * 1024 * 1024, 'x') + "\n{\"getClientName\":\"N\"}\n" << 0 << StayOpen << 1 << 1;
        QTest::newRow("huge line ending like an object")
            << "{\"a\":\"" + QByteArray(2 * 1024 * 1024, '}') << 0 << StayOpen << 0 << 1;
        QTest::newRow("huge broken line with a password")
            << password + QByteArray(512 * 1024, '\\') + "\n" << 0 << StayOpen << 0 << 0;
        QTest::newRow("one byte per write") << two << 1 << StayOpen << 2 << 0;
        QTest::newRow("three bytes per write, CRLF and empty lines")
            << "\r\n\n" + two + "\r\n\n" << 3 << StayOpen << 2 << 0;
        QTest::newRow("no line end, then closed") << two << 0 << Close << 2 << 0;
        QTest::newRow("half a line, then closed") << QByteArray("{\"getClientName\":") << 0 << Close << 0 << 0;
        QTest::newRow("many lines, client gone before the replies") << manyCommands << 0 << Abort << -1 << 0;
        QTest::newRow("connects and sends nothing") << QByteArray() << 0 << StayOpen << 0 << 0;
    }
    void hostileClientLeavesTheServerServing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, pieceBytes);
        QFETCH(ClientEnd, end);
        QFETCH(int, commands);
        QFETCH(int, droppedLines);
        CapturedLog log;
        RecordingTarget target;
        ApiMessageHandlers handlers(&target);
        ZelmorTCPServer server(&handlers);
        QVERIFY(server.startListen(0));

        auto hostile = connectedClient(server.serverPort());
        QVERIFY(hostile);
        hostile->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // Accepted (on this thread) before the writes below block it.
        QTRY_COMPARE(handlers.handlerCount(), 1);
        const int piece = pieceBytes > 0 ? pieceBytes : qMax(1, bytes.size());
        for (int at = 0; at < bytes.size(); at += piece) {
            hostile->write(bytes.mid(at, piece));
            while (hostile->bytesToWrite() > 0) {
                QVERIFY(hostile->waitForBytesWritten(10000));
            }
            if (pieceBytes > 0)
                QCoreApplication::processEvents();
        }
        if (end == Close)
            hostile->disconnectFromHost();
        else if (end == Abort)
            hostile->abort();

        auto good = connectedClient(server.serverPort());
        QVERIFY(good);
        good->write("{\"getClientName\":\"N\",\"id\":7}\n");
        QByteArray received;
        QTRY_VERIFY_WITH_TIMEOUT((received += good->readAll()).contains("\"id\": 7,"), 20000);
        if (commands >= 0)
            QTRY_COMPARE(target.commands.size(), commands + 1);
        if (droppedLines >= 0)
            QTRY_COMPARE(log.count(QStringLiteral("without a line end")), droppedLines);
        QVERIFY2(!log.lines().join(QLatin1Char('\n')).contains(QStringLiteral("Sekr3t")), "a password was logged");
        hostile.reset();
        server.close();
    }

    // Many clients at once, connecting while others go without a word,
    // some in the middle of a message: the pool stays bounded, the next
    // client is served, and once closed the server holds no descriptor.
    void manyClientsAtOnce()
    {
        const int descriptorsBefore = openDescriptors();
        RecordingTarget target;
        ApiMessageHandlers handlers(&target);
        ZelmorTCPServer server(&handlers);
        QVERIFY(server.startListen(0));
        for (int round = 0; round < 3; ++round) {
            std::vector<std::unique_ptr<QTcpSocket>> clients;
            for (int i = 0; i < 40; ++i) {
                clients.push_back(std::make_unique<QTcpSocket>());
                clients.back()->connectToHost(QHostAddress::LocalHost, server.serverPort());
            }
            for (size_t i = 0; i < clients.size(); ++i) {
                if (!clients[i]->waitForConnected(5000))
                    continue;
                if (i % 3 == 0)
                    clients[i]->write("{\"getClientName\":");
                else if (i % 3 == 1)
                    clients[i]->write(QByteArray(100 * 1024, 'y'));
            }
            QCoreApplication::processEvents();
            clients.clear(); // every one aborted at once
        }
        auto good = connectedClient(server.serverPort());
        QVERIFY(good);
        good->write("{\"getClientName\":\"N\",\"id\":9}\n");
        QByteArray received;
        QTRY_VERIFY_WITH_TIMEOUT((received += good->readAll()).contains("\"id\": 9,"), 20000);
        // Each accept retires at most one handler per address, and handlers
        // accepted in a burst count under no address until they adopt their
        // connection: the pool may run a little over its cap, but it must
        // not grow with the number of clients.
        QVERIFY(server.pool()->handlerCount() <= 2 * tcpconnectionhandlerpool::kMaxHandlersPerAddress);
        QTRY_COMPARE(handlers.handlerCount(), 1);
        good.reset();
        server.close();
        QCOMPARE(handlers.handlerCount(), 0);
        QCOMPARE(openDescriptors(), descriptorsBefore);
    }

    // Clients that connect and go at once, many in a row, some before the
    // server has adopted their connection: the server keeps its cap, serves
    // the next client and, once closed, holds no descriptor.
    void quickConnectsAndDisconnects()
    {
        const int descriptorsBefore = openDescriptors();
        RecordingTarget target;
        ApiMessageHandlers handlers(&target);
        ZelmorTCPServer server(&handlers);
        QVERIFY(server.startListen(0));
        for (int i = 0; i < 200; ++i) {
            QTcpSocket client;
            client.connectToHost(QHostAddress::LocalHost, server.serverPort());
            if (i % 2 == 0 && client.waitForConnected(5000))
                client.write("{\"getClientName\":\"N\"}");
            client.abort();
            if (i % 20 == 0)
                QCoreApplication::processEvents();
        }
        auto good = connectedClient(server.serverPort());
        QVERIFY(good);
        good->write("{\"getClientName\":\"N\",\"id\":9}\n");
        QByteArray received;
        QTRY_VERIFY_WITH_TIMEOUT((received += good->readAll()).contains("\"id\": 9,"), 20000);
        QTRY_COMPARE(handlers.handlerCount(), 1);
        good.reset();
        server.close();
        QCOMPARE(handlers.handlerCount(), 0);
        QCOMPARE(openDescriptors(), descriptorsBefore);
    }

    // A client that sends commands faster than they run: what waits to run
    // must not pile up without end. The server drops that client with a
    // logged error; what it had queued still runs; others are served.
    void commandFloodIsBounded()
    {
        CapturedLog log(QsLogging::ErrorLevel);
        RecordingTarget target;
        // The target's thread starts only once the flood is over: until
        // then every command waits.
        QThread targetThread;
        target.moveToThread(&targetThread);
        ApiMessageHandlers handlers(&target);
        ZelmorTCPServer server(&handlers);
        QVERIFY(server.startListen(0));
        auto flood = connectedClient(server.serverPort());
        QVERIFY(flood);
        QTRY_COMPARE(handlers.handlerCount(), 1);

        const int lines = 200000;
        flood->write(QByteArray("{\"getClientName\":\"N\"}\n").repeated(lines));
        QTRY_COMPARE(log.count(QStringLiteral("commands waiting to run")), 1);
        QTRY_COMPARE(flood->state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(handlers.handlerCount(), 0);

        std::atomic<int> ran{-1};
        QMetaObject::invokeMethod(&target, [&] { ran = target.commands.size(); }, Qt::QueuedConnection);
        targetThread.start();
        QTRY_VERIFY(ran.load() >= 0);
        QVERIFY2(ran > 0 && ran <= ApiMessageHandler::kMaxQueuedCommandBytes / ApiMessageHandler::kQueuedCommandMinBytes,
                 qPrintable(QString::number(ran)));

        auto good = connectedClient(server.serverPort());
        QVERIFY(good);
        good->write("{\"getClientName\":\"N\",\"id\":5}\n");
        QByteArray received;
        QTRY_VERIFY_WITH_TIMEOUT((received += good->readAll()).contains("\"id\": 5,"), 20000);
        server.close();
        targetThread.quit();
        targetThread.wait();
    }

    // A client that never reads what it is sent (every client gets every
    // reply line): its unsent replies must not pile up without end. The
    // server drops it with a logged error and serves the others.
    void clientThatNeverReadsIsDropped()
    {
        CapturedLog log(QsLogging::ErrorLevel);
        RecordingTarget target;
        ApiMessageHandlers handlers(&target);
        ZelmorTCPServer server(&handlers);
        QVERIFY(server.startListen(0));

        // A plain descriptor with a small receive buffer, never read.
        const int deaf = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(deaf >= 0);
        const int small = 4096;
        ::setsockopt(deaf, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(server.serverPort());
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QCOMPARE(::connect(deaf, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QTRY_COMPARE(handlers.handlerCount(), 1);

        const QByteArray line = "{\"x\":\"" + QByteArray(256 * 1024, 'r') + "\"}\n";
        // Far more than the cap and whatever the kernel buffers hold.
        const int lines = 16 * ApiMessageHandler::kMaxUnsentReplyBytes / line.size();
        for (int i = 0; i < lines; ++i)
            emit target.sendMsg(line);
        QTRY_COMPARE(handlers.handlerCount(), 0);
        QTRY_COMPARE(log.count(QStringLiteral("unread")), 1);

        auto good = connectedClient(server.serverPort());
        QVERIFY(good);
        good->write("{\"getClientName\":\"N\",\"id\":4}\n");
        QByteArray received;
        QTRY_VERIFY_WITH_TIMEOUT((received += good->readAll()).contains("\"id\": 4,"), 20000);
        ::close(deaf);
        server.close();
    }

    // A broken line is logged with the values of "password" and "pincode"
    // masked, whatever escapes spell their keys and whatever the value holds.
    void maskSecrets_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("kept"); // text that stays in the logged line
        QTest::newRow("plain") << "{\"IP\":\"10.0.0.9\",\"password\":\"Sekr3t\"," << "10.0.0.9";
        QTest::newRow("escaped letter") << "{\"pass\\u0077ord\":\"Sekr3t\"," << "pass";
        QTest::newRow("escaped first letter, capitals") << "{\"\\u0050ASSWORD\" : \"Sekr3t\"" << "ASSWORD";
        QTest::newRow("every letter escaped")
            << "{\"\\u0070\\u0061\\u0073\\u0073\\u0077\\u006F\\u0072\\u0064\":\"Sekr3t\",}" << "{";
        QTest::newRow("code, escaped, a number") << "{\"pin\\u0063ode\":Sekr3t,\"IP\":\"x\"" << "IP";
        QTest::newRow("short escape inside the key") << "{\"pass\\/word\":1,\"pass\\u0077ord\":\"Sekr3t\"" << "pass\\/word";
        QTest::newRow("escaped quote in the value") << "{\"password\":\"a\\\"Sekr3t\\\"b\"," << "{";
        QTest::newRow("cut off") << "{\"connectDevice\":\"N\",\"pinc\\u006fde\":\"Sekr3t" << "connectDevice";
        QTest::newRow("key after a stray quote") << "{\"a\":\"b,\"pass\\u0077ord\":\"Sekr3t\"}" << "{";
    }
    void maskSecrets()
    {
        QFETCH(QString, line);
        QFETCH(QString, kept);
        const QString masked = api::maskSecrets(line);
        QVERIFY2(!masked.contains(QStringLiteral("Sekr3t")), qPrintable(masked));
        QVERIFY2(masked.contains(kept), qPrintable(masked));
        QVERIFY2(masked.contains(QStringLiteral("***")), qPrintable(masked));
    }

    // A NUL drops the rest of its read, which may cut a key in two: the
    // broken line that results must not show the value in clear. Each row's
    // reads make one broken line.
    void secretCutByANul_data()
    {
        QTest::addColumn<QList<QByteArray>>("reads");
        const QByteArray nul(1, '\0');
        QTest::newRow("key cut by the drop")
            << QList<QByteArray>{"{\"a\":\"b" + nul + "{\"pass", "word\":\"Sekr3t\"}\n"};
        QTest::newRow("escaped key cut by the drop")
            << QList<QByteArray>{"{\"x\":\"" + nul + "\"pass\\u00", "77ord\":\"Sekr3t\"}\n"};
        QTest::newRow("code cut over three reads")
            << QList<QByteArray>{"{\"a\":\"b" + nul + "{\"pin", nul + "co", "de\": \"Sekr3t\"}\n"};
        QTest::newRow("NUL inside the key")
            << QList<QByteArray>{"{\"a\":\"b\",\"pa" + nul + "ssword\":\"Sekr3t\"}\n", "{\"z\":1}\n"};
        QTest::newRow("line end after the NUL")
            << QList<QByteArray>{"{\"a\":\"b" + nul + "\n{\"password\":\"", "Sekr3t\"\n"};
    }
    void secretCutByANul()
    {
        QFETCH(QList<QByteArray>, reads);
        CapturedLog log(QsLogging::TraceLevel);
        RecordingTarget target;
        QTcpSocket unused;
        ApiMessageHandler handler(&unused, QStringLiteral("127.0.0.1"), &target);
        for (const QByteArray &read : reads)
            handler.dealMessage(&unused, read);
        QTRY_COMPARE(log.count(QStringLiteral("JsonParseError")), 1);
        const QString all = log.lines().join(QLatin1Char('\n'));
        QVERIFY2(!all.contains(QStringLiteral("Sekr3t")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("***")), qPrintable(all));
    }

    // A line from a client is logged with at most its first 200 characters
    // and its length, whether broken or taken.
    void longLinesAreCutInTheLog_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("logged");
        const QByteArray filler(100000, 'x');
        QTest::newRow("broken") << "{\"a\":\"" + filler + "TAILMARK\",\n" << "JsonParseError";
        QTest::newRow("taken") << "{\"getClientName\":\"" + filler + "TAILMARK\"}\n" << "Message: ";
    }
    void longLinesAreCutInTheLog()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, logged);
        CapturedLog log(QsLogging::TraceLevel);
        RecordingTarget target;
        QTcpSocket unused;
        ApiMessageHandler handler(&unused, QStringLiteral("127.0.0.1"), &target);
        handler.dealMessage(&unused, line);
        QTRY_COMPARE(log.count(logged), 1);
        for (const QString &text : log.lines()) {
            QVERIFY2(text.size() < 400, qPrintable(text.left(400)));
            QVERIFY(!text.contains(QStringLiteral("TAILMARK")));
        }
        QCOMPARE(log.count(QStringLiteral("(%1 bytes").arg(line.size() - 1)), 1);
    }

    // The password and the code reach no log line, in whole messages and in
    // broken ones alike.
    void noSecretInTheLog()
    {
        CapturedLog log;
        RecordingTarget target;
        QTcpSocket unused;
        ApiMessageHandler handler(&unused, QStringLiteral("127.0.0.1"), &target);
        handler.dealMessage(&unused, "{\"checkPassword\":\"N\",\"IP\":\"10.0.0.9\",\"password\":\"Sekr3t\"}\n"
                                     "{\"connectDevice\":\"N\",\"pincode\":\"774411\"}\n"
                                     // A key written with an escape is still the password.
                                     "{\"checkPassword\":\"N\",\"pass\\u0077ord\":\"Sekr3t\"}\n"
                                     "{\"checkPassword\":\"N\",\"password\":\"Sekr3t\n"
                                     "{\"checkPassword\":\"N\",\"pass\\u0077ord\":\"Sekr3t\",}\n");
        QTRY_COMPARE(target.commands.size(), 3);
        QTRY_VERIFY(log.count(QStringLiteral("JsonParseError")) == 2);
        const QString all = log.lines().join(QLatin1Char('\n'));
        QVERIFY(all.contains(QStringLiteral("Message: ")));
        QVERIFY2(!all.contains(QStringLiteral("Sekr3t")), qPrintable(all));
        QVERIFY2(!all.contains(QStringLiteral("774411")), qPrintable(all));
    }
};

QTEST_GUILESS_MAIN(tst_ApiMessageHandlers)
#include "tst_ApiMessageHandlers.moc"
