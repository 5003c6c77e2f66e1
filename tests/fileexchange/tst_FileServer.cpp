/*
 * Runs a real FileServer and checks over loopback HTTP who gets what. One server, started and
 * given a receiver and a share in initTestCase, answers the whole table in serves; the other tests
 * make their own servers on other port numbers. A GET has to pass two checks: its source address
 * must be the receiver's, otherwise the answer is 403, and its path must be the announced one,
 * otherwise it is 404.
 */
#include "fileexchange/FileExchange.h"
#include "fileexchange/FileServer.h"

#include "tests/support/TestHelpers.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using testhelpers::HttpAnswer;
using testhelpers::httpRequestFrom;

class tst_FileServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The space makes the encoding of the name matter: the "<plain>" row sends it as %20.
        m_shared = m_dir.filePath(QStringLiteral("slides one.pdf"));
        QFile file(m_shared);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(m_content);
        file.close();
        QFile other(m_dir.filePath(QStringLiteral("private.txt")));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("secret");
        other.close();

        // One server for the table below: stopping a server takes a moment.
        QVERIFY(m_server.start());
        m_server.setReceiverAddress(QStringLiteral("127.0.0.1"));
        m_announced = m_server.shareFile(m_shared);
        // canonicalFilePath() resolves links and is empty for a missing file, so the file has to
        // be written before this.
        QCOMPARE(m_announced, FileExchange::announcedPath(QFileInfo(m_shared).canonicalFilePath()));
    }

    // The first port is taken: the server takes the next one and keeps it.
    void firstFreePort()
    {
        QTcpServer blocker;
        QVERIFY(blocker.listen(QHostAddress::Any, FileServer::kFirstPort));
        FileServer server;
        QVERIFY(server.start());
        QCOMPARE(server.port(), quint16(FileServer::kFirstPort + 1));
        QVERIFY(server.start());
        QCOMPARE(server.port(), quint16(FileServer::kFirstPort + 1));
    }

    void serves_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path"); // "<shared>" stands for the announced path
        QTest::addColumn<int>("status");
        QTest::newRow("receiver, announced path") << "127.0.0.1" << QByteArray("GET") << "<shared>" << 200;
        QTest::newRow("receiver, head") << "127.0.0.1" << QByteArray("HEAD") << "<shared>" << 200;
        QTest::newRow("another address") << "127.0.0.2" << QByteArray("GET") << "<shared>" << 403;
        // The address is judged before the path: the root gives 403 here but 404 to the receiver.
        QTest::newRow("another address, root") << "127.0.0.2" << QByteArray("GET") << "/" << 403;
        QTest::newRow("no listing of the root") << "127.0.0.1" << QByteArray("GET") << "/" << 404;
        QTest::newRow("no listing of the folder") << "127.0.0.1" << QByteArray("GET") << "<folder>" << 404;
        QTest::newRow("file not shared") << "127.0.0.1" << QByteArray("GET") << "<private>" << 404;
        QTest::newRow("plain path of the shared file") << "127.0.0.1" << QByteArray("GET") << "<plain>" << 404;
        QTest::newRow("dot-dot back to the shared file") << "127.0.0.1" << QByteArray("GET") << "<dotdot>" << 404;
        QTest::newRow("dot-dot raw") << "127.0.0.1" << QByteArray("GET") << "/../../etc/passwd" << 404;
        QTest::newRow("writes refused") << "127.0.0.1" << QByteArray("PUT") << "<shared>" << 405;
    }
    void serves()
    {
        QFETCH(QString, from);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(int, status);

        // private.txt exists and its path is put in announced form, so its 404 comes from its not
        // being shared. The dot-dot path would clean up to the shared file, yet it has to be
        // refused as well.
        const QString folder = QFileInfo(m_shared).canonicalPath();
        // Paths without a placeholder, such as "/", are sent as they stand.
        QByteArray request = path.toUtf8();
        if (path == "<shared>")
            request = m_announced;
        else if (path == "<folder>")
            request = FileExchange::announcedPath(folder);
        else if (path == "<private>")
            request = FileExchange::announcedPath(folder + "/private.txt");
        else if (path == "<plain>")
            request = QUrl::toPercentEncoding(QFileInfo(m_shared).canonicalFilePath(), "/");
        else if (path == "<dotdot>")
            request = FileExchange::announcedPath(folder + "/sub/../slides one.pdf");

        const HttpAnswer answer = httpRequestFrom(from, m_server.port(), request, method);
        QCOMPARE(answer.status, status);
        if (status == 200 && method == "GET")
            QCOMPARE(answer.body, m_content);
        // "secret" would betray the private file's content, and "private.txt" a folder listing.
        if (status != 200)
            QVERIFY(!answer.body.contains("secret") && !answer.body.contains("private.txt"));
    }

    // Shares end with clearShares, and nobody is served without a receiver.
    void sharesEnd()
    {
        FileServer server(FileServer::kFirstPort + 20);
        QVERIFY(server.start());
        const QByteArray announced = server.shareFile(m_shared);
        QCOMPARE(httpRequestFrom("127.0.0.1", server.port(), announced).status, 403);
        server.setReceiverAddress(QStringLiteral("127.0.0.1"));
        QCOMPARE(httpRequestFrom("127.0.0.1", server.port(), announced).status, 200);
        server.clearShares();
        // 404 rather than 403: the receiver is still set, and only the path is no longer known.
        QCOMPARE(httpRequestFrom("127.0.0.1", server.port(), announced).status, 404);
    }

    void refusesWhatIsNoFile()
    {
        FileServer server(FileServer::kFirstPort + 30);
        QVERIFY(server.shareFile(m_dir.path()).isEmpty());
        QVERIFY(server.shareFile(m_dir.filePath("missing.pdf")).isEmpty());
    }

private:
    // The offset keeps this server, which runs through all the tests, off kFirstPort and the port
    // after it, which firstFreePort needs to find free.
    FileServer m_server{FileServer::kFirstPort + 10};
    QByteArray m_announced;
    QTemporaryDir m_dir;
    QString m_shared;
    // 22 bytes repeated 1000 times, 22000 in all, written to the shared file and expected back
    // unchanged.
    const QByteArray m_content = QByteArray("%PDF-1.4 shared bytes\n").repeated(1000);
};

QTEST_GUILESS_MAIN(tst_FileServer)
#include "tst_FileServer.moc"
