/*
 * Drives the update code from the posted form to the hand-over of the package, with real HTTP over
 * loopback and the desktop side replaced by recorders. Rig joins a manager to a visible main
 * widget, three outcome spies and lambdas that note opened files and quit codes, and offer()
 * writes the JSON that makes the dialog appear. A slot ending in _data supplies the rows for the
 * test of the same name. The skipped version lives in a settings file outside the Rig, so init()
 * clears it before each row. Outcomes of HTTP checks arrive through the event loop and are waited
 * for, while a refused URL is compared at once.
 */
#include "update/DownloadManager.h"
#include "update/UpdateDecision.h"
#include "update/UpdateManager.h"
#include "update/UpdateMessageDialog.h"
#include "update/UpdateProgressDialog.h"
#include "update/UpdateSettings.h"
#include "update/VersionUpdate.h"

#include "app/SettingsFiles.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/LoopbackHttp.h"
#include "tests/support/TestHelpers.h"

#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

// The update against a loopback update service: the form that is posted,
// what each reply ends in, the offer's buttons, the package's download and
// MD5 check before the hand-over to the (recorded) desktop opener, the size
// texts and the https rule.
class tst_UpdateManager : public QObject
{
    Q_OBJECT
private:
    // settingsDefaults() compares the built-in application key with this text, so the two have to
    // change together.
    static constexpr char kKey[] = "Qp3xZr8LbN2vTy6WmK4sJd9FgH1cXe7U";

    // Members are built in the order they stand here: the widget before the manager that takes its
    // address, the manager before the spies that connect to it. Destruction runs backwards, so no
    // spy or manager outlives what it refers to.
    struct Rig
    {
        QWidget mainWidget;
        UpdateManager manager{&mainWidget};
        // Filled by the lambdas in call order, so comparing the whole list checks the number of
        // calls as well as their values.
        QList<QUrl> opened;
        QList<int> quits;
        // The three ends a check can have. The spies connect before a request is made, so an
        // outcome signalled from inside requestUpdateCheck() is counted too.
        QSignalSpy newest{&manager, &UpdateManager::EventAlreadyNewestVersion};
        QSignalSpy networkError{&manager, &UpdateManager::sinnalNetworkError};
        QSignalSpy newVersion{&manager, &UpdateManager::signalNewVersion};

        Rig()
        {
            // A fixed address makes the posted form the same on every machine; requestBody() puts
            // in a source of its own.
            manager.setMacAddressSource([] { return QStringLiteral("0a:1b:2c:3d:4e:5f"); });
            manager.setOpener([this](const QUrl &file) {
                opened << file;
                return true;
            });
            // Noting the code in place of ending the process lets a test go on and look at the
            // state after the quit.
            manager.setQuit([this](int code) { quits << code; });
            mainWidget.show();
        }
        // In a test with one check, 0 means it is still running and 2 means that it reported
        // twice.
        int outcomes() const { return newest.count() + networkError.count() + newVersion.count(); }
        // For a loopback URL the outcome comes later, so the caller has to wait for it. The port
        // is the given service's own, which lets one Rig ask two services in turn.
        void check(const LoopbackHttp &service)
        {
            manager.requestUpdateCheck(QString::fromLatin1(kKey), QStringLiteral("Zelmor"),
                                       QStringLiteral("http://127.0.0.1:%1/app_update.php").arg(service.port()),
                                       QStringLiteral("439"), QStringLiteral("7.5.228"));
        }
    };

    // Empties the whole ini file, not just the skip key. The temporary QSettings writes its change
    // back when it is destroyed at the end of the statement, so later readers find the key gone.
    static void clearSkip()
    {
        QSettings(settingsfiles::roamingZelmorIniPath(), QSettings::IniFormat).clear();
    }
    // The version is always the text "440", one above the 439 that Rig::check() posts.
    // QJsonDocument escapes the values, so the notes may hold quotes or line breaks.
    static QByteArray offer(const QString &packageUrl, const QString &md5, const QString &info = QString())
    {
        return QJsonDocument(QJsonObject{{"code", 0},
                                         {"needUpdate", true},
                                         {"versionCode", "440"},
                                         {"packageUrl", packageUrl},
                                         {"md5Code", md5},
                                         {"updateInfo", info},
                                         {"force_update", false}})
            .toJson();
    }

private slots:
    // Qt Test calls this before each test function and each data row. Without it, the 440 stored
    // by one row would turn the next row's offer of 440 into "newest".
    void init() { clearSkip(); }

