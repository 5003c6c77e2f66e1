// Crash handling end to end: a helper program installs the handler and
// crashes; the test checks the dump, the crash log, the upload that reaches a
// report server on loopback, and that a crash loop is restarted only once.
#include "app/CrashHandler.h"
#include "app/CrashHistory.h"
#include "app/CrashInfor.h"
#include "platform/CrashDump.h"
#include "tests/support/FakeReceiver.h"

#include "tests/support/TestHelpers.h"

#include <QDir>
#include <QHostInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Holds one request as serveReports cuts it from the stream. The four bytes of the blank line
// between the two parts belong to neither.
struct HttpRequestSeen
{
    // Request line and headers, without the line end of the last header. A header that must start
    // a line can therefore be searched for with "\r\n" in front.
    QByteArray head;
    // Exactly as many bytes as Content-Length announced, still form-encoded; formFields decodes
    // them.
    QByteArray body;
};

// Decodes an application/x-www-form-urlencoded body into its ordered pairs.
QList<QPair<QString, QString>> formFields(const QByteArray &body)
{
    // A list, not a map, because the upload test compares the order of the keys and would have to
    // notice a repeated one.
    QList<QPair<QString, QString>> fields;
    for (const QByteArray &pair : body.split('&')) {
        const int eq = pair.indexOf('=');
        // The order of the two steps matters: '+' becomes a blank first, then the percent escapes
        // are decoded. "a%2Bb+c" gives "a+b c"; the other way round the decoded plus sign would
        // turn into a blank as well.
        auto decode = [](QByteArray part) {
            part.replace('+', ' ');
            return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
        };
        // Only the first '=' separates, so a value may hold more of them. For "log_code=101" eq is
        // 8: left(8) is the key and mid(9) the value.
        fields.append({decode(pair.left(eq)), decode(pair.mid(eq + 1))});
    }
    return fields;
}

} // namespace

// The crashes happen in a separate helper process, since the test itself has to survive them. What
// the test knows about a run comes from the files in its Home and from the requests its own server
// records. A restarted copy is not a child this class waits for, so the tests poll the crash
// history until the expected number of entries is there and check the rest afterwards.
class tst_CrashHandler : public QObject
{
    Q_OBJECT
private:
    // A private home for one run of the helper and the copies it restarts.
    struct Home
    {
        // Deleted with the Home object, so a Home has to stay in scope until the last restarted
        // copy has written its files.
        QTemporaryDir dir;
        // Follows from XDG_DATA_HOME as environment() sets it. The dumps, the history and the
        // settings file with the report server lie here.
        QString data() const { return dir.path() + QStringLiteral("/home/.local/share/vexocastClient"); }
        QString logs() const { return dir.path() + QStringLiteral("/home/Documents/Zelmor_Log"); }
        // The helper appends one line with its process id per start, before it crashes, so the
        // file counts restarted copies too.
        QString starts() const { return dir.path() + QStringLiteral("/starts"); }
        QString history() const { return data() + QStringLiteral("/crash_history.txt"); }

        // Builds on the test's own environment, so search paths and the like carry over, and
        // redirects what decides where files go.
        QProcessEnvironment environment(const QByteArray &mode, bool restart) const
        {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            const QString home = dir.path() + QStringLiteral("/home");
            // Only Documents is made beforehand. The log folder below it is left out on purpose of
            // normalExitLeavesNothing, which checks that it does not exist.
            QDir().mkpath(home + QStringLiteral("/Documents"));
            env.insert(QStringLiteral("HOME"), home);
            // Setting HOME alone would not do: an XDG variable inherited from the session takes
            // precedence over it, and the files would land in the real user's folders, where
            // data() does not look.
            env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
            env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
            env.insert(QStringLiteral("CRASH_HELPER_MODE"), QString::fromLatin1(mode));
            env.insert(QStringLiteral("CRASH_HELPER_STARTS"), starts());
            // The helper only asks whether the variable is empty, so an unset one leaves restarts
            // on and any text turns them off.
            if (!restart)
                env.insert(QStringLiteral("CRASH_HELPER_NO_RESTART"), QStringLiteral("1"));
            return env;
        }

