/*
 * Drives a FileOfferHandler through offer, answer and download against a loopback HTTP peer, and
 * checks what it emits. Each test gets a new download manager and handler; a callback takes the
 * place of the offer dialog, records the shown name and returns the number that answerOffer later
 * takes. Signal spies then watch the reply (1 for accepted, 2 for refused) and the outcome (1 for
 * saved, 0 for failed). A spy must exist before the call it watches, since replies are emitted
 * within offer or answerOffer itself.
 */
#include "update/DownloadManager.h"
#include "update/DownloadManagerHTTP.h"
#include "fileexchange/FileOfferHandler.h"

#include "tests/support/LoopbackHttp.h"
#include "tests/support/TestHelpers.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class tst_FileOfferHandler : public QObject
{
    Q_OBJECT
private:
    // Counts by method prefix, so the HEAD that comes before a GET is left out: HEAD /a, GET /a,
    // HEAD /b gives 1.
    static int gets(const LoopbackHttp &peer)
    {
        int count = 0;
        for (const QByteArray &request : peer.requests())
            count += request.startsWith("GET ") ? 1 : 0;
        return count;
    }

private slots:
    void init()
    {
        // Qt Test runs init before each test function and each data row, so offer numbers start
        // again at 1 every time.
        m_downloads = new DownloadManager(this);
        m_handler = new FileOfferHandler(m_downloads, this);
        m_shown.clear();
        m_handler->setShowOffer([this](const QString &name) {
            m_shown << name;
            // The list size after the append serves as the offer's number: the first offer is 1,
            // the second 2, which are the values the tests pass to answerOffer.
            return m_shown.size();
        });
    }
    void cleanup()
    {
        // The handler was built on the manager, so it goes first. Deleting a child also takes it
        // off its parent, so the test object does not delete it again.
        delete m_handler;
        delete m_downloads;
    }

    void downloads_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("state");
        QTest::newRow("saved") << 200 << int(LoopbackHttp::Mode::Whole) << 1;
        QTest::newRow("not found") << 404 << int(LoopbackHttp::Mode::Whole) << 0;
        QTest::newRow("peer closes mid body") << 200 << int(LoopbackHttp::Mode::CloseMidBody) << 0;
        QTest::newRow("peer stalls") << 200 << int(LoopbackHttp::Mode::Stall) << 0;
    }
    // Accepted: answer 1 first, the body into the chosen file only when
    // complete, then the outcome; a failure leaves no file at the target
    // (at most the part file beside it, for a later resume).
    void downloads()
    {
        QFETCH(int, status);
        QFETCH(int, mode);
        QFETCH(int, state);
        const QByteArray body = QByteArray("offered bytes ").repeated(20000);
        LoopbackHttp peer;
        peer.setReply(status, body, LoopbackHttp::Mode(mode));
        // The stalled row relies on this idle limit; 500 ms leaves it well inside the 5000 ms wait
        // below.
        m_downloads->setIdleTimeoutMs(500);

        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("saved.bin"));
        QSignalSpy replies(m_handler, &FileOfferHandler::replyShareFile);
        QSignalSpy states(m_handler, &FileOfferHandler::shareFileState);
        QSignalSpy saved(m_handler, &FileOfferHandler::fileSaved);
        // arg() replaces the lowest-numbered marker, here %1 with the port. %96 and %87 also look
        // like markers to it and stay only because there is no second arg() call.
        const QString url = QStringLiteral("http://127.0.0.1:%1/files/%E6%96%87.bin").arg(peer.port());
        QVERIFY(m_handler->offer(url));
        // The shown name is the last path segment percent-decoded: %E6%96%87 is the UTF-8 form of
        // one character.
        QCOMPARE(m_shown, QStringList{QString::fromUtf8("\xe6\x96\x87.bin")});
        QCOMPARE(replies.count(), 0);

        m_handler->answerOffer(1, FileOfferHandler::kAnswerSaved, target);
        // No event loop runs in between, so the reply has to be emitted inside answerOffer.
        QCOMPARE(replies.count(), 1);
        QCOMPARE(replies.at(0).at(0).toInt(), 1);
        QVERIFY(m_handler->isDownloading());
        // wait() counts only signals that arrive after it starts, so an outcome emitted directly
        // by answerOffer would fail here.
        QVERIFY(states.wait(5000));
        QCOMPARE(states.count(), 1);
        QCOMPARE(states.at(0).at(0).toInt(), state);
        QVERIFY(!m_handler->isDownloading());
        // The URL is fetched as received.
        QVERIFY(peer.request().startsWith("HEAD /files/%E6%96%87.bin HTTP/1.1\r\n"));
        if (state == 1)
            QVERIFY(peer.request("GET").startsWith("GET /files/%E6%96%87.bin HTTP/1.1\r\n"));
        // The state is also the number of fileSaved signals expected: one when saved, none on
        // failure.
        QCOMPARE(saved.count(), state);
        if (state == 1) {
            QCOMPARE(saved.at(0).at(0).toString(), target);
            QCOMPARE(testhelpers::readFile(target), body);
        } else {
            QVERIFY(!QFile::exists(target));
            const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            QVERIFY(left.isEmpty() || left == QStringList{QStringLiteral("saved.bin.part")});
        }
        // A second answer to the same offer does nothing.
        m_handler->answerOffer(1, FileOfferHandler::kAnswerSaved, target);
        QCOMPARE(replies.count(), 1);
    }

    void refusedOrTimedOut_data()
    {
        QTest::addColumn<int>("result");
        QTest::newRow("refused") << 0;
        QTest::newRow("timed out") << 10;
    }
    void refusedOrTimedOut()
    {
        QFETCH(int, result);
        QSignalSpy replies(m_handler, &FileOfferHandler::replyShareFile);
        QSignalSpy starts(m_downloads, &DownloadManager::EventDownloadStart);
        QVERIFY(m_handler->offer(QStringLiteral("http://127.0.0.1:9/a.pdf")));
        // Results 0 and 10 both become reply 2, so the reply value does not tell a refusal from a
        // timeout.
        m_handler->answerOffer(1, result, QString());
        QCOMPARE(replies.count(), 1);
        QCOMPARE(replies.at(0).at(0).toInt(), 2);
        QCOMPARE(starts.count(), 0);
    }

    void offersNotShown_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("replies");
        QTest::newRow("empty: only logged") << "" << 0;
        QTest::newRow("file URL refused") << "file:///etc/passwd" << 1;
        QTest::newRow("ftp refused") << "ftp://127.0.0.1/a" << 1;
    }
    void offersNotShown()
    {
        QFETCH(QString, url);
        QFETCH(int, replies);
        QSignalSpy spy(m_handler, &FileOfferHandler::replyShareFile);
        QVERIFY(!m_handler->offer(url));
        QCOMPARE(m_shown.size(), 0);
        QCOMPARE(spy.count(), replies);
        // The empty URL has no reply, and at(0) on an empty spy would be out of range.
        if (replies)
            QCOMPARE(spy.at(0).at(0).toInt(), 2);
    }

    // A disconnect during a download stops it and reports 0.
    void cancelledDownload()
    {
        LoopbackHttp peer;
        peer.setReply(200, "x", LoopbackHttp::Mode::Stall);
        QTemporaryDir dir;
        QSignalSpy states(m_handler, &FileOfferHandler::shareFileState);
        QVERIFY(m_handler->offer(QStringLiteral("http://127.0.0.1:%1/a").arg(peer.port())));
        m_handler->answerOffer(1, FileOfferHandler::kAnswerSaved, dir.filePath("a"));
        // Without this wait the cancel could come before the transfer has reached the peer.
        QTRY_VERIFY(!peer.request().isEmpty());
        m_handler->cancelAll();
        QTRY_COMPARE(states.count(), 1);
        QCOMPARE(states.at(0).at(0).toInt(), 0);
        QVERIFY(!QFile::exists(dir.filePath("a")));
    }

    // Two downloads at once: a disconnect stops both (not only the newest)
    // and each is reported 0; neither file appears.
    void cancelledOverlappingDownloads()
    {
        LoopbackHttp peer;
        peer.setReply(200, QByteArray(50000, 'x'), LoopbackHttp::Mode::StallGet);
        QTemporaryDir dir;
        QSignalSpy states(m_handler, &FileOfferHandler::shareFileState);
        QVERIFY(m_handler->offer(QStringLiteral("http://127.0.0.1:%1/a").arg(peer.port())));
        QVERIFY(m_handler->offer(QStringLiteral("http://127.0.0.1:%1/b").arg(peer.port())));
        m_handler->answerOffer(1, FileOfferHandler::kAnswerSaved, dir.filePath("a"));
        m_handler->answerOffer(2, FileOfferHandler::kAnswerSaved, dir.filePath("b"));
        // Both GETs must be in before the cancel, so that two transfers are past their HEAD at the
        // same time.
        QTRY_COMPARE_WITH_TIMEOUT(gets(peer), 2, 10000);
        QCOMPARE(states.count(), 0);
        const QList<DownloadManagerHTTP *> transfers = m_downloads->findChildren<DownloadManagerHTTP *>();
        QCOMPARE(transfers.size(), 2);

        m_handler->cancelAll();
        // The children are looked up again because pointers from before cancelAll may belong to
        // deleted transfers. No event loop runs before these checks, so both transfers have to be
        // stopped and reported by the time cancelAll returns.
        for (DownloadManagerHTTP *transfer : m_downloads->findChildren<DownloadManagerHTTP *>())
            QVERIFY(!transfer->isRunning());
        QCOMPARE(states.count(), 2);
        for (const QList<QVariant> &state : states)
            QCOMPARE(state.at(0).toInt(), 0);
        QVERIFY(!m_handler->isDownloading());
        QVERIFY(!QFile::exists(dir.filePath("a")));
        QVERIFY(!QFile::exists(dir.filePath("b")));
    }

    // The same file accepted twice into one path: the first download gives
    // way to the second, the receiver hears one outcome for each (0, then
    // 1), the file comes out whole, and a disconnect afterwards has nothing
    // left to report.
    void sameTargetAcceptedTwice()
    {
        const QByteArray body = QByteArray("offered bytes ").repeated(30000);
        LoopbackHttp peer;
        peer.setReply(200, body);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("twice.bin"));
        QSignalSpy states(m_handler, &FileOfferHandler::shareFileState);
        const QString url = QStringLiteral("http://127.0.0.1:%1/twice.bin").arg(peer.port());
        QVERIFY(m_handler->offer(url));
        QVERIFY(m_handler->offer(url));
        m_handler->answerOffer(1, FileOfferHandler::kAnswerSaved, target);
        // The macro evaluates its expression anew on each poll, so each QFileInfo reads the
        // current size. A non-empty part file shows that the first download is writing when the
        // second answer comes.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(target + QStringLiteral(".part")).size() > 0, 10000);
        m_handler->answerOffer(2, FileOfferHandler::kAnswerSaved, target);
        QTRY_COMPARE_WITH_TIMEOUT(states.count(), 2, 20000);
        QCOMPARE(states.at(0).at(0).toInt(), int(FileOfferHandler::DownloadFailed));
        QCOMPARE(states.at(1).at(0).toInt(), int(FileOfferHandler::DownloadSaved));
        QCOMPARE(testhelpers::readFile(target), body);
        QVERIFY(!m_handler->isDownloading());
        m_handler->cancelAll();
        QCOMPARE(states.count(), 2);
    }

private:
    DownloadManager *m_downloads = nullptr;
    FileOfferHandler *m_handler = nullptr;
    QStringList m_shown;
};

QTEST_GUILESS_MAIN(tst_FileOfferHandler)
#include "tst_FileOfferHandler.moc"
