#include "api/ZelmorTCPServer.h"
#include "api/tcpconnectionhandlerpool.h"
#include "api/tcprequesthandler.h"

#include <QMutex>
#include <QTcpSocket>
#include <QThread>
#include <QtTest>

#include <memory>
#include <vector>

// The API's transport on a port the system picks: connections from
// loopback only, one thread each, at most five per address (the sixth
// closes the oldest), chunks handed on in order on the connection's thread,
// and clients that are not this user's programs closed unheard.
namespace {

class RecordingHandler : public tcprequesthandler
{
public:
    void handleMessage(QTcpSocket *socket, QByteArray data) override
    {
        QMutexLocker lock(&mutex);
        received[socket] += data;
        threads.insert(QThread::currentThread());
    }
    void handleConnect(QTcpSocket *) override
    {
        QMutexLocker lock(&mutex);
        ++connects;
    }
    void handleDisConnect(QTcpSocket *) override
    {
        QMutexLocker lock(&mutex);
        ++disconnects;
    }
    int connectCount()
    {
        QMutexLocker lock(&mutex);
        return connects;
    }
    int disconnectCount()
    {
        QMutexLocker lock(&mutex);
        return disconnects;
    }
    QList<QByteArray> chunks()
    {
        QMutexLocker lock(&mutex);
        return received.values();
    }
    int threadCount()
    {
        QMutexLocker lock(&mutex);
        return threads.size();
    }

    QMutex mutex;
    int connects = 0;
    int disconnects = 0;
    QHash<QTcpSocket *, QByteArray> received;
    QSet<QThread *> threads;
};

std::unique_ptr<QTcpSocket> connectedClient(quint16 port)
{
    auto client = std::make_unique<QTcpSocket>();
    client->connectToHost(QHostAddress::LocalHost, port);
    if (!client->waitForConnected(5000))
        return nullptr;
    return client;
}

} // namespace

class tst_ZelmorTCPServer : public QObject
{
    Q_OBJECT
private slots:
    void listensOnLoopbackAtAChosenPort()
    {
        RecordingHandler handler;
        ZelmorTCPServer server(&handler);
        QVERIFY(server.startListen(0));
        QCOMPARE(server.serverAddress(), QHostAddress(QHostAddress::LocalHost));
        QVERIFY(server.serverPort() != 0);
        QCOMPARE(handler.port.load(), int(server.serverPort()));

        // A port in use: no listening, the pool made all the same.
        ZelmorTCPServer second(&handler);
        QVERIFY(!second.startListen(server.serverPort()));
        QVERIFY(!second.isListening());
        QVERIFY(second.pool());
    }

    // The byte-rate meter: chunks within 1000 ms of the window's start
    // count; the first one after it reports the count in KiB and is not
    // counted itself. (Process-wide state: one sequence, from its first call.)
    void byteRateMeter()
    {
        const qint64 t0 = 5000;
        const struct
        {
            qint64 at;
            int bytes;
            int printed;
        } steps[] = {
            {0, 100, -1}, {500, 2048, -1}, {999, 1024, -1}, // 3172 bytes in the first window
            {1000, 500, 3},                                  // window over: 3 KiB, the 500 not counted
            {1500, 2048, -1}, {1999, 0, -1}, {2000, 7, 2}, {2100, 1, -1}};
        for (const auto &step : steps)
            QCOMPARE(networkSpeedStep(step.bytes, t0 + step.at), step.printed);
    }