        // Has to run before runHelper, because the helper finds the address in this file and is
        // told it in no other way.
        void setReportServer(const QString &address) const
        {
            QDir().mkpath(data());
            // The settings reach the disk at the latest when this object is destroyed at the end
            // of the method, so the file is complete before a helper starts. The slash in the key
            // makes "crash" the section of the ini file.
            QSettings settings(data() + QStringLiteral("/vexocast.ini"), QSettings::IniFormat);
            settings.setValue(QStringLiteral("crash/ReportServer"), address);
        }

        QStringList files(const QString &folder, const QString &pattern) const
        {
            QStringList out;
            // A folder that does not exist yields an empty list. The names carry date and time
            // from year to second, so sorting by name also sorts by time.
            for (const QString &name : QDir(folder).entryList({pattern}, QDir::Files, QDir::Name))
                out << folder + QLatin1Char('/') + name;
            return out;
        }

        int startCount() const
        {
            QFile f(starts());
            // Each start ends its line with a line feed, so counting those counts starts. No file
            // yet means none.
            return f.open(QIODevice::ReadOnly) ? f.readAll().count('\n') : 0;
        }

        // Reads the file through a new object on each call; that is what lets the polling macros
        // see entries written by another process.
        QVector<CrashHistory::Entry> entries() const { return CrashHistory(history()).entries(); }

        QByteArray allLogs() const
        {
            QByteArray all;
            // Joins the logs in name order. The tests compare the total size with the reports, so
            // nothing is put between two files.
            for (const QString &path : files(logs(), QStringLiteral("crash-*.log"))) {
                QFile f(path);
                if (f.open(QIODevice::ReadOnly))
                    all += f.readAll();
            }
            return all;
        }
    };

    // Returns when the first process has ended. Copies it restarted may still be running or not
    // even have started, so callers wait for the history entries next.
    void runHelper(const Home &home, const QByteArray &mode, bool restart)
    {
        QProcess helper;
        helper.setProcessEnvironment(home.environment(mode, restart));
        helper.setProcessChannelMode(QProcess::ForwardedChannels);
        helper.start(QStringLiteral(CRASH_HELPER), QStringList());
        // A process that dies from a signal counts as finished too, so this fails only if the
        // helper does not end within 30 seconds. How it ended is left to the callers' checks.
        QVERIFY(helper.waitForFinished(30000));
    }

    // A report server on loopback that records each request and answers OK.
    void serveReports(FakeTcpService *server, QList<HttpRequestSeen> *seen)
    {
        // Gets the bytes received so far and hands back an untouched Reply as long as the request
        // is incomplete. It writes through the pointer it captured, so the list must outlive the
        // server.
        server->setScript([seen](int, const QByteArray &pending) {
            FakeTcpService::Reply reply;
            const int headEnd = pending.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return reply;
            const QByteArray head = pending.left(headEnd);
            // Header names are case-insensitive in HTTP, hence the "(?i)".
            const auto length = QRegularExpression(QStringLiteral("(?i)content-length:\\s*(\\d+)"))
                                    .match(QString::fromLatin1(head));
            const int bodyBytes = length.hasMatch() ? length.captured(1).toInt() : 0;
            // The 4 is the blank line's "\r\n\r\n". With the head ending at 200 and a length of
            // 50, the request is complete at 254 bytes; recording it earlier would cut the report
            // short.
            if (pending.size() < headEnd + 4 + bodyBytes)
                return reply;
            seen->append({head, pending.mid(headEnd + 4, bodyBytes)});
            const QByteArray json = "{\"status\":\"OK\"}";
            // The same sum as in the test above, so exactly the recorded request is taken from the
            // pending bytes.
            reply.consumed = headEnd + 4 + bodyBytes;
            // The length is taken from the text itself, 15 bytes here, so a changed answer keeps a
            // matching header.
            reply.bytes = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                          + QByteArray::number(json.size()) + "\r\nConnection: close\r\n\r\n" + json;
            reply.close = true;
            return reply;
        });
    }

