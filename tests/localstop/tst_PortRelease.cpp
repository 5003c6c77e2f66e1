/*
 * Checks the release of ports on two levels: lookups on made-up process records, names and
 * settings, and live runs against child processes and a local TCP server. For the live runs a
 * system program is copied into a temporary directory under a random name, started as a child and
 * then ended by that name through PortRelease. The child's exit status then tells an end by signal
 * from a normal one. Terminations on the worker and the stop message report back through signals,
 * so those tests keep the event loop running while they wait.
 */
#include "localstop/PortRelease.h"
#include "app/SettingsFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>
#include <vector>

using platform::ProcessInfo;
// Lets a list of process records travel in a QVariant, which addColumn() and QFETCH need for the
// "processes" column of targets().
Q_DECLARE_METATYPE(QList<ProcessInfo>)

// Which programs the port release ends (exact names, this user, never the
// client), in which order, and the stop message on the wire.
class tst_PortRelease : public QObject
{
    Q_OBJECT
private:
    // Holds the program copies and deletes them when the test object is destroyed.
    QTemporaryDir m_programs;

    // A copy of a system program under a name of the test's own, so only
    // the test's helpers can match it whatever else runs here.
    QString programNamed(const QString &source, const QString &name)
    {
        // An existing copy is reused, so two helpers can run from one file. An empty result means
        // the copy failed.
        const QString path = m_programs.filePath(name);
        if (!QFile::exists(path) && !QFile::copy(source, path))
            return QString();
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner);
        return path;
    }

    // Eight hex digits of a fresh UUID follow the stem, so "Pondo-" gives a name such as
    // "Pondo-1a2b3c4d.exe". The digits are lower case; only the stem can supply capitals.
    static QString uniqueName(const char *stem)
    {
        return QString::fromLatin1(stem) + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".exe");
    }

    // Returns null if the program doesn't start within 10 seconds. The caller owns the process,
    // and QProcess kills a child still running when it is destroyed, so a failed check leaves no
    // "sleep 600" behind.
    static std::unique_ptr<QProcess> startHelper(const QString &program, const QStringList &arguments)
    {
        auto helper = std::make_unique<QProcess>();
        helper->start(program, arguments);
        if (!helper->waitForStarted(10000))
            return nullptr;
        return helper;
    }

    // waitForFinished() says false for a process the event loop already saw end.
    static bool ended(QProcess *helper)
    {
        return helper->state() == QProcess::NotRunning || helper->waitForFinished(10000);
    }

    // Fills in a record only; no such process has to exist, so pids and user ids can be chosen
    // freely.
    static ProcessInfo process(qint64 pid, quint32 uid, const QString &exe, const QString &argv0)
    {
        ProcessInfo info;
        info.pid = pid;
        info.uid = uid;
        info.exeName = exe;
        info.argv0Name = argv0;
        return info;
    }

