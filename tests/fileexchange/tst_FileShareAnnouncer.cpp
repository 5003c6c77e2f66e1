#include "fileexchange/FileExchange.h"
#include "fileexchange/FileShareAnnouncer.h"

#include "tests/support/FakeCommandPort.h"
#include "tests/support/StalledListener.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

class tst_FileShareAnnouncer : public QObject
{
    Q_OBJECT
private slots:
    // The two messages arrive byte for byte, at least the gap apart, while
    // the caller never waits; the connection then stays open.
    void announces()
    {
        FakeCommandPort receiver;
        QVERIFY(receiver.listen());
        QElapsedTimer clock;
        clock.start();
        QList<qint64> arrivals;
        QList<QByteArray> pieces;
        connect(receiver.service(), &FakeTcpService::bytesReceived, this, [&](int, const QByteArray &bytes) {
            arrivals << clock.elapsed();
            pieces << bytes;
        });

        FileShareAnnouncer announcer;
        announcer.setCommandPort(receiver.port());
        QSignalSpy done(&announcer, &FileShareAnnouncer::announced);
        const QByteArray auth = FileExchange::authMessage(8989);
        const QByteArray open = FileExchange::openFileMessage("/home/u/a b.pdf", "application/pdf");
        announcer.announce(QStringLiteral("127.0.0.1"), auth, open);
        QVERIFY(done.wait(5000));
        QTRY_COMPARE(receiver.service()->received(), auth + open);
        // The open-file message comes apart from the auth message, after the
        // gap (less the time this thread may have been kept from reading).
        QVERIFY(arrivals.size() >= 2);
        QCOMPARE(pieces.first(), auth);
        QVERIFY2(arrivals.last() - arrivals.first() >= 100,
                 qPrintable(QString::number(arrivals.last() - arrivals.first())));
        QCOMPARE(receiver.service()->openConnectionCount(), 1);

        // A second share replaces the first one's connection.
        announcer.announce(QStringLiteral("127.0.0.1"), auth, open);
        QVERIFY(done.wait(5000));
        QTRY_COMPARE(receiver.service()->openConnectionCount(), 1);
        QCOMPARE(receiver.service()->connectionCount(), 2);

        announcer.closeConnection();
        QTRY_COMPARE(receiver.service()->openConnectionCount(), 0);
    }

    // A command port that never accepts: the caller does not wait for the
    // connect; the share ends after the connect time, reported.
    void unreachable()
    {
        StalledListener stalled;
        if (!stalled.isValid())
            QSKIP("no stalled listener");
        FileShareAnnouncer announcer;
        announcer.setCommandPort(stalled.port());
        FileShareAnnouncer::Timing timing;
        timing.connectMs = 1500;
        announcer.setTiming(timing);
        QSignalSpy failed(&announcer, &FileShareAnnouncer::announceFailed);
        QSignalSpy done(&announcer, &FileShareAnnouncer::announced);
        QElapsedTimer call;
        call.start();
        announcer.announce(QStringLiteral("127.0.0.1"), "a", "b");
        QVERIFY2(call.elapsed() < 1000, qPrintable(QString::number(call.elapsed())));
        QCOMPARE(failed.count(), 0);
        QVERIFY(failed.wait(5000));
        QVERIFY(call.elapsed() >= 1400);
        QCOMPARE(done.count(), 0);
    }

    // The receiver closes during the gap: reported, the open-file message not sent.
    void peerClosesDuringGap()
    {
        FakeCommandPort receiver;
        QVERIFY(receiver.listen());
        receiver.service()->setScript([](int, const QByteArray &pending) {
            FakeTcpService::Reply reply;
            reply.consumed = pending.size();
            reply.close = pending.contains("auth");
            return reply;
        });
        FileShareAnnouncer announcer;
        announcer.setCommandPort(receiver.port());
        QSignalSpy failed(&announcer, &FileShareAnnouncer::announceFailed);
        announcer.announce(QStringLiteral("127.0.0.1"), FileExchange::authMessage(8989),
                           FileExchange::openFileMessage("/x", QString()));
        QVERIFY(failed.wait(5000));
        QVERIFY(!receiver.service()->received().contains("Openfile"));
    }
};

QTEST_GUILESS_MAIN(tst_FileShareAnnouncer)
#include "tst_FileShareAnnouncer.moc"