    // The report's checks that do not depend on the kind of crash.
    void checkReportShape(const QString &report, const QString &code, const QString &flags)
    {
        // The report ends with a line end, so the split leaves an empty last element, which the
        // loop over the frames leaves out.
        const QStringList lines = report.split(QStringLiteral("\r\n"));
        // Protects the fixed indexes 0 to 4 below from a report that is too short.
        QVERIFY(lines.size() >= 6);
        QCOMPARE(lines[0], QStringLiteral("ErrorCode:") + code);
        // Upper-case hex of at least 8 digits, which leaves room for both 32-bit and 64-bit
        // addresses.
        QVERIFY2(QRegularExpression(QStringLiteral("^Address:[0-9A-F]{8,16}$")).match(lines[1]).hasMatch(),
                 qPrintable(lines[1]));
        QCOMPARE(lines[2], QStringLiteral("Flags:") + flags);
        QCOMPARE(lines[3], QStringLiteral("Version:V2.1.0314"));
        QCOMPARE(lines[4], QStringLiteral("CallStack:"));
        // Ending in ")" means that the last line is a whole frame line and the report was not cut
        // off.
        QVERIFY(report.endsWith(QStringLiteral(")\r\n")));
        QVERIFY2(!report.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))), "bare line feed");
        // Matches a line such as "main():[crash_helper](File:/src/a.cpp@Line44)". No part may be
        // empty, but the text after "@Line" need not be a number, so the pattern leaves room for
        // frames without a known source line.
        const QRegularExpression frameLine(QStringLiteral("^.+\\(\\):\\[.+\\]\\(File:.+@Line.+\\)$"));
        for (int i = 5; i < lines.size() - 1; ++i)
            QVERIFY2(frameLine.match(lines[i]).hasMatch(), qPrintable(lines[i]));
    }

