/*
 * Takes file offers through FileOfferHandler, from the URL that arrives to the saved file, with a
 * real DownloadManager and a small HTTP peer on loopback. An offer calls the show callback, which
 * returns an id; answerOffer with that id sends the reply and, when accepted, starts the download,
 * whose outcome comes back as shareFileState. The other tests cover offers that are turned down,
 * never shown, or cancelled while loading. init() and cleanup() give each test its own handler and
 * manager.
 */
#include "mainwindow/DownloadManager.h"
#include "mainwindow/FileOfferHandler.h"

#include "tests/support/TestHelpers.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

namespace {

// A loopback HTTP peer: answers each request with the canned head and
// body, in chunks a little apart, and can stop early or stall.
class LoopbackHttp : public QObject
{
public:
    // CloseMidBody announces the full length but sends half the body. Stall takes the request and
    // never replies, leaving the connection open.
    enum class Mode { Whole, CloseMidBody, Stall };

    LoopbackHttp()
    {
        // With no port given the system picks a free one, which port() passes on for the URL.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // A request may arrive in several reads, so it is collected until the blank line
                // that ends its head. m_answered belongs to the peer and not to the socket, so a
                // peer answers once in its life.
                m_request += socket->readAll();
                if (m_request.contains("\r\n\r\n") && !m_answered) {
                    m_answered = true;
                    answer(socket);
                }
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QByteArray request() const { return m_request; }
    // Call it before the request arrives: answer() reads these values at that moment.
    void setReply(int status, const QByteArray &body, Mode mode = Mode::Whole)
    {
        m_status = status;
        m_body = body;
        m_mode = mode;
    }

private:
    void answer(QTcpSocket *socket)
    {
        if (m_mode == Mode::Stall)
            return;
        // The length is that of the full body even when half is sent. That gap is what tells the
        // client the file is incomplete.
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(m_status) + " X\r\nContent-Length: "
                                + QByteArray::number(m_body.size()) + "\r\nConnection: close\r\n\r\n";
        const QByteArray body = m_mode == Mode::CloseMidBody ? m_body.left(m_body.size() / 2) : m_body;
        QByteArray all = head + body;
        // The reply dribbles out in pieces.
        auto *pieces = new QTimer(socket);
        // The lambda is mutable and holds its own copy of the bytes, because answer() has returned
        // before the first tick. The timer is a child of the socket and goes with it.
        connect(pieces, &QTimer::timeout, socket, [socket, pieces, all]() mutable {
            socket->write(all.left(4096));
            all.remove(0, 4096);
            if (all.isEmpty()) {
                pieces->stop();
                // disconnectFromHost() lets bytes still queued go out before it closes.
                socket->disconnectFromHost();
            }
        });
        pieces->start(5);
    }

    QTcpServer m_server;
    QByteArray m_request;
    bool m_answered = false;
    int m_status = 200;
    QByteArray m_body;
    Mode m_mode = Mode::Whole;
};

} // namespace

class tst_FileOfferHandler : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_downloads = new DownloadManager(this);
        m_handler = new FileOfferHandler(m_downloads, this);
        m_shown.clear();
        // Takes the place of the dialog. The count of shown offers serves as the id, so the first
        // offer of a test gets 1, the id the tests answer with.
        m_handler->setShowOffer([this](const QString &name) {
            m_shown << name;
            return m_shown.size();
        });
    }
    void cleanup()
    {
        // The handler goes first because it was given a pointer to the manager.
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
    // complete, then the outcome; a failure leaves no file.
    void downloads()
    {
        QFETCH(int, status);
        QFETCH(int, mode);
        QFETCH(int, state);
        // 14 bytes times 20000 make 280000, sent as 69 pieces of up to 4096, so a partly written
        // file has time to exist.
        const QByteArray body = QByteArray("offered bytes ").repeated(20000);
        LoopbackHttp peer;
        peer.setReply(status, body, LoopbackHttp::Mode(mode));
        // Keeps the stalled row short, well inside the 5 second wait below.
        m_downloads->setStallTimeoutMs(500);

        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("saved.bin"));
        QSignalSpy replies(m_handler, &FileOfferHandler::replyShareFile);
        QSignalSpy states(m_handler, &FileOfferHandler::shareFileState);
        // arg() replaces the lowest numbered marker, which is %1. The escapes %96 and %87 look
        // like markers too but stay as they are, as one value is passed.
        const QString url = QStringLiteral("http://127.0.0.1:%1/files/%E6%96%87.bin").arg(peer.port());
        QVERIFY(m_handler->offer(url));
        // The name shown is decoded, while the request further down must still carry the escapes.
        QCOMPARE(m_shown, QStringList{QString::fromUtf8("\xe6\x96\x87.bin")});
        QCOMPARE(replies.count(), 0);

        m_handler->answerOffer(1, FileOfferHandler::kAnswerSaved, target);
        QCOMPARE(replies.count(), 1);
        QCOMPARE(replies.at(0).at(0).toInt(), 1);
        QVERIFY(m_handler->isDownloading());
        QVERIFY(states.wait(5000));
        QCOMPARE(states.count(), 1);
        QCOMPARE(states.at(0).at(0).toInt(), state);
        QVERIFY(!m_handler->isDownloading());
        // The URL is fetched as received.
        QVERIFY(peer.request().startsWith("GET /files/%E6%96%87.bin HTTP/1.1\r\n"));
        if (state == 1) {
            QCOMPARE(testhelpers::readFile(target), body);
        } else {
            QVERIFY(!QFile::exists(target));
            // Hidden files are listed too, so a leftover partial file under another name would be
            // noticed.
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        }
        // A second answer to the same offer does nothing.
        m_handler->answerOffer(1, FileOfferHandler::kAnswerSaved, target);
        QCOMPARE(replies.count(), 1);
    }

    void refusedOrTimedOut_data()
    {
        QTest::addColumn<int>("result");
        QTest::newRow("refused") << 0;
        // Refusal and time-out differ for the handler but both reach the sender as reply 2.
        QTest::newRow("timed out") << 10;
    }
    void refusedOrTimedOut()
    {
        QFETCH(int, result);
        QSignalSpy replies(m_handler, &FileOfferHandler::replyShareFile);
        QSignalSpy starts(m_downloads, &DownloadManager::EventDownloadStart);
        QVERIFY(m_handler->offer(QStringLiteral("http://127.0.0.1:9/a.pdf")));
        m_handler->answerOffer(1, result, QString());
        QCOMPARE(replies.count(), 1);
        QCOMPARE(replies.at(0).at(0).toInt(), 2);
        QCOMPARE(starts.count(), 0);
    }

    void offersNotShown_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("replies");
        // An empty URL gets no reply at all, whereas a scheme other than HTTP is answered with 2.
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
        if (replies)
            QCOMPARE(spy.at(0).at(0).toInt(), 2);
    }

    // A disconnect during a download stops it and reports 0.
    void cancelledDownload()
    {
        LoopbackHttp peer;
        // A stalled peer keeps the download open, so cancelAll() is sure to meet it unfinished.
        peer.setReply(200, "x", LoopbackHttp::Mode::Stall);
        QTemporaryDir dir;
        QSignalSpy states(m_handler, &FileOfferHandler::shareFileState);
        QVERIFY(m_handler->offer(QStringLiteral("http://127.0.0.1:%1/a").arg(peer.port())));
        m_handler->answerOffer(1, FileOfferHandler::kAnswerSaved, dir.filePath("a"));
        // Waits for the request to reach the peer; cancelling sooner would test a download that
        // had not got going.
        QTRY_VERIFY(!peer.request().isEmpty());
        m_handler->cancelAll();
        QTRY_COMPARE(states.count(), 1);
        QCOMPARE(states.at(0).at(0).toInt(), 0);
        QVERIFY(!QFile::exists(dir.filePath("a")));
    }

private:
    DownloadManager *m_downloads = nullptr;
    FileOfferHandler *m_handler = nullptr;
    // Names passed to the show callback; its length is also the source of the ids.
    QStringList m_shown;
};

QTEST_GUILESS_MAIN(tst_FileOfferHandler)
#include "tst_FileOfferHandler.moc"
