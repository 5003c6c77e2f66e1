#include "fileexchange/FileExchange.h"
#include "fileexchange/FileServer.h"
#include "protocol/ReceiverPorts.h"
#include "tests/mainwindow/ConnectedWindow.h"
#include "tests/support/TestHelpers.h"
#include "tests/support/LoopbackHttp.h"
#include "widgets/DialogSaveFile.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

// Files both ways through the window, in this process and in a network
// namespace of the test's own (the receiver's command port is its real
// 8121): the receiver's offer on the control channel shows the save dialog,
// and the file is downloaded from a loopback HTTP server into the place the
// user chose; a file picked after a click on the document button is
// announced on the command port and the receiver fetches the same bytes.
class tst_MainWindowFiles : public QObject
{
    Q_OBJECT
private:
    static constexpr quint16 kCommandPort = ReceiverPorts::kCommand;

    static int lastValue(const FakeControlChannel *control, const QString &key)
    {
        const QList<FakeControlChannel::Line> lines = control->linesWithKey(key);
        return lines.isEmpty() ? -1 : lines.last().object.value(key).toInt(-1);
    }

    // The field after a word in the command port's bytes ("test" gives the
    // auth message's port, "Open" the announced path).
    static QByteArray fieldAfter(const QByteArray &wire, const QByteArray &word)
    {
        const int start = wire.indexOf(word + ' ');
        if (start < 0)
            return QByteArray();
        const int from = start + word.size() + 1;
        return wire.mid(from, wire.indexOf(' ', from) - from);
    }

    // The text of the window's message card while it is shown.
    static QString shownMessage(QWidget *window)
    {
        for (QLabel *label : window->findChildren<QLabel *>(QStringLiteral("label_msg_msg"))) {
            if (label->isVisible())
                return label->text();
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        const QString notOwn = testhelpers::takeOwnNetwork();
        if (!notOwn.isEmpty())
            testhelpers::skipProgram(notOwn);
    }

    // Accepted: the dialog shows the decoded name, the user's place gets
    // the bytes fetched from the URL as received, the receiver hears 1 and
    // then 1. Refused: it hears 2 and nothing is fetched.
    void offeredFiles()
    {
        CastingReceiverRig rig;
        QVERIFY(rig.start(kCommandPort));
        ConnectedWindow w;
        QVERIFY(w.connectTo(rig));
        FakeControlChannel *control = rig.receiver.controlChannel();
        auto *dialog = w.window->findChild<DialogSaveFile *>();
        QVERIFY(dialog);
        QTemporaryDir folder;
        const QString chosen = folder.filePath(QStringLiteral("kept.txt"));
        QString proposed;
        dialog->setSaveChooser([&](const QString &, const QString &startPath,
                                   const std::function<void(const QString &)> &done) {
            proposed = startPath;
            done(chosen);
        });

        LoopbackHttp http;
        const QByteArray body = QByteArray("minutes of the meeting\n").repeated(5000);
        http.setReply(200, body);
        const QString url = QStringLiteral("http://127.0.0.1:%1/files/%E4%BC%9A%E8%AE%AE%20notes.txt").arg(http.port());
        const QString name = QString::fromUtf8("\xe4\xbc\x9a\xe8\xae\xae notes.txt");
        control->sendMessage({{QStringLiteral("requestShareFile"), url}});
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("label_msg"))->text().contains(name));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn_save")), Qt::LeftButton);
        QTRY_COMPARE(lastValue(control, QStringLiteral("replyShareFile")), 1);
        QTRY_COMPARE_WITH_TIMEOUT(lastValue(control, QStringLiteral("shareFileStatus")), 1, 10000);
        QVERIFY(proposed.endsWith(QLatin1Char('/') + name));
        QVERIFY(http.request("GET").startsWith("GET /files/%E4%BC%9A%E8%AE%AE%20notes.txt HTTP/1.1\r\n"));
        QCOMPARE(testhelpers::readFile(chosen), body);
        // The window tells where the file went, as plain text.
        QTRY_VERIFY(shownMessage(w.window.get()).contains(chosen));
        for (QPushButton *ok : w.window->findChildren<QPushButton *>(QStringLiteral("btn_OK_msg"))) {
            if (ok->isVisible())
                ok->click();
        }
        QTRY_VERIFY(shownMessage(w.window.get()).isEmpty());

        LoopbackHttp refusedHttp;
        control->sendMessage({{QStringLiteral("requestShareFile"),
                               QStringLiteral("http://127.0.0.1:%1/b.txt").arg(refusedHttp.port())}});
        QTRY_VERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn_cancel")), Qt::LeftButton);
        QTRY_COMPARE(lastValue(control, QStringLiteral("replyShareFile")), 2);
        QTest::qWait(300);
        QVERIFY(refusedHttp.request().isEmpty());
        QCOMPARE(control->countWithKey(QStringLiteral("shareFileStatus")), 1);
    }

    // The document button, the file picker, then the receiver's side: the
    // announcement on its command port and a fetch that gets the same
    // bytes; another address is refused.
    void aFileSharedFromTheWindow()
    {
        CastingReceiverRig rig;
        QVERIFY(rig.start(kCommandPort));
        ConnectedWindow w;
        QVERIFY(w.connectTo(rig));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Quarterly Report.PDF"));
        const QByteArray bytes = QByteArray("%PDF-1.4 quarterly figures\n").repeated(3000);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();

        QVERIFY(w.click("btn_doc"));
        QFileDialog *picker = nullptr;
        QTRY_VERIFY((picker = w.window->findChild<QFileDialog *>()) && picker->isVisible());
        // The file server runs before a file is picked; until one is shared
        // it lets nobody in.
        QCOMPARE(testhelpers::httpRequestFrom(rig.receiver.ip(), FileServer::kFirstPort, "/").status, 403);
        // The user types the file's path and presses Enter.
        auto *name = picker->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->clear();
        QTest::keyClicks(name, path);
        QTest::keyClick(name, Qt::Key_Return);

        FakeTcpService *commandPort = rig.receiver.commandPort()->service();
        QTRY_VERIFY_WITH_TIMEOUT(commandPort->received().contains("Openfile\r\nOpen /")
                                     && commandPort->received().endsWith(" \r\n"),
                                 10000);
        const QByteArray wire = commandPort->received();
        const quint16 port = quint16(fieldAfter(wire, "test").toUInt());
        const QByteArray announced = fieldAfter(wire, "Open");
        QVERIFY2(port >= FileServer::kFirstPort, wire.constData());
        QCOMPARE(announced, FileExchange::announcedPath(QFileInfo(path).canonicalFilePath()));
        QVERIFY(wire.endsWith(announced + " application/pdf \r\n"));

        const testhelpers::HttpAnswer fetched = testhelpers::httpRequestFrom(rig.receiver.ip(), port, announced);
        QCOMPARE(fetched.status, 200);
        QCOMPARE(fetched.body, bytes);
        QCOMPARE(testhelpers::httpRequestFrom(QStringLiteral("127.0.0.2"), port, announced).status, 403);
    }
};

QTEST_MAIN(tst_MainWindowFiles)
#include "tst_MainWindowFiles.moc"