private slots:
    // Without the helper the other tests would fail only after their long time-outs; this stops
    // the run at once.
    void initTestCase()
    {
        QVERIFY(QFile::exists(QStringLiteral(CRASH_HELPER)));
    }

    // Crashes twice in a row: the first crash is restarted, the second is
    // not; both reach the report server.
    void crashLoopReportedAndRestartedOnce()
    {
        Home home;
        // Declared before the server, so it is destroyed after it and the server's script never
        // writes to a list that is gone.
        QList<HttpRequestSeen> seen;
        FakeTcpService server;
        QVERIFY(server.listen());
        serveReports(&server, &seen);
        home.setReportServer(QStringLiteral("http://127.0.0.1:%1").arg(server.port()));

        runHelper(home, "segv", true);
        // The mode travels in the environment, so the restarted copy crashes in the same way and
        // adds the second entry. The macro runs the event loop while it polls.
        QTRY_COMPARE_WITH_TIMEOUT(home.entries().size(), 2, 90000);
        const auto entries = home.entries();
        // Entries are in the order of recording: the original process first, then its copy, whose
        // crash falls so soon after the first that it is not restarted.
        QVERIFY(entries[0].restarted);
        QVERIFY(!entries[1].restarted);
        QCOMPARE(home.startCount(), 2);
        // Waited for on its own, since a history entry does not say that the upload has arrived
        // yet.
        QTRY_COMPARE_WITH_TIMEOUT(seen.size(), 2, 10000);

        // The dump: owner-only, named by the crash's local time, complete.
        const QStringList dumps = home.files(home.data(), QStringLiteral("Zelmor_*.dmp"));
        // The names only go down to the second, and the test leaves the number of dumps open as
        // long as there is one.
        QVERIFY(!dumps.isEmpty());
        for (const QString &path : dumps) {
            QVERIFY2(QRegularExpression(QStringLiteral("/Zelmor_\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.dmp$"))
                         .match(path).hasMatch(), qPrintable(path));
            QCOMPARE(testhelpers::fileMode(path), 0600);
            platform::CrashDump dump;
            QVERIFY(platform::readCrashDump(path, &dump));
            QCOMPARE(dump.signalNumber, 11);
            QCOMPARE(dump.signalName, QStringLiteral("SIGSEGV"));
            // crashNow writes through a null pointer, so the address that faulted is 0.
            QCOMPARE(dump.faultAddress, quint64(0));
            QVERIFY(!dump.frames.isEmpty());
            // The stack starts at the faulting instruction itself, not at its caller.
            QCOMPARE(dump.frames.first(), dump.instructionAddress);
            bool hasPc = false;
            // The program counter's name differs between processors, so the register is recognised
            // by its value and only has to have some name.
            for (const auto &reg : dump.registers)
                hasPc = hasPc || (reg.value == dump.instructionAddress && !reg.name.isEmpty());
            QVERIFY(hasPc);
            bool mapsHelper = false;
            // Without the mapping of the program file, an address in the dump could not be traced
            // back to a place in that file.
            for (const auto &m : dump.mappings)
                mapsHelper = mapsHelper || m.path.endsWith(QLatin1String("/crash_helper"));
            QVERIFY(mapsHelper);
        }

        // The uploads: the form fields in their order, the report as logged.
        const QByteArray logs = home.allLogs();
        for (const HttpRequestSeen &request : seen) {
            // The setting held only host and port; the path was added by the program.
            QVERIFY(request.head.startsWith("POST /log.php HTTP/1.1\r\n"));
            QVERIFY(request.head.contains("\r\nContent-Type: application/x-www-form-urlencoded"));
            const auto fields = formFields(request.body);
            QStringList keys;
            for (const auto &f : fields)
                keys << f.first;
            // Comparing the whole list fixes the order and also catches a missing or additional
            // field.
            QCOMPARE(keys, QStringList({"tv_mac_address", "tv_ip_address", "tv_device_name",
                                        "tv_check_table", "log_code", "log_message"}));
            QVERIFY(!fields[0].second.isEmpty());
            QCOMPARE(fields[2].second, QHostInfo::localHostName());
            QCOMPARE(fields[3].second, QStringLiteral("1"));
            QCOMPARE(fields[4].second, QStringLiteral("101"));
            const QString report = fields[5].second;
            // Signal 11 is B in hex, padded to eight digits. The flags are the signal's code, 1
            // for an address that is not mapped.
            checkReportShape(report, QStringLiteral("0000000B"), QStringLiteral("00000001"));
            // Asks for the source file and a decimal line number, so a frame that was only named
            // but not resolved fails. "[^@]*" keeps the match inside the file part.
            QVERIFY2(report.contains(QRegularExpression(
                         QStringLiteral("\\r\\ncrashNow\\(\\):\\[crash_helper\\]\\(File:[^@]*crash_helper\\.cpp@Line\\d+\\)\\r\\n"))),
                     qPrintable(report));
            QVERIFY(report.contains(QStringLiteral("main():[crash_helper]")));
            QVERIFY(logs.contains(report.toUtf8()));
        }
        // The logs hold the two resolved reports and nothing of the raw copies.
        int reportBytes = 0;
        // Added up in UTF-8 bytes, the unit of the log files; counting characters would go wrong
        // with any non-ASCII path.
        for (const HttpRequestSeen &request : seen)
            reportBytes += formFields(request.body)[5].second.toUtf8().size();
        QCOMPARE(logs.size(), reportBytes);
        for (const QString &path : home.files(home.logs(), QStringLiteral("crash-*.log"))) {
            QVERIFY2(QRegularExpression(QStringLiteral("/crash-\\d{4}-\\d\\d-\\d\\d \\d\\d-\\d\\d-\\d\\d\\.log$"))
                         .match(path).hasMatch(), qPrintable(path));
            QCOMPARE(testhelpers::fileMode(path), 0600);
        }
    }

    // Without an answering server the report is still logged and the
    // program still restarted.
    void unreachableServerStillRestarts()
    {
        Home home;
        // Written without a scheme, so this run also covers the short form of the setting.
        home.setReportServer(QStringLiteral("127.0.0.1:%1").arg(testhelpers::refusedPort()));
        runHelper(home, "segv", true);
        QTRY_COMPARE_WITH_TIMEOUT(home.entries().size(), 2, 90000);
        QCOMPARE(home.startCount(), 2);
        QVERIFY(home.allLogs().contains("crashNow():[crash_helper]"));
    }

    void kindsOfCrash_data()
    {
        QTest::addColumn<QByteArray>("mode");
        // Code and flags are the signal number and the signal's code as eight hex digits; a
        // negative code appears as its 32-bit pattern.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QString>("frame");
        // abort() raises SIGABRT with SI_TKILL (-6).
        QTest::newRow("abort") << QByteArray("abort") << "00000006" << "FFFFFFFA" << "abort():[libc.so.6]";
        // Empty flags mean that the value is not fixed; kindsOfCrash then takes it from the
        // report.
        QTest::newRow("stack overflow") << QByteArray("overflow") << "0000000B" << "" << "recurse():[crash_helper]";
        QTest::newRow("worker thread") << QByteArray("thread") << "0000000B" << "00000001" << "crashOnThread():[crash_helper]";
        QTest::newRow("division by zero") << QByteArray("fpe") << "00000008" << "00000001" << "divide():[crash_helper]";
    }
    void kindsOfCrash()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, code);
        QFETCH(QString, flags);
        QFETCH(QString, frame);
        Home home;
        // Restarts are off, so exactly one entry, one start and one dump may follow.
        runHelper(home, mode, false);
        QTRY_COMPARE_WITH_TIMEOUT(home.entries().size(), 1, 60000);
        QVERIFY(!home.entries().first().restarted);
        QCOMPARE(home.startCount(), 1);
        QCOMPARE(home.files(home.data(), QStringLiteral("Zelmor_*.dmp")).size(), 1);

        // With a single crash the joined logs are just one report and can be checked as such.
        const QString report = QString::fromUtf8(home.allLogs());
        // Section 2 is the third line, and mid(6) drops the six characters of "Flags:". The later
        // comparison then only confirms the label of that line.
        if (flags.isEmpty()) // the code of an overflow's fault varies
            flags = report.section(QStringLiteral("\r\n"), 2, 2).mid(6);
        checkReportShape(report, code, flags);
        QVERIFY2(report.contains(frame), qPrintable(report));
        if (mode == "overflow") {
            // A stack deeper than the report holds gives exactly 100 frame lines.
            QCOMPARE(report.count(QStringLiteral("\r\n")) - 5, CrashInfor::kMaxFrameLines);
        }
    }

    // A program that ends normally leaves nothing behind.
    void normalExitLeavesNothing()
    {
        Home home;
        // Restarts stay on, so a normal end mistaken for a crash would show up as a second start.
        runHelper(home, "exit", true);
        QCOMPARE(home.startCount(), 1);
        QVERIFY(home.files(home.data(), QStringLiteral("Zelmor_*.dmp")).isEmpty());
        QVERIFY(!QFile::exists(home.history()));
        QVERIFY(!QDir(home.logs()).exists());
    }

    void restartWindow_data()
    {
        // One line per crash: the time in milliseconds, a blank, and 1 if the program was
        // restarted, else 0.
        QTest::addColumn<QByteArray>("history");
        QTest::addColumn<qint64>("now");
        QTest::addColumn<bool>("mayRestart");
        QTest::newRow("no history") << QByteArray() << qint64(1000000) << true;
        // The test uses a window of 60000 ms, so with now at 1000000 a crash blocks the restart
        // from 940000 on. This one is 900000 ms old.
        QTest::newRow("crash long ago") << QByteArray("100000 1\n") << qint64(1000000) << true;
        QTest::newRow("crash just now") << QByteArray("990000 1\n") << qint64(1000000) << false;
        // The last crash was not restarted but is one second old, and it counts all the same.
        QTest::newRow("recent unrestarted crash") << QByteArray("100000 1\n999000 0\n") << qint64(1000000) << false;
        // A time that lies ahead of now does not block; otherwise a clock set back would prevent
        // restarts until it caught up.
        QTest::newRow("clock set back") << QByteArray("2000000 1\n") << qint64(1000000) << true;
        // "990000" lies inside the window but lacks its second field. Were it taken as an entry,
        // the result would be false.
        QTest::newRow("garbage lines") << QByteArray("x y\n990000\n\n1 2\n") << qint64(1000000) << true;
    }
    void restartWindow()
    {
        QFETCH(QByteArray, history);
        QFETCH(qint64, now);
        QFETCH(bool, mayRestart);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/history");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(history);
        f.close();
        CrashHistory crashes(path);
        QCOMPARE(crashes.mayRestart(now, 60000), mayRestart);
        QVERIFY(crashes.record(now, mayRestart));
        // Holds for the row with the later time 2000000 as well, so entries stay in the order of
        // recording and are not sorted by time.
        QCOMPARE(crashes.entries().last().timeMs, now);
    }

    void historyKeepsNewestEntries()
    {
        QTemporaryDir dir;
        CrashHistory crashes(dir.path() + QStringLiteral("/history"));
        for (int i = 0; i < CrashHistory::kMaxEntries + 5; ++i)
            QVERIFY(crashes.record(i, false));
        const auto entries = crashes.entries();
        QCOMPARE(entries.size(), CrashHistory::kMaxEntries);
        // Times 0 to kMaxEntries + 4 were recorded, so 0 to 4 had to go and 5 is now the oldest.
        QCOMPARE(entries.first().timeMs, qint64(5));
    }

    // A form decoder turns '+' into a blank, so it must be sent encoded.
    void uploadBodyEncoding()
    {
        // Holds the characters that mean something in a form body: plus, ampersand, equals sign,
        // percent, blank and line end.
        const QString message = QStringLiteral("operator+():[a b]&x=y\r\n%");
        const QByteArray body = CrashInfor::buildUploadBody(QStringLiteral("aa:bb"), QStringLiteral("10.0.0.2"),
                                                            QStringLiteral("pc"), QStringLiteral("101"), message);
        const auto fields = formFields(body);
        // An ampersand sent as it is would split the message and give a seventh field.
        QCOMPARE(fields.size(), 6);
        QCOMPARE(fields[5].second, message);
        QCOMPARE(fields[0].second, QStringLiteral("aa:bb"));
    }

    void reportServerSetting_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("url");
        // A null setting means that no ini file is written at all, which is not the same as an
        // empty value.
        QTest::newRow("unset") << QString() << QString();
        QTest::newRow("host and port") << "127.0.0.1:8080" << "http://127.0.0.1:8080/log.php";
        QTest::newRow("with scheme") << "https://reports.invalid" << "https://reports.invalid/log.php";
        QTest::newRow("path replaced") << "http://127.0.0.1/x?y=1" << "http://127.0.0.1/log.php";
        QTest::newRow("other scheme") << "ftp://127.0.0.1" << QString();
    }
    void reportServerSetting()
    {
        QFETCH(QString, setting);
        QFETCH(QString, url);
        QTemporaryDir dir;
        // The block ends the life of the settings object, so the file is written before
        // postUrlFromSettings reads it.
        if (!setting.isNull()) {
            QSettings settings(dir.path() + QStringLiteral("/vexocast.ini"), QSettings::IniFormat);
            settings.setValue(QStringLiteral("crash/ReportServer"), setting);
        }
        QCOMPARE(CrashInfor::postUrlFromSettings(dir.path()).toString(), url);
    }
};

QTEST_GUILESS_MAIN(tst_CrashHandler)
#include "tst_CrashHandler.moc"
