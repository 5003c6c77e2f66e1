#include "update/DownloadManager.h"
#include "update/DownloadManagerHTTP.h"

#include "tests/support/LoopbackHttp.h"
#include "tests/support/TestHelpers.h"

#include <QDir>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <limits>

// The resumable downloader against a loopback HTTP peer: what happens to a
// part file kept from an earlier attempt, the range asked for and the count
// reported, answers that ignore the range, pause and resume, the target's
// troubles, the idle time-out and URLs that are not fetched.
class tst_DownloadManager : public QObject
{
    Q_OBJECT
private:
    static QByteArray body(int bytes)
    {
        QByteArray b;
        for (int i = 0; i < bytes; ++i)
            b += char('a' + (i * 7) % 26);
        return b;
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), qint64(bytes.size()));
    }
    QString url(const LoopbackHttp &peer) const
    {
        return QStringLiteral("http://127.0.0.1:%1/files/package.bin").arg(peer.port());
    }

private slots:
    void resumeAndPartFiles_data()
    {
        QTest::addColumn<int>("ranges");
        QTest::addColumn<int>("partBytes");
        QTest::addColumn<bool>("partIsPrefix");
        QTest::addColumn<bool>("sendLength");
        QTest::addColumn<int>("rangeAnswer");
        QTest::addColumn<QByteArray>("askedRange");
        QTest::addColumn<qint64>("firstRead");

        const int bytes = int(LoopbackHttp::Ranges::Bytes);
        const int upper = int(LoopbackHttp::Ranges::BytesUpperCase);
        const int none = int(LoopbackHttp::Ranges::Absent);
        const int partial = int(LoopbackHttp::RangeAnswer::Partial206);
        const int whole = int(LoopbackHttp::RangeAnswer::Whole200);
        QTest::newRow("400 of 1000 kept") << bytes << 400 << true << true << partial << QByteArray("bytes=400-")
                                          << qint64(400);
        QTest::newRow("BYTES in capitals") << upper << 400 << true << true << partial
                                           << QByteArray("bytes=400-") << qint64(400);
        QTest::newRow("complete part deleted")
            << bytes << 1000 << false << true << partial << QByteArray("bytes=0-") << qint64(0);
        QTest::newRow("oversized part deleted")
            << bytes << 1500 << false << true << partial << QByteArray("bytes=0-") << qint64(0);
        QTest::newRow("length-less part deleted")
            << bytes << 400 << false << false << partial << QByteArray("bytes=0-") << qint64(0);
        QTest::newRow("no ranges: part deleted, no Range")
            << none << 400 << false << true << partial << QByteArray() << qint64(0);
        QTest::newRow("no part file") << bytes << -1 << false << true << partial << QByteArray("bytes=0-")
                                      << qint64(0);
        // The whole file answers the range: the part file starts again
        // instead of the body being appended after the kept bytes.
        QTest::newRow("200 to a range") << bytes << 400 << false << true << whole << QByteArray("bytes=400-")
                                        << qint64(0);
    }
    void resumeAndPartFiles()
    {
        QFETCH(int, ranges);
        QFETCH(int, partBytes);
        QFETCH(bool, partIsPrefix);
        QFETCH(bool, sendLength);
        QFETCH(int, rangeAnswer);
        QFETCH(QByteArray, askedRange);
        QFETCH(qint64, firstRead);

        const QByteArray file = body(1000);
        LoopbackHttp peer;
        peer.setReply(200, file);
        peer.setRanges(LoopbackHttp::Ranges(ranges));
        peer.setRangeAnswer(LoopbackHttp::RangeAnswer(rangeAnswer));
        peer.setSendLength(sendLength);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("package.bin"));
        if (partBytes >= 0)
            writeFile(target + QStringLiteral(".part"),
                      partIsPrefix ? file.left(partBytes) : QByteArray(partBytes, 'x'));

        DownloadManager downloads;
        QSignalSpy starts(&downloads, &DownloadManager::EventDownloadStart);
        QSignalSpy progress(&downloads, &DownloadManager::EventDownloadProgress);
        QSignalSpy finishes(&downloads, &DownloadManager::EventDownloadFinish);
        QSignalSpy errors(&downloads, &DownloadManager::EventDownloadError);
        downloads.setDownloadSaveFile(target);
        downloads.download(QUrl(url(peer)));
        QVERIFY(finishes.wait(10000));
        QCOMPARE(errors.count(), 0);
        QCOMPARE(starts.count(), 1);
        QCOMPARE(finishes.at(0).at(0).toString(), target);
        QCOMPARE(testhelpers::readFile(target), file);
        QVERIFY(!QFile::exists(target + QStringLiteral(".part")));

        QCOMPARE(peer.requests().size(), 2);
        QVERIFY(peer.requests().at(0).startsWith("HEAD /files/package.bin HTTP/1.1\r\n"));
        const QByteArray get = peer.requests().at(1);
        QVERIFY(get.startsWith("GET /files/package.bin HTTP/1.1\r\n"));
        QCOMPARE(LoopbackHttp::headerOf(get, "Range"), askedRange);

        QVERIFY(!progress.isEmpty());
        const qint64 expectedTotal = sendLength ? 1000 : -1;
        for (const QList<QVariant> &report : progress) {
            QVERIFY(report.at(0).toLongLong() > firstRead);
            QVERIFY(report.at(0).toLongLong() <= 1000);
            // Without a length, the last report may give the total as the
            // count that arrived.
            const qint64 total = report.at(1).toLongLong();
            QVERIFY2(total == expectedTotal || (!sendLength && total == report.at(0).toLongLong()),
                     qPrintable(QString::number(total)));
        }
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(1000));
    }

    // The file takes its final name only at the announced length (the
    // GET's, else the HEAD's), or after a clean close when no length was
    // ever announced; a 206 is appended only where its Content-Range says;
    // a hostile length neither overflows the count nor names a file.
    void lengthRule_data()
    {
        QTest::addColumn<int>("partBytes"); // a prefix kept from before; -1 none
        QTest::addColumn<bool>("headLength");
        QTest::addColumn<int>("getLength");
        QTest::addColumn<QByteArray>("given");
        QTest::addColumn<bool>("contentRange");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("finishes");
        QTest::addColumn<int>("partAfter"); // bytes of the part file after an error; -1 not looked at

        const int asHead = int(LoopbackHttp::GetLength::AsHead);
        const int absent = int(LoopbackHttp::GetLength::Absent);
        const int given = int(LoopbackHttp::GetLength::Given);
        const int whole = int(LoopbackHttp::Mode::Whole);
        const int cut = int(LoopbackHttp::Mode::CloseMidBody);
        const QByteArray huge = QByteArray::number(std::numeric_limits<qint64>::max());
        QTest::newRow("whole, only HEAD names the length")
            << -1 << true << absent << QByteArray() << true << whole << true << 0;
        QTest::newRow("whole, no length anywhere") << -1 << false << absent << QByteArray() << true << whole << true
                                                   << 0;
        QTest::newRow("cut short, only HEAD names the length")
            << -1 << true << absent << QByteArray() << true << cut << false << 500;
        QTest::newRow("cut short, GET names the length")
            << -1 << true << asHead << QByteArray() << true << cut << false << 500;
        QTest::newRow("cut short after a kept part, only HEAD names the length")
            << 400 << true << absent << QByteArray() << true << cut << false << 700;
        QTest::newRow("206 without Content-Range") << 400 << true << asHead << QByteArray() << false << whole
                                                   << false << 400;
        QTest::newRow("huge Content-Length after a kept part")
            << 400 << true << given << huge << true << whole << false << 400;
        // The network layer may give up on such a length before any byte.
        QTest::newRow("huge Content-Length, whole answer")
            << -1 << true << given << huge << true << whole << false << -1;
        QTest::newRow("Content-Length longer than the piece")
            << 400 << true << given << QByteArray("601") << true << whole << false << 400;
        QTest::newRow("negative Content-Length") << -1 << true << given << QByteArray("-5") << true << whole << false
                                                 << 0;
    }
    void lengthRule()
    {
        QFETCH(int, partBytes);
        QFETCH(bool, headLength);
        QFETCH(int, getLength);
        QFETCH(QByteArray, given);
        QFETCH(bool, contentRange);
        QFETCH(int, mode);
        QFETCH(bool, finishes);
        QFETCH(int, partAfter);

        const QByteArray file = body(1000);
        LoopbackHttp peer;
        peer.setReply(200, file, LoopbackHttp::Mode(mode));
        peer.setSendLength(headLength);
        peer.setGetLength(LoopbackHttp::GetLength(getLength), given);
        peer.setSendContentRange(contentRange);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("package.bin"));
        const QString part = target + QStringLiteral(".part");
        if (partBytes >= 0)
            writeFile(part, file.left(partBytes));

        DownloadManager downloads;
        downloads.setIdleTimeoutMs(2000);
        QSignalSpy progress(&downloads, &DownloadManager::EventDownloadProgress);
        QSignalSpy finished(&downloads, &DownloadManager::EventDownloadFinish);
        QSignalSpy errors(&downloads, &DownloadManager::EventDownloadError);
        downloads.setDownloadSaveFile(target);
        downloads.download(QUrl(url(peer)));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count() + errors.count(), 1, 10000);
        QCOMPARE(finished.count(), finishes ? 1 : 0);
        for (const QList<QVariant> &report : progress) {
            const qint64 read = report.at(0).toLongLong();
            const qint64 total = report.at(1).toLongLong();
            QVERIFY2(read >= 0 && read <= 1000, qPrintable(QString::number(read)));
            QVERIFY2(total == -1 || total >= read, qPrintable(QString::number(total)));
        }
        if (finishes) {
            QCOMPARE(testhelpers::readFile(target), file);
            QVERIFY(!QFile::exists(part));
            return;
        }
        QVERIFY(!QFile::exists(target));
        if (partAfter >= 0)
            QCOMPARE(testhelpers::readFile(part), file.left(partAfter));
    }

    // A HEAD that fails is skipped: the GET alone fetches the file, without
    // a range, and a kept part starts again.
    void headFailsGetServes_data()
    {
        QTest::addColumn<int>("headStatus");
        QTest::newRow("HEAD 404") << 404;
        QTest::newRow("HEAD 405") << 405;
        QTest::newRow("HEAD 500") << 500;
    }
    void headFailsGetServes()
    {
        QFETCH(int, headStatus);
        const QByteArray file = body(3000);
        LoopbackHttp peer;
        peer.setReply(200, file);
        peer.setHeadStatus(headStatus);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("offered.pdf"));
        writeFile(target + QStringLiteral(".part"), file.left(400));
        DownloadManager downloads;
        QSignalSpy finished(&downloads, &DownloadManager::EventDownloadFinish);
        QSignalSpy errors(&downloads, &DownloadManager::EventDownloadError);
        downloads.setDownloadSaveFile(target);
        downloads.download(QUrl(url(peer)));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count() + errors.count(), 1, 10000);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(testhelpers::readFile(target), file);
        QCOMPARE(peer.requests().size(), 2);
        QVERIFY(peer.requests().at(0).startsWith("HEAD "));
        QVERIFY(peer.requests().at(1).startsWith("GET "));
        QCOMPARE(LoopbackHttp::headerOf(peer.requests().at(1), "Range"), QByteArray());
    }

    // Paused before any byte came, then resumed: the same offset is asked
    // for again, and the file comes out whole.
    void pauseBeforeDataThenResume()
    {
        const QByteArray file = body(3000);
        LoopbackHttp peer;
        peer.setReply(200, file, LoopbackHttp::Mode::StallGet);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("offered.pdf"));
        writeFile(target + QStringLiteral(".part"), file.left(400));

        DownloadManager downloads;
        QSignalSpy starts(&downloads, &DownloadManager::EventDownloadStart);
        QSignalSpy finishes(&downloads, &DownloadManager::EventDownloadFinish);
        QSignalSpy errors(&downloads, &DownloadManager::EventDownloadError);
        downloads.setDownloadSaveFile(target);
        downloads.download(QUrl(url(peer)));
        QTRY_VERIFY(!peer.request("GET").isEmpty());
        downloads.pause();
        peer.setReply(200, file);
        downloads.resume();
        QVERIFY(finishes.wait(10000));
        QCOMPARE(errors.count(), 0);
        QCOMPARE(starts.count(), 2);
        QCOMPARE(testhelpers::readFile(target), file);
        QList<QByteArray> gets;
        for (const QByteArray &r : peer.requests()) {
            if (r.startsWith("GET "))
                gets << LoopbackHttp::headerOf(r, "Range");
        }
        QCOMPARE(gets, (QList<QByteArray>{"bytes=400-", "bytes=400-"}));
    }

    // An idle time-out aborts the request and is the download's one event;
    // the bytes so far stay in the part file and a resume continues there.
    void idleTimeoutThenResume()
    {
        const QByteArray file = body(20000);
        LoopbackHttp peer;
        peer.setReply(200, file, LoopbackHttp::Mode::StallMidBody);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("slow.bin"));
        DownloadManager downloads;
        downloads.setIdleTimeoutMs(300);
        QSignalSpy finishes(&downloads, &DownloadManager::EventDownloadFinish);
        QSignalSpy errors(&downloads, &DownloadManager::EventDownloadError);
        downloads.setDownloadSaveFile(target);
        downloads.download(QUrl(url(peer)));
        QVERIFY(errors.wait(10000));
        QCOMPARE(finishes.count(), 0);
        const QByteArray kept = testhelpers::readFile(target + QStringLiteral(".part"));
        QCOMPARE(kept, file.left(10000));
        QVERIFY(!QFile::exists(target));

        peer.setReply(200, file);
        downloads.resume();
        QVERIFY(finishes.wait(10000));
        QCOMPARE(errors.count(), 1);
        QCOMPARE(finishes.count(), 1);
        QCOMPARE(testhelpers::readFile(target), file);
        QCOMPARE(LoopbackHttp::headerOf(peer.requests().last(), "Range"), QByteArray("bytes=10000-"));
    }

    // A second download of a target whose transfer still runs replaces that
    // transfer: it stops and reports its one error, only the new one writes
    // the part file, and the target ends up holding the new URL's bytes
    // (the stopped transfer's bytes are continued only when they came from
    // the same URL).
    void sameTargetTwice_data()
    {
        QTest::addColumn<bool>("sameUrl");
        QTest::newRow("same URL") << true;
        QTest::newRow("another URL") << false;
    }
    void sameTargetTwice()
    {
        QFETCH(bool, sameUrl);
        // Large enough that the first transfer still runs when the second starts.
        const QByteArray first = body(400000);
        QByteArray second = first;
        if (!sameUrl)
            std::reverse(second.begin(), second.end());
        LoopbackHttp firstPeer;
        firstPeer.setReply(200, first);
        LoopbackHttp secondPeer;
        secondPeer.setReply(200, second);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("offered.pdf"));
        const QString part = target + QStringLiteral(".part");

        DownloadManager downloads;
        QSignalSpy finishes(&downloads, &DownloadManager::EventDownloadFinish);
        QSignalSpy errors(&downloads, &DownloadManager::EventDownloadError);
        downloads.setDownloadSaveFile(target);
        downloads.download(QUrl(url(firstPeer)));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(part).size() > 0, 10000);
        QCOMPARE(finishes.count() + errors.count(), 0);

        downloads.download(QUrl(url(sameUrl ? firstPeer : secondPeer)));
        QCOMPARE(errors.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(finishes.count(), 1, 20000);
        QCOMPARE(finishes.at(0).at(0).toString(), target);
        QCOMPARE(testhelpers::readFile(target), second);
        QVERIFY(!QFile::exists(part));
        // Nothing of the stopped transfer comes later.
        QTest::qWait(200);
        QCOMPARE(finishes.count(), 1);
        QCOMPARE(errors.count(), 1);
        const LoopbackHttp &lastPeer = sameUrl ? firstPeer : secondPeer;
        const QByteArray lastGet = lastPeer.requests().last();
        QVERIFY(lastGet.startsWith("GET "));
        // The same URL's bytes so far are kept; another URL's start again.
        if (sameUrl)
            QVERIFY(LoopbackHttp::headerOf(lastGet, "Range") != "bytes=0-");
        else
            QCOMPARE(LoopbackHttp::headerOf(lastGet, "Range"), QByteArray("bytes=0-"));
    }

    // An existing file at the target is replaced; a target that cannot be
    // written or renamed to is an error, not a finish.
    void targets_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("finishes");
        QTest::newRow("existing file replaced") << "existing.bin" << true;
        QTest::newRow("folder missing") << "no/such/folder/file.bin" << false;
        QTest::newRow("rename fails") << "busy" << false;
    }
    void targets()
    {
        QFETCH(QString, target);
        QFETCH(bool, finishes);
        QTemporaryDir dir;
        const QString path = dir.filePath(target);
        writeFile(dir.filePath(QStringLiteral("existing.bin")), "old bytes, longer than the new ones .....");
        // A folder with something in it cannot be replaced by the file.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("busy/inside")));

        const QByteArray file = body(5000);
        LoopbackHttp peer;
        peer.setReply(200, file);
        DownloadManager downloads;
        QSignalSpy finished(&downloads, &DownloadManager::EventDownloadFinish);
        QSignalSpy errors(&downloads, &DownloadManager::EventDownloadError);
        downloads.setDownloadSaveFile(path);
        downloads.download(QUrl(url(peer)));
        QTRY_COMPARE_WITH_TIMEOUT(finished.count() + errors.count(), 1, 10000);
        QCOMPARE(finished.count(), finishes ? 1 : 0);
        if (finishes)
            QCOMPARE(testhelpers::readFile(path), file);
        QTest::qWait(100);
        QCOMPARE(finished.count() + errors.count(), 1);
    }

    // One error and nothing more: a HEAD that fails is followed by one GET,
    // and when that fails too the download ends with no file left; a URL
    // that is not http or https is refused before any request.
    void oneErrorOnly_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("requests");
        QTest::newRow("HEAD and GET 404") << "" << 404 << 2;
        QTest::newRow("HEAD and GET 500") << "" << 500 << 2;
        QTest::newRow("file:") << "file:///etc/hostname" << 200 << 0;
        QTest::newRow("qrc:") << "qrc:/lang/en.qm" << 200 << 0;
        QTest::newRow("data:") << "data:text/plain,hello" << 200 << 0;
        QTest::newRow("ftp:") << "ftp://127.0.0.1/a" << 200 << 0;
    }
    void oneErrorOnly()
    {
        QFETCH(QString, url);
        QFETCH(int, status);
        QFETCH(int, requests);
        LoopbackHttp peer;
        peer.setReply(status, "not here");
        QTemporaryDir dir;
        DownloadManager downloads;
        QSignalSpy starts(&downloads, &DownloadManager::EventDownloadStart);
        QSignalSpy finished(&downloads, &DownloadManager::EventDownloadFinish);
        QSignalSpy errors(&downloads, &DownloadManager::EventDownloadError);
        downloads.setDownloadSaveFile(dir.filePath(QStringLiteral("x")));
        downloads.download(QUrl(url.isEmpty() ? this->url(peer) : url));
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
        QTest::qWait(200);
        QCOMPARE(errors.count(), 1);
        QCOMPARE(finished.count(), 0);
        QCOMPARE(starts.count(), requests > 0 ? 1 : 0);
        QCOMPARE(peer.requests().size(), requests);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Without a save path the file lands in the Downloads folder as
    // "Zelmor_<time><suffix>", the suffix neutral unless set.
    void defaultName()
    {
        LoopbackHttp peer;
        peer.setReply(200, body(100));
        for (const QString &suffix : {QString(), QStringLiteral(".deb")}) {
            DownloadManager downloads;
            if (!suffix.isEmpty())
                downloads.setDefaultSuffix(suffix);
            QSignalSpy finished(&downloads, &DownloadManager::EventDownloadFinish);
            downloads.download(QUrl(url(peer)));
            QVERIFY(finished.wait(10000));
            const QFileInfo saved(finished.at(0).at(0).toString());
            QCOMPARE(saved.absolutePath(),
                     QFileInfo(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).absoluteFilePath());
            const QString expected = QStringLiteral("^Zelmor_\\d{14}\\%1$").arg(suffix.isEmpty() ? ".bin" : suffix);
            QVERIFY2(QRegularExpression(expected).match(saved.fileName()).hasMatch(), qPrintable(saved.fileName()));
            QCOMPARE(testhelpers::readFile(saved.filePath()), body(100));
            QFile::remove(saved.filePath());
        }
    }
};

QTEST_GUILESS_MAIN(tst_DownloadManager)
#include "tst_DownloadManager.moc"
