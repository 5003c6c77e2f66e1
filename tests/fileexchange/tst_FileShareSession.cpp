/*
 * Checks a share from end to end: a FileShareSession tells a fake command port about a file, and
 * the test then plays the receiver, taking the path out of the received bytes and fetching it from
 * the session's HTTP server. The announcer's port has to be pointed at the fake before shareFile
 * is called. A share that cannot be made must not open a connection at all.
 */
#include "fileexchange/FileExchange.h"
#include "fileexchange/FileShareSession.h"

#include "tests/support/FakeCommandPort.h"
#include "tests/support/TestHelpers.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
int fetchStatus(const QString &from, quint16 port, const QByteArray &path, QByteArray *body = nullptr)
{
    const testhelpers::HttpAnswer answer = testhelpers::httpRequestFrom(from, port, path);
    if (body)
        *body = answer.body;
    return answer.status;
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
        // Both traits of the name matter below: the upper-case suffix must still give
        // application/pdf, and the space must not break the path on the wire.
        const QString file = dir.filePath(QStringLiteral("Notes 2.PDF"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("shared");
        out.close();

        FakeCommandPort receiver;
        QVERIFY(receiver.listen());
        FileShareSession session(FileServer::kFirstPort + 40);
        session.announcer()->setCommandPort(receiver.port());
        QSignalSpy announced(&session, &FileShareSession::announced);
        QVERIFY(session.shareFile(QStringLiteral("127.0.0.1"), file));
        QVERIFY(announced.wait(5000));

        const quint16 port = session.server()->port();
        const QByteArray wire = receiver.service()->received();
        QVERIFY2(wire.startsWith("auth\r\ntest " + QByteArray::number(port) + " Zelmor \r\n\r\nOpenfile\r\nOpen /"),
                 wire.constData());
        QVERIFY(wire.endsWith(" application/pdf \r\n"));
        // "Open " with its space skips "Openfile", and 5 is its length. The path runs to the next
        // space, which works because the name's own space is encoded.
        const int pathStart = wire.indexOf("Open ") + 5;
        const QByteArray path = wire.mid(pathStart, wire.indexOf(' ', pathStart) - pathStart);
        QCOMPARE(path, FileExchange::announcedPath(QFileInfo(file).canonicalFilePath()));

        QByteArray body;
        QCOMPARE(fetchStatus(QStringLiteral("127.0.0.1"), port, path, &body), 200);
        QCOMPARE(body, QByteArray("shared"));
        QCOMPARE(fetchStatus(QStringLiteral("127.0.0.2"), port, path), 403);

        // Sharing again keeps the port; the end of the session ends the shares.
        QVERIFY(session.shareFile(QStringLiteral("127.0.0.1"), file));
        QVERIFY(announced.wait(5000));
        QCOMPARE(session.server()->port(), port);
        session.endSession();
        // 403, not 404: the server still answers, but the session's end has also taken away the
        // receiver.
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
        QVERIFY(!session.shareFile(QString(), QStringLiteral("/etc/hostname")));
        // A connection would be made in the event loop, so it gets 100 ms to show before the count
        // is checked.
        QTest::qWait(100);
        QCOMPARE(receiver.service()->connectionCount(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_FileShareSession)
#include "tst_FileShareSession.moc"