    // Each reply ends the check in exactly one outcome.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("skipped"); // -1: no skip key
        QTest::addColumn<QString>("outcome");
        // This tail closes the JSON object, so a row writes only the fields in front of it. The
        // MD5 mixes small and capital letters, and the "new" rows show that both are accepted.
        const QByteArray pkg = ", \"packageUrl\": \"https://update.invalid/p.deb\", "
                               "\"md5Code\": \"0123456789abcdef0123456789ABCDEF\"}";
        QTest::newRow("offer") << "{\"code\": 0, \"needUpdate\": true, \"versionCode\": \"440\"" + pkg << -1
                               << "new";
        QTest::newRow("code as text") << "{\"code\": \"0\", \"needUpdate\": true, \"versionCode\": \"440\"" + pkg
                                      << -1 << "new";
        QTest::newRow("code 1") << "{\"code\": 1, \"needUpdate\": true, \"versionCode\": \"440\"" + pkg << -1
                                << "newest";
        QTest::newRow("needUpdate false") << "{\"code\": 0, \"needUpdate\": false, \"versionCode\": \"440\"" + pkg
                                          << -1 << "newest";
        // A missing field counts as false: the check ends as "newest", not as an error.
        QTest::newRow("needUpdate missing") << "{\"code\": 0, \"versionCode\": \"440\"" + pkg << -1 << "newest";
        // Skipping goes by equality, not by order: a stored 440 hides the offered 440, while the
        // stored 439 of the next row lets it through.
        QTest::newRow("skipped version") << "{\"code\": 0, \"needUpdate\": true, \"versionCode\": \"440\"" + pkg
                                         << 440 << "newest";
        QTest::newRow("another version skipped")
            << "{\"code\": 0, \"needUpdate\": true, \"versionCode\": \"440\"" + pkg << 439 << "new";
        // A number reads as version 0; with no skip key nothing is skipped.
        QTest::newRow("versionCode as number, no skip key")
            << "{\"code\": 0, \"needUpdate\": true, \"versionCode\": 440" + pkg << -1 << "new";
        // A stored 0 is a real value and differs from having no key. The number 440 reads as 0,
        // equals the stored 0 and is skipped; the same reply is offered in the row above, where
        // nothing is stored.
        QTest::newRow("versionCode as number, 0 skipped")
            << "{\"code\": 0, \"needUpdate\": true, \"versionCode\": 440" + pkg << 0 << "newest";
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << -1 << "error";
        QTest::newRow("JSON, not an object") << QByteArray("[1, 2]") << -1 << "error";
        // The rest of this reply is a valid offer, so the package's address alone makes it an
        // error.
        QTest::newRow("http package elsewhere")
            << QByteArray("{\"code\": 0, \"needUpdate\": true, \"versionCode\": \"440\", \"packageUrl\": "
                          "\"http://update.invalid/p.deb\", \"md5Code\": \"0123456789abcdef0123456789abcdef\"}")
            << -1 << "error";
        QTest::newRow("md5 too short")
            << QByteArray("{\"code\": 0, \"needUpdate\": true, \"versionCode\": \"440\", \"packageUrl\": "
                          "\"https://update.invalid/p.deb\", \"md5Code\": \"0123456789abcdef\"}")
            << -1 << "error";
        // replies() turns the empty body into a service that never answers, so this row ends
        // through the check's time-out and not through parsing.
        QTest::newRow("time-out") << QByteArray() << -1 << "error";
    }
    // Only "code" 0 (the number or the text "0") is success, and only
    // exactly 32 hexadecimal digits are an MD5: the reply is decided alone.
    void replyValues_data()
    {
        // Both texts are raw JSON pasted into the reply, quotes included. That is how a row can
        // pass null, a list or a bare number where a string is expected.
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QByteArray>("md5");
        // The outcome travels as int, a type that Qt Test can keep in a column and print when a
        // comparison fails.
        QTest::addColumn<int>("outcome");
        const QByteArray md5 = "\"0123456789abcdef0123456789ABCDEF\"";
        const int offer = int(updatedecision::Outcome::Offer);
        const int newest = int(updatedecision::Outcome::Newest);
        const int bad = int(updatedecision::Outcome::BadReply);
        QTest::newRow("0") << QByteArray("0") << md5 << offer;
        QTest::newRow("\"0\"") << QByteArray("\"0\"") << md5 << offer;
        // As a JSON number, 0.0 equals 0 and so counts as success.
        QTest::newRow("0.0") << QByteArray("0.0") << md5 << offer;
        QTest::newRow("1") << QByteArray("1") << md5 << newest;
        // No conversion between types takes place: false and null would both become 0 as integers,
        // yet neither is success.
        QTest::newRow("true") << QByteArray("true") << md5 << newest;
        QTest::newRow("false") << QByteArray("false") << md5 << newest;
        QTest::newRow("null") << QByteArray("null") << md5 << newest;
        // The number has to equal 0 before any rounding. Cut to an integer, 0.5, -0.5 and 1e-300
        // would all become 0 and pass; 1e300 lies outside the range of an int.
        QTest::newRow("0.5") << QByteArray("0.5") << md5 << newest;
        QTest::newRow("-0.5") << QByteArray("-0.5") << md5 << newest;
        QTest::newRow("1e300") << QByteArray("1e300") << md5 << newest;
        QTest::newRow("1e-300") << QByteArray("1e-300") << md5 << newest;
        QTest::newRow("[1]") << QByteArray("[1]") << md5 << newest;
        QTest::newRow("[0]") << QByteArray("[0]") << md5 << newest;
        QTest::newRow("{}") << QByteArray("{}") << md5 << newest;
        QTest::newRow("\"\"") << QByteArray("\"\"") << md5 << newest;
        // A text has to be the single character 0. Number parsing that allows blanks or a 0x
        // prefix would let this row and the next one through.
        QTest::newRow("\" 0\"") << QByteArray("\" 0\"") << md5 << newest;
        QTest::newRow("\"0x0\"") << QByteArray("\"0x0\"") << md5 << newest;
        QTest::newRow("\"0.5\"") << QByteArray("\"0.5\"") << md5 << newest;
        // The doubled backslash puts a JSON escape into the reply, so the decoded MD5 has 33
        // characters, the last a line end. A pattern closed with $ would accept it, because $ also
        // matches just before a final line end.
        QTest::newRow("md5 with a line end") << QByteArray("0") << QByteArray("\"0123456789abcdef0123456789abcdef\\n\"")
                                             << bad;
        QTest::newRow("md5 with CR LF") << QByteArray("0")
                                        << QByteArray("\"0123456789abcdef0123456789abcdef\\r\\n\"") << bad;
        QTest::newRow("md5 of 31") << QByteArray("0") << QByteArray("\"0123456789abcdef0123456789abcde\"") << bad;
        QTest::newRow("md5 of 33") << QByteArray("0") << QByteArray("\"0123456789abcdef0123456789abcdef0\"")
                                   << bad;
        QTest::newRow("md5 not hex") << QByteArray("0") << QByteArray("\"0123456789abcdef0123456789abcdeg\"")
                                     << bad;
        // It has 32 digits, but it is a JSON number and not a string, so it does not count as an
        // MD5.
        QTest::newRow("md5 as a number") << QByteArray("0") << QByteArray("12345678901234567890123456789012")
                                         << bad;
    }
    void replyValues()
    {
        QFETCH(QByteArray, code);
        QFETCH(QByteArray, md5);
        QFETCH(int, outcome);
        const QByteArray reply = "{\"code\": " + code + ", \"needUpdate\": true, \"versionCode\": \"440\", "
                                 "\"packageUrl\": \"https://update.invalid/p.deb\", \"md5Code\": " + md5 + "}";
        // nullopt says that no version is skipped. The decision needs no manager, socket or event
        // loop, so the result can be compared straight away.
        const updatedecision::Decision d = updatedecision::decide(reply, std::nullopt);
        QCOMPARE(int(d.outcome), outcome);
    }

    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, skipped);
        QFETCH(QString, outcome);
        // A skip of -1 writes nothing, which leaves the key absent, while 0 is stored like any
        // other version. This has to come before the check, whose reply is held against the stored
        // value.
        if (skipped >= 0)
            writeSkippedVersion(skipped);
        LoopbackHttp service;
        service.setContentType("application/json");
        service.setReply(200, reply, reply.isEmpty() ? LoopbackHttp::Mode::Stall : LoopbackHttp::Mode::Whole);
        Rig rig;
        // Keeps the row with the silent service short; the 10 seconds below are only the upper
        // limit of the wait.
        rig.manager.setCheckTimeoutMs(300);
        rig.check(service);
        QTRY_COMPARE_WITH_TIMEOUT(rig.outcomes(), 1, 10000);
        QCOMPARE(rig.newest.count(), outcome == QLatin1String("newest") ? 1 : 0);
        QCOMPARE(rig.networkError.count(), outcome == QLatin1String("error") ? 1 : 0);
        QCOMPARE(rig.newVersion.count(), outcome == QLatin1String("new") ? 1 : 0);
        // An offer hides the main window and shows the offer; nothing is
        // downloaded before Upgrade.
        QCOMPARE(rig.mainWidget.isVisible(), outcome != QLatin1String("new"));
        QCOMPARE(rig.manager.messageDialog()->isVisible(), outcome == QLatin1String("new"));
        // A failed check is not sent a second time.
        QCOMPARE(service.requests().size(), 1);
        // Waits longer than the 300 ms time-out. A timer left running after the reply would fire
        // in this span and show up as a second outcome.
        QTest::qWait(400);
        QCOMPARE(rig.outcomes(), 1);
    }

    // The exact form, posted to the service's path; the key is never logged.
    void requestBody_data()
    {
        QTest::addColumn<QString>("mac");
        QTest::addColumn<QByteArray>("sent");
        // The colons are dropped and the letters become capitals before the address is sent.
        QTest::newRow("adapter") << "0a:1b:2c:3d:4e:5f" << QByteArray("0A1B2C3D4E5F");
        // A text that is no address keeps its words, and its blank is sent as %20, not as a plus
        // sign.
        QTest::newRow("no adapter") << "UNKNOWN MAC" << QByteArray("UNKNOWN%20MAC");
    }
    void requestBody()
    {
        QFETCH(QString, mac);
        QFETCH(QByteArray, sent);
        CapturedLog log;
        LoopbackHttp service;
        // Code 1 ends the check as "newest" without opening the offer; only the request matters
        // here.
        service.setReply(200, "{\"code\": 1}");
        Rig rig;
        // Has to replace the Rig's source before check(), because the form is built from it.
        rig.manager.setMacAddressSource([mac] { return mac; });
        rig.check(service);
        QTRY_COMPARE_WITH_TIMEOUT(rig.newest.count(), 1, 10000);
        const QByteArray request = service.request();
        QVERIFY(request.startsWith("POST /app_update.php HTTP/1.1\r\n"));
        QCOMPARE(LoopbackHttp::headerOf(request, "Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // The whole body is compared, so the order of the fields counts, and the product name and
        // version name that check() also passes must not appear in it.
        QCOMPARE(LoopbackHttp::bodyOf(request),
                 "app_key=" + QByteArray(kKey) + "&version_code=439&mac_address=" + sent);
        // Waiting for a line that is known to be logged proves that the capture works. Only then
        // does the count of 0 for the key below mean anything.
        QTRY_VERIFY(log.count(QStringLiteral("VERSION_NAME:7.5.228")) == 1);
        QCOMPARE(log.count(QString::fromLatin1(kKey)), 0);
    }

    // The service's reply reaches the log as its first characters and its
    // length, however long it is; the offer still shows it whole.
    void longReplyIsCutInTheLog()
    {
        // Far above the limit of 1000 characters per log line checked below. The letters hold no
        // percent sign, so decoding the notes leaves them unchanged.
        const QString notes = QString(60000, QLatin1Char('n'));
        CapturedLog log;
        LoopbackHttp service;
        service.setContentType("application/json");
        service.setReply(200, offer(QStringLiteral("https://update.invalid/p.deb"),
                                    QStringLiteral("0123456789abcdef0123456789abcdef"), notes));
        Rig rig;
        rig.check(service);
        QTRY_COMPARE_WITH_TIMEOUT(rig.newVersion.count(), 1, 10000);
        QCOMPARE(rig.manager.messageDialog()->findChild<QTextEdit *>(QStringLiteral("updateContentLable"))->toPlainText(),
                 notes);
        // The line has to be there before the loop runs, since a loop over an empty log would pass
        // without checking anything.
        QTRY_VERIFY(log.count(QStringLiteral("Update Result")) == 1);
        for (const QString &line : log.lines())
            QVERIFY2(line.size() < 1000, qPrintable(line.left(120)));
    }

    // A key with characters a form gives meaning to is still one value.
    void formEncoding()
    {
        // Left bare, & and = would start a new field or value, + would be read back as a blank and
        // % as the start of an escape. They become %26, %3D, %2B and %25, and the blank becomes
        // %20.
        QCOMPARE(updatedecision::formBody(QStringLiteral("a&b=c d+%"), QStringLiteral("439"), QStringLiteral("X")),
                 QByteArray("app_key=a%26b%3Dc%20d%2B%25&version_code=439&mac_address=X"));
    }

    void allowedUrls_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://update.invalid/app_update.php" << true;
        QTest::newRow("http elsewhere") << "http://update.invalid/app_update.php" << false;
        // An address in the local network is still another machine, so http is refused.
        QTest::newRow("http to 192.168") << "http://192.168.1.10/app_update.php" << false;
        QTest::newRow("http 127.0.0.1") << "http://127.0.0.1:8080/app_update.php" << true;
        // Loopback is the whole 127 block, not just 127.0.0.1.
        QTest::newRow("http 127.1.2.3") << "http://127.1.2.3/app_update.php" << true;
        QTest::newRow("http ::1") << "http://[::1]:8080/app_update.php" << true;
        QTest::newRow("http localhost") << "http://localhost/app_update.php" << true;
        QTest::newRow("file") << "file:///tmp/app_update.php" << false;
        QTest::newRow("ftp") << "ftp://update.invalid/p.deb" << false;
        // The scheme alone is not enough: three slashes leave the host empty.
        QTest::newRow("no host") << "https:///p.deb" << false;
    }
    // https is required except on this PC; a refused service URL is a
    // failed check at once, with nothing sent.
    void allowedUrls()
    {
        QFETCH(QString, url);
        QFETCH(bool, allowed);
        QCOMPARE(updatedecision::isAllowedUrl(QUrl(url)), allowed);
        // The rest of the test is for refused URLs. An allowed one would start a request that no
        // service here answers.
        if (allowed)
            return;
        Rig rig;
        rig.manager.requestUpdateCheck(QString::fromLatin1(kKey), QStringLiteral("Zelmor"), url, QStringLiteral("439"),
                                       QStringLiteral("7.5.228"));
        // Compared without a wait: the signal has to come from inside requestUpdateCheck().
        QCOMPARE(rig.networkError.count(), 1);
        QCOMPARE(rig.outcomes(), 1);
    }

    // Release notes given as percent-encoded UTF-8 show decoded.
    void releaseNotes()
    {
        UpdateMessageDialog dialog;
        // The slot takes the raw reply, reads the notes and the version from it and shows the
        // dialog, with no manager involved. %0A has to become a line break, and %E6%96%B0 one
        // character made of three UTF-8 bytes.
        dialog.Slot_EventNewVersion(offer(QStringLiteral("https://update.invalid/p.deb"),
                                          QStringLiteral("0123456789abcdef0123456789abcdef"),
                                          QStringLiteral("%E6%96%B0%E7%89%88 7.5.229%0A- faster")));
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.findChild<QTextEdit *>(QStringLiteral("updateContentLable"))->toPlainText(),
                 QString::fromUtf8("\xe6\x96\xb0\xe7\x89\x88 7.5.229\n- faster"));
        QCOMPARE(dialog.offeredVersionCode(), 440);
    }

    // Ignore stores the offered version and shows the main window again;
    // Cancel shows it and stores nothing (the next check offers again);
    // closing the offer ends the program.
    void offerButtons()
    {
        LoopbackHttp service;
        // All four checks of this test get the same reply; only the stored skip changes between
        // them.
        service.setReply(200, offer(QStringLiteral("https://update.invalid/p.deb"),
                                    QStringLiteral("0123456789abcdef0123456789abcdef")));
        Rig rig;
        // The pointer is taken once and used for each offer below, so the manager has to show the
        // same dialog again and not build a new one.
        UpdateMessageDialog *dialog = rig.manager.messageDialog();
        rig.check(service);
        QTRY_VERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("BtnCancel")), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QVERIFY(rig.mainWidget.isVisible());
        QCOMPARE(readSkippedVersion(), std::nullopt);

        rig.check(service);
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(!rig.mainWidget.isVisible());
        dialog->on_BtnIgnore_clicked();
        QVERIFY(!dialog->isVisible());
        QVERIFY(rig.mainWidget.isVisible());
        QCOMPARE(readSkippedVersion(), std::optional<int>(440));
        rig.check(service);
        // The stored 440 turns the third reply into "newest". The count of offers therefore stays
        // at 2, one from the Cancel round and one from the Ignore round.
        QTRY_COMPARE(rig.newest.count(), 1);
        QCOMPARE(rig.newVersion.count(), 2);
        QVERIFY(rig.quits.isEmpty());

        // With 440 still stored, the fourth check would end as "newest" and the wait for the
        // dialog would run out.
        clearSkip();
        rig.check(service);
        QTRY_VERIFY(dialog->isVisible());
        dialog->close();
        // The list was empty up to here, so the single 0 comes from close().
        QCOMPARE(rig.quits, QList<int>{0});
        QVERIFY(rig.opened.isEmpty());
    }

    // Upgrade: the package is downloaded into the Downloads folder under
    // "Zelmor_<time>" with its allowed suffix, its MD5 (given in capitals)
    // matches, and it goes to the opener, not executable; then the program
    // quits. A package whose MD5 differs is deleted and never opened.
    void packageHandOver_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rightMd5");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("deb, MD5 in capitals") << "client_7.5.229_amd64.deb" << true << ".deb";
        QTest::newRow("AppImage") << "Client-7.5.229.AppImage" << true << ".AppImage";
        // Both parts of the suffix have to survive; cutting at the last dot would leave only
        // ".gz".
        QTest::newRow("tar.gz") << "client.tar.gz" << true << ".tar.gz";
        QTest::newRow("exe gets a neutral suffix") << "setup.exe" << true << ".bin";
        QTest::newRow("script gets a neutral suffix") << "install.sh" << true << ".bin";
        // The download itself succeeds, so the file still gets its ".deb" name; the difference
        // shows only when the MD5 is checked.
        QTest::newRow("MD5 differs") << "client.deb" << false << ".deb";
    }
    void packageHandOver()
    {
        QFETCH(QString, name);
        QFETCH(bool, rightMd5);
        QFETCH(QString, suffix);
        // 25 bytes times 3000 make 75,000 bytes. The content begins like a runnable script, which
        // gives the test for missing execute rights below its point.
        const QByteArray package = QByteArray("#!/bin/sh\necho installed\n").repeated(3000);
        // The package has a server of its own, so its requests are counted apart from those of the
        // check.
        LoopbackHttp files;
        files.setReply(200, package);
        const QString md5 = rightMd5 ? QString::fromLatin1(QCryptographicHash::hash(package, QCryptographicHash::Md5)
                                                               .toHex()
                                                               .toUpper())
                                     : QStringLiteral("0123456789abcdef0123456789abcdef");
        LoopbackHttp service;
        // Plain http is accepted for the package because its host is 127.0.0.1.
        service.setReply(200, offer(QStringLiteral("http://127.0.0.1:%1/pkg/%2").arg(files.port()).arg(name), md5));
        Rig rig;
        rig.check(service);
        UpdateMessageDialog *dialog = rig.manager.messageDialog();
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(files.requests().isEmpty());
        UpdateProgressDialog *progress = rig.manager.progressDialog();
        auto *label = progress->findChild<QLabel *>(QStringLiteral("progressLable"));
        // These spies have to be connected before the click, or a signal sent early in the
        // download would be missed.
        QSignalSpy checking(rig.manager.versionUpdate(), &VersionUpdate::EventCheckingFile);
        QSignalSpy checkFailed(rig.manager.versionUpdate(), &VersionUpdate::EventCheckingFileFailed);
        QSignalSpy downloaded(rig.manager.versionUpdate()->downloadManager(), &DownloadManager::EventDownloadFinish);
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("BtnOk")), Qt::LeftButton);
        QVERIFY(progress->isVisible());
        // The signal also comes when the MD5 differs, so both kinds of row can wait for it.
        // Nothing below waits again: the check and the opening or deletion have to be over when
        // this wait ends.
        QTRY_COMPARE_WITH_TIMEOUT(downloaded.count(), 1, 10000);
        QCOMPARE(checking.count(), 1);
        const QString file = downloaded.at(0).at(0).toString();
        // The time in the name cannot be known beforehand, so any 14 digits will do. Escaping the
        // suffix keeps its dots literal, as a bare dot would match any character.
        QVERIFY2(QRegularExpression(QStringLiteral("/Zelmor_\\d{14}") + QRegularExpression::escape(suffix) + '$')
                     .match(file)
                     .hasMatch(),
                 qPrintable(file));
        if (rightMd5) {
            QCOMPARE(rig.opened, QList<QUrl>{QUrl::fromLocalFile(file)});
            QCOMPARE(rig.quits, QList<int>{0});
            QCOMPARE(testhelpers::readFile(file), package);
            QCOMPARE(QFileInfo(file).permissions() & (QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther),
                     QFile::Permissions());
            // The package lies in the Downloads folder and would stay there after the test. In the
            // other branch the update code has already deleted it.
            QFile::remove(file);
        } else {
            QCOMPARE(checkFailed.count(), 1);
            QVERIFY(rig.opened.isEmpty());
            QVERIFY(rig.quits.isEmpty());
            QVERIFY(!QFile::exists(file));
            QCOMPARE(label->text(), QStringLiteral("CheckingFileFailed"));
            // A failed check keeps the program running, with the message still on view.
            QVERIFY(progress->isVisible());
        }
    }

    void formatByteSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 Bytes";
        // The last size shown in bytes, without decimals; one byte more changes the unit and
        // brings two decimals.
        QTest::newRow("1023") << qint64(1023) << "1,023 Bytes";
        QTest::newRow("1024") << qint64(1024) << "1.00 KB";
        QTest::newRow("1.5 MiB") << qint64(1536) * 1024 << "1.50 MB";
        // GB is the largest unit, so 2048 of them are not turned into 2 TB. The product is 2 to
        // the power of 41, too large for a 32-bit int, which is why the first factor is a qint64.
        QTest::newRow("2048 GiB") << qint64(2048) * 1024 * 1024 * 1024 << "2,048.00 GB";
    }
    void formatByteSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        // The thousands comma and the decimal point come from the default locale. Without this
        // line the expected texts would depend on the machine's language.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(UpdateProgressDialog::formatByteSize(bytes), text);
    }

    // A total of 0 or less (no length told) gives a busy bar, not a
    // division by zero.
    void progressBar()
    {
        // Set here as well, since a test function can be run on its own.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        UpdateProgressDialog dialog;
        auto *bar = dialog.findChild<QProgressBar *>(QStringLiteral("progressBar"));
        auto *label = dialog.findChild<QLabel *>(QStringLiteral("progressLable"));
        dialog.EventDownloadStart();
        // 1.5 MB of 3 MB is one half, so the bar stands at 50 of 100.
        dialog.EventDownloadProgress(1536 * 1024, 3 * 1024 * 1024);
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 50);
        QCOMPARE(label->text(), QStringLiteral("Updating(1.50 MB/3.00 MB)"));
        // Qt reports an unknown length as -1. A QProgressBar with minimum and maximum both 0 shows
        // itself as busy, and the text leaves out the slash and the total.
        for (qint64 total : {qint64(0), qint64(-1)}) {
            dialog.EventDownloadProgress(2048, total);
            QCOMPARE(bar->minimum(), 0);
            QCOMPARE(bar->maximum(), 0);
            QCOMPARE(label->text(), QStringLiteral("Updating(2.00 KB)"));
        }
    }

    // The progress window's Cancel ends the program.
    void progressCancelQuits()
    {
        Rig rig;
        UpdateProgressDialog *progress = rig.manager.progressDialog();
        progress->EventDownloadStart();
        QTest::mouseClick(progress->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))
                              ->button(QDialogButtonBox::Cancel),
                          Qt::LeftButton);
        QCOMPARE(rig.quits, QList<int>{0});
        QVERIFY(!progress->isVisible());
    }

    // A second check supersedes the first: only its own reply is read.
    void secondCheckReadsItsOwnReply()
    {
        LoopbackHttp slow;
        slow.setReply(200, "{\"code\": 1}", LoopbackHttp::Mode::Stall);
        LoopbackHttp fast;
        fast.setReply(200, offer(QStringLiteral("https://update.invalid/p.deb"),
                                 QStringLiteral("0123456789abcdef0123456789abcdef")));
        Rig rig;
        rig.check(slow);
        // Makes sure that the first check is really under way, with its request at the service,
        // before the second one starts.
        QTRY_COMPARE(slow.requests().size(), 1);
        rig.check(fast);
        // Dropping the first request must not count as a network error: that would add an outcome
        // beside the offer.
        QTRY_COMPARE_WITH_TIMEOUT(rig.outcomes(), 1, 10000);
        QCOMPARE(rig.newVersion.count(), 1);
    }

    void settingsDefaults()
    {
        QCOMPARE(updatesettings::updateServiceUrl(), QStringLiteral("https://update.invalid/app_update.php"));
        QCOMPARE(updatesettings::updateAppKey(), QString::fromLatin1(kKey));
        // The temporary QSettings writes the value when it is destroyed at the end of the
        // statement. The next read has to find it, so the address may not be kept from the first
        // call.
        QSettings(settingsfiles::settingsIniPath(), QSettings::IniFormat)
            .setValue(QStringLiteral("updateServiceUrl"), QStringLiteral("https://updates.example.org/app_update.php"));
        QCOMPARE(updatesettings::updateServiceUrl(), QStringLiteral("https://updates.example.org/app_update.php"));
        // Brings the default back for whatever reads the setting afterwards.
        QSettings(settingsfiles::settingsIniPath(), QSettings::IniFormat).remove(QStringLiteral("updateServiceUrl"));
    }
};

// With Qt Widgets in use this macro creates a QApplication, which the dialogs need. The moc output
// is included after the class because Q_OBJECT stands in a .cpp file.
QTEST_MAIN(tst_UpdateManager)
#include "tst_UpdateManager.moc"