private slots:
    void initTestCase()
    {
        // Switches QStandardPaths to its test locations before any test runs, as killListSetting()
        // writes and removes settings.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_programs.isValid());
    }

    void stopMessage()
    {
        QCOMPARE(PortRelease::stopRunningMessage(), QByteArray("{\"stopRunning\":\"N\"}"));
        QCOMPARE(PortRelease::stopRunningMessage().size(), 19);
    }

    void programNames_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("unix path") << "/opt/zelmor/Pondo.exe" << "Pondo.exe";
        QTest::newRow("windows path") << "C:\\Program Files\\Merlow Pro.exe" << "Merlow Pro.exe";
        QTest::newRow("mixed separators") << "Z:\\wine/drive_c\\ZelmorPro.exe" << "ZelmorPro.exe";
        QTest::newRow("bare name") << "ZelmorServer.exe" << "ZelmorServer.exe";
        // Nothing follows the last separator, so the name is empty rather than the directory's.
        QTest::newRow("trailing separator") << "/opt/zelmor/" << "";
    }
    void programNames()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(platform::programBaseName(path), name);
    }

    // Scan order decides; only exact names of this user's other processes.
    void targets_data()
    {
        QTest::addColumn<QList<ProcessInfo>>("processes");
        // Index into the list, not a pid; -1 stands for no match.
        QTest::addColumn<int>("target");
        const QString pondo = QStringLiteral("Pondo.exe");
        QTest::newRow("first of two") << QList<ProcessInfo>{process(300, 1000, pondo, pondo),
                                                            process(400, 1000, pondo, pondo)}
                                      << 0;
        // One of the two names is enough: here the program file differs and argv[0] matches, and
        // the next row has it the other way round.
        QTest::newRow("argv[0] only (program run by an interpreter)")
            << QList<ProcessInfo>{process(300, 1000, QStringLiteral("wine64-preloader"), pondo)} << 0;
        QTest::newRow("program file only") << QList<ProcessInfo>{process(300, 1000, pondo, QStringLiteral("x"))}
                                           << 0;
        QTest::newRow("letter case differs")
            << QList<ProcessInfo>{process(300, 1000, QStringLiteral("pondo.exe"), QStringLiteral("PONDO.EXE"))}
            << -1;
        QTest::newRow("longer name") << QList<ProcessInfo>{process(300, 1000, QStringLiteral("Pondo.exe2"),
                                                                   QStringLiteral("xPondo.exe"))}
                                     << -1;
        // Index 0 has the right name but user 0, while the search is for user 1000, so the answer
        // is index 1.
        QTest::newRow("another user's, then this user's")
            << QList<ProcessInfo>{process(300, 0, pondo, pondo), process(400, 1000, pondo, pondo)} << 1;
        QTest::newRow("the client itself is skipped")
            << QList<ProcessInfo>{process(42, 1000, pondo, pondo), process(400, 1000, pondo, pondo)} << 1;
        QTest::newRow("none") << QList<ProcessInfo>{} << -1;
    }
    void targets()
    {
        QFETCH(QList<ProcessInfo>, processes);
        QFETCH(int, target);
        // 42 is passed as the client's own pid and 1000 as its user, which the rows above rely on.
        QCOMPARE(PortRelease::findTarget(processes, QStringLiteral("Pondo.exe"), 42, 1000), target);
        // An empty name must match nothing, whatever the list holds.
        QCOMPARE(PortRelease::findTarget(processes, QString(), 42, 1000), -1);
    }

    void killListSetting()
    {
        QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
        // With the key absent, the built-in list of four names has to come back.
        settings.remove(QLatin1String(PortRelease::kKillListKey));
        settings.sync();
        QCOMPARE(PortRelease::killListSetting(),
                 QStringList({"ZelmorPro.exe", "Merlow Pro.exe", "Pondo.exe", "ZelmorServer.exe"}));
        // Only the first of these four entries survives: the empty one and the two containing path
        // separators are dropped, not shortened to their last part.
        settings.setValue(QLatin1String(PortRelease::kKillListKey),
                          QStringList({"Other.exe", "", "../bin/sh", "C:\\x\\Pondo.exe"}));
        settings.sync();
        QCOMPARE(PortRelease::killListSetting(), QStringList({"Other.exe"}));
        // Removes the test's list again so that it doesn't outlast this test.
        settings.remove(QLatin1String(PortRelease::kKillListKey));
    }

    // Two helpers under one name: the one of the lower pid ends, the other
    // stays; a helper whose name differs in letter case stays, and so does
    // the client itself when its own name is on the list.
    void onlyTheFirstExactMatchEnds()
    {
        const QString name = uniqueName("Pondo-");
        const QString program = programNamed(QStringLiteral("/bin/sleep"), name);
        // The stem needs a capital letter: without one, toLower() would give the same name and the
        // third helper would be a real match.
        const QString otherCase = programNamed(QStringLiteral("/bin/sleep"), name.toLower());
        QVERIFY(!program.isEmpty() && !otherCase.isEmpty());
        std::vector<std::unique_ptr<QProcess>> helpers;
        helpers.push_back(startHelper(program, {QStringLiteral("600")}));
        helpers.push_back(startHelper(program, {QStringLiteral("600")}));
        helpers.push_back(startHelper(otherCase, {QStringLiteral("600")}));
        for (const auto &helper : helpers)
            QVERIFY(helper);
        // Pids can wrap around, so the order of starting doesn't prove which one is lower.
        const bool firstIsLower = helpers.at(0)->processId() < helpers.at(1)->processId();
        QProcess *lower = firstIsLower ? helpers.at(0).get() : helpers.at(1).get();
        QProcess *higher = firstIsLower ? helpers.at(1).get() : helpers.at(0).get();

        // Each call ends at most one program, so two running copies take two calls.
        QVERIFY(PortRelease::killProcessByName(name));
        QVERIFY(ended(lower));
        QCOMPARE(lower->exitStatus(), QProcess::CrashExit); // ended by its signal
        QCOMPARE(higher->state(), QProcess::Running);
        QCOMPARE(helpers.at(2)->state(), QProcess::Running);

        // The test program is itself the client here, so its own name finds no target and the call
        // returns false.
        const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        QVERIFY(!PortRelease::killProcessByName(self));

        QVERIFY(PortRelease::killProcessByName(name));
        QVERIFY(ended(higher));
        // Both exact matches are gone by now, and the helper in lower case doesn't count as one.
        QVERIFY(!PortRelease::killProcessByName(name));
        QCOMPARE(helpers.at(2)->state(), QProcess::Running);
        helpers.at(2)->kill();
        QVERIFY(ended(helpers.at(2).get()));
    }

    // A program that ignores the request is killed after the grace time,
    // on the worker: the owner's thread goes on meanwhile.
    void stubbornProgramKilledOnTheWorker()
    {
        const QString name = uniqueName("Stubborn-");
        const QString program = programNamed(QStringLiteral("/bin/sh"), name);
        QVERIFY(!program.isEmpty());
        // Blocks reading its standard input, which stays open, with the
        // polite signal ignored.
        std::unique_ptr<QProcess> helper = startHelper(program, {QStringLiteral("-c"),
                                                                 QStringLiteral("trap '' TERM; read line")});
        QVERIFY(helper);
        // The release finds programs by name, so the helper has to be visible to the process query
        // before the terminations start.
        QTRY_VERIFY(platform::processInfo(helper->processId()).has_value());

        PortRelease release;
        QSignalSpy done(&release, &PortRelease::terminationsDone);
        // Counts timer events on this thread; they could not arrive if terminateAll() blocked it.
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        ticker.start(10);
        // The returned ticket comes back as the first argument of terminationsDone, which ties the
        // signal to this run.
        const int ticket = release.terminateAll({QStringLiteral("NoSuchProgram.exe"), name});
        QVERIFY(release.isTerminating());
        // The owner's loop runs while the program is still being waited for.
        QTRY_VERIFY_WITH_TIMEOUT(ticks >= 5, 10000);
        // wait() needs a signal that arrives from here on, so the helper must outlive the five
        // ticks, about 50 ms.
        QVERIFY(done.wait(20000));
        QCOMPARE(done.first().first().toInt(), ticket);
        // Two names were listed but only one was running, so one program is reported as ended.
        QCOMPARE(done.first().at(1).toInt(), 1);
        QVERIFY(!release.isTerminating());
        QVERIFY(ended(helper.get()));
        QCOMPARE(helper->exitStatus(), QProcess::CrashExit);
    }

    // Exactly the 19 bytes, then the connection closes; nothing is awaited
    // from the peer.
    void stopMessageOnTheWire()
    {
        QTcpServer fake;
        QVERIFY(fake.listen(QHostAddress::LocalHost));
        PortRelease release;
        QSignalSpy done(&release, &PortRelease::stopMessageDone);
        release.startStopMessage(QHostAddress::LocalHost, fake.serverPort());
        QVERIFY(fake.waitForNewConnection(10000));
        QTcpSocket *peer = fake.nextPendingConnection();
        QByteArray received;
        connect(peer, &QTcpSocket::readyRead, this, [&] { received += peer->readAll(); });
        QSignalSpy closed(peer, &QTcpSocket::disconnected);
        // The state is tested too, because the peer may have disconnected before the spy was
        // attached.
        QTRY_VERIFY_WITH_TIMEOUT(!closed.isEmpty() || peer->state() == QAbstractSocket::UnconnectedState, 10000);
        // Takes what is still buffered; received bytes stay readable after the disconnect.
        received += peer->readAll();
        QCOMPARE(received, QByteArray("{\"stopRunning\":\"N\"}"));
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 10000);
        QCOMPARE(done.first().first().toBool(), true);
    }

    void noStopListener()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        // Listening once yields a port number that was free; after close() nobody accepts there,
        // so sending has to report false.
        const quint16 port = probe.serverPort();
        probe.close();
        QVERIFY(!PortRelease::sendStopRunning(QHostAddress::LocalHost, port, 2000));
    }
};

// Runs with a QCoreApplication, so no display is needed, yet timers, sockets and child processes
// still get their events.
QTEST_GUILESS_MAIN(tst_PortRelease)
#include "tst_PortRelease.moc"