    // Five connections from one address stay; the sixth closes the oldest
    // and only it.
    void sixthConnectionClosesTheOldest()
    {
        RecordingHandler handler;
        ZelmorTCPServer server(&handler);
        QVERIFY(server.startListen(0));
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        for (int i = 0; i < tcpconnectionhandlerpool::kMaxHandlersPerAddress; ++i) {
            clients.push_back(connectedClient(server.serverPort()));
            QVERIFY(clients.back());
            QTRY_COMPARE(handler.connectCount(), i + 1);
        }
        clients.push_back(connectedClient(server.serverPort()));
        QVERIFY(clients.back());
        QTRY_COMPARE(handler.connectCount(), 6);
        QTRY_COMPARE(clients.front()->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(server.pool()->handlerCountOf(QStringLiteral("127.0.0.1")), 5);
        for (size_t i = 1; i < clients.size(); ++i)
            QCOMPARE(clients.at(i)->state(), QAbstractSocket::ConnectedState);
        QCOMPARE(handler.disconnectCount(), 1);
    }

    // Every 127/8 address is this PC: a program that binds its connections
    // to many of them must not get a thread per connection without end.
    // Up to the pool's cap, addresses do not retire each other; past it the
    // oldest connection of all goes.
    void manyLoopbackAddressesStayWithinTheCap()
    {
        RecordingHandler handler;
        ZelmorTCPServer server(&handler);
        QVERIFY(server.startListen(0));
        const int cap = tcpconnectionhandlerpool::kMaxHandlers;
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        for (int i = 0; i < cap + 8; ++i) {
            auto client = std::make_unique<QTcpSocket>();
            QVERIFY(client->bind(QHostAddress(QStringLiteral("127.0.%1.%2").arg(1 + i / 250).arg(1 + i % 250)), 0));
            client->connectToHost(QHostAddress::LocalHost, server.serverPort());
            QVERIFY(client->waitForConnected(5000));
            clients.push_back(std::move(client));
            QTRY_COMPARE(handler.connectCount(), i + 1);
            QVERIFY(server.pool()->handlerCount() <= cap);
            if (i < cap)
                QCOMPARE(handler.disconnectCount(), 0);
        }
        QTRY_COMPARE(handler.disconnectCount(), 8);
        for (int i = 0; i < int(clients.size()); ++i)
            QTRY_COMPARE(clients.at(i)->state(), i < 8 ? QAbstractSocket::UnconnectedState : QAbstractSocket::ConnectedState);
    }

    // Chunks reach the handler in order, each connection on a thread of its
    // own (not the server's).
    void chunksInOrderOnTheConnectionsThread()
    {
        RecordingHandler handler;
        ZelmorTCPServer server(&handler);
        QVERIFY(server.startListen(0));
        auto a = connectedClient(server.serverPort());
        auto b = connectedClient(server.serverPort());
        QVERIFY(a && b);
        QTRY_COMPARE(handler.connectCount(), 2);
        QByteArray expected;
        for (int i = 0; i < 20; ++i) {
            const QByteArray piece = "piece " + QByteArray::number(i) + ';';
            expected += piece;
            a->write(piece);
            a->flush();
            QTest::qWait(1);
        }
        b->write("other");
        QTRY_COMPARE(handler.chunks().size(), 2);
        QTRY_VERIFY(handler.chunks().contains(expected));
        QVERIFY(handler.chunks().contains("other"));
        QCOMPARE(handler.threadCount(), 2);
        QVERIFY(!handler.threads.contains(QThread::currentThread()));

        // close() ends every connection.
        server.close();
        QTRY_COMPARE(a->state(), QAbstractSocket::UnconnectedState);
        QTRY_COMPARE(b->state(), QAbstractSocket::UnconnectedState);
    }

    // A client the check refuses is closed before its bytes are read; the
    // real check admits this test's own connections.
    void refusedPeerClosedUnheard()
    {
        RecordingHandler handler;
        ZelmorTCPServer server(&handler);
        server.setPeerCheck([](QTcpSocket *) { return false; });
        QVERIFY(server.startListen(0));
        auto client = connectedClient(server.serverPort());
        QVERIFY(client);
        client->write("{\"stopRunning\":\"N\"}\n");
        QTRY_COMPARE(client->state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(handler.connectCount(), 0);
        QVERIFY(handler.chunks().isEmpty());

        ZelmorTCPServer admitting(&handler);
        QVERIFY(admitting.startListen(0));
        auto own = connectedClient(admitting.serverPort());
        QVERIFY(own);
        QTRY_COMPARE(handler.connectCount(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_ZelmorTCPServer)
#include "tst_ZelmorTCPServer.moc"
