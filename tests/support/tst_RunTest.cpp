// The test runner and the programs it runs: a network test learns that its
// namespace is isolated whoever made it, and a program that cannot run at
// all ends with the skip code, so CTest shows it as skipped, not passed.
#include "tests/support/ProgramSkip.h"

#include <QProcess>
#include <QtTest>

namespace {

const QString kRunner = QStringLiteral(RUN_TEST_SCRIPT);

// unshare's options that make a network namespace here; empty when none can.
QStringList unshareNet()
{
    for (const QStringList &options : {QStringList{QStringLiteral("--net")},
                                       QStringList{QStringLiteral("--net"), QStringLiteral("--map-root-user")}}) {
        QProcess probe;
        probe.start(QStringLiteral("unshare"), options + QStringList{QStringLiteral("true")});
        if (probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return options;
    }
    return {};
}

QProcessEnvironment withoutIsolation()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("VEXOCAST_TEST_NETNS"));
    env.remove(QStringLiteral("VEXOCAST_TEST_OWN_NETNS"));
    return env;
}

} // namespace

class tst_RunTest : public QObject
{
    Q_OBJECT
private slots:
    // The test is told its namespace is isolated, and its loopback is up,
    // whether the runner made the namespace (--net) or found one made.
    void netTestsToldIsolated_data()
    {
        QTest::addColumn<bool>("callerMadeNamespace");
        QTest::addColumn<bool>("net");
        QTest::newRow("made by the caller") << true << true;
        QTest::newRow("made by the runner or the suite") << false << true;
        QTest::newRow("made by the caller, test without --net") << true << false;
    }

    void netTestsToldIsolated()
    {
        QFETCH(bool, callerMadeNamespace);
        QFETCH(bool, net);
        const QStringList unshare = unshareNet();
        if (unshare.isEmpty())
            QSKIP("no network namespace can be made here");
        QStringList command{kRunner, QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
                            QStringLiteral("echo \"told=$VEXOCAST_TEST_NETNS\"; ip -o link show lo")};
        if (net)
            command.insert(1, QStringLiteral("--net"));
        if (callerMadeNamespace)
            command = unshare + command;
        QProcess test;
        test.setProcessEnvironment(withoutIsolation());
        test.start(callerMadeNamespace ? QStringLiteral("unshare") : command.takeFirst(), command);
        QVERIFY(test.waitForFinished(30000));
        const QString out = QString::fromUtf8(test.readAllStandardOutput());
        QCOMPARE(test.exitCode(), 0);
        QVERIFY2(out.startsWith(QStringLiteral("told=1\n")), qPrintable(out));
        QVERIFY2(out.contains(QStringLiteral(",UP")), qPrintable(out));
    }

    // The network programs run outside an isolated namespace end with the
    // skip code rather than with "passed".
    void wholeProgramSkipExits77_data()
    {
        QTest::addColumn<QString>("program");
        for (const QString &program : QStringLiteral(WHOLE_PROGRAM_SKIPS).split(QLatin1Char(':')))
            QTest::newRow(qPrintable(program.section(QLatin1Char('/'), -1))) << program;
    }

    void wholeProgramSkipExits77()
    {
        QFETCH(QString, program);
        QProcessEnvironment env = withoutIsolation();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("DISPLAY"));
        QProcess test;
        test.setProcessEnvironment(env);
        test.start(program, QStringList());
        QVERIFY(test.waitForFinished(60000));
        const QString out = QString::fromUtf8(test.readAllStandardOutput());
        QCOMPARE(test.exitStatus(), QProcess::NormalExit);
        QVERIFY2(out.contains(QStringLiteral("SKIP")), qPrintable(out));
        QCOMPARE(test.exitCode(), testhelpers::kSkipExitCode);
    }
};

QTEST_GUILESS_MAIN(tst_RunTest)
#include "tst_RunTest.moc"
