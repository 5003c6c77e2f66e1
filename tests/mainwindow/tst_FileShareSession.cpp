/*
 * Shares a file through FileShareSession and checks both ends: the command text that reaches a
 * fake receiver, and what the HTTP server gives to whoever asks for the announced path.
 * fetchStatus plays the client and can come from a chosen loopback address, so one machine can act
 * as the receiver and as a stranger.
 */
#include "mainwindow/FileExchange.h"
#include "mainwindow/FileShareSession.h"

#include "tests/support/FakeCommandPort.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// GET of a path from a chosen loopback address; the status code, 0 when none.
int fetchStatus(const QString &from, quint16 port, const QByteArray &path, QByteArray *body = nullptr)
{
    QTcpSocket socket;
    // Binding before connecting sets the source address the server sees.
    if (!socket.bind(QHostAddress(from)))
        return 0;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return 0;
    socket.write("GET " + path + " HTTP/1.1\r\nHost: pc\r\nConnection: close\r\n\r\n");
    QByteArray bytes;
    // The loop ends when the server closes or stays silent for 5 seconds. The read after it picks
    // up bytes that came together with the close.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        bytes += socket.readAll();
    bytes += socket.readAll();
    if (body)
        *body = bytes.mid(bytes.indexOf("\r\n\r\n") + 4);
    // "HTTP/1.1 200 OK" splits into three parts and the second is the code. An empty reply has one
    // part and gives 0.
    const QList<QByteArray> status = bytes.left(bytes.indexOf("\r\n")).split(' ');
    return status.size() >= 2 ? status.at(1).toInt() : 0;
}
} // namespace

class tst_FileShareSession : public QObject
{
    Q_OBJECT
private slots:
    // What the receiver is told is what the server serves it, and only it.
    void sharedFileReachesTheReceiverOnly()
    {
        QTemporaryDir dir;
        // The space matters because the command separates its fields by spaces, and the capital
        // extension must still give application/pdf.
        const QString file = dir.filePath(QStringLiteral("Notes 2.PDF"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("shared");
        out.close();

        FakeCommandPort receiver;
        QVERIFY(receiver.listen());
        FileShareSession session(FileServer::kFirstPort + 40);
        // Set before shareFile(), so that the announcement goes to the fake receiver.
        session.announcer()->setCommandPort(receiver.port());
        QSignalSpy announced(&session, &FileShareSession::announced);
        QVERIFY(session.shareFile(QStringLiteral("127.0.0.1"), file));
        QVERIFY(announced.wait(5000));

        const quint16 port = session.server()->port();
        const QByteArray wire = receiver.service()->received();
        QVERIFY2(wire.startsWith("auth\r\ntest " + QByteArray::number(port) + " Zelmor \r\n\r\nOpenfile\r\nOpen /"),
                 wire.constData());
        QVERIFY(wire.endsWith(" application/pdf \r\n"));
        // "Open " with its space cannot match inside "Openfile"; 5 is its length, and the path
        // runs to the next space.
        const int pathStart = wire.indexOf("Open ") + 5;
        const QByteArray path = wire.mid(pathStart, wire.indexOf(' ', pathStart) - pathStart);
        QCOMPARE(path, FileExchange::announcedPath(QFileInfo(file).canonicalFilePath()));

        QByteArray body;
        QCOMPARE(fetchStatus(QStringLiteral("127.0.0.1"), port, path, &body), 200);
        QCOMPARE(body, QByteArray("shared"));
        // Same path and port, another source address: knowing the path is not enough.
        QCOMPARE(fetchStatus(QStringLiteral("127.0.0.2"), port, path), 403);

        // Sharing again keeps the port; the end of the session ends the shares.
        QVERIFY(session.shareFile(QStringLiteral("127.0.0.1"), file));
        QVERIFY(announced.wait(5000));
        QCOMPARE(session.server()->port(), port);
        session.endSession();
        // The server still answers after the session has ended, but with 403.
        QCOMPARE(fetchStatus(QStringLiteral("127.0.0.1"), port, path), 403);
        QTRY_COMPARE(receiver.service()->openConnectionCount(), 0);
    }

    void nothingSentForAFileThatCannotBeShared()
    {
        FakeCommandPort receiver;
        QVERIFY(receiver.listen());
        FileShareSession session(FileServer::kFirstPort + 50);
        session.announcer()->setCommandPort(receiver.port());
        QVERIFY(!session.shareFile(QStringLiteral("127.0.0.1"), QStringLiteral("/nonexistent/file.txt")));
        // Here it is the receiver's address that is missing, not the file.
        QVERIFY(!session.shareFile(QString(), QStringLiteral("/etc/hostname")));
        // Runs the event loop for a while, so that a connection made by mistake would be counted.
        QTest::qWait(100);
        QCOMPARE(receiver.service()->connectionCount(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_FileShareSession)
#include "tst_FileShareSession.moc"
