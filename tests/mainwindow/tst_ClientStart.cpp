#include "tests/support/TestHelpers.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QtTest>

#include <algorithm>
#include <csignal>

// Starts the real client under the private X server the test runner made.
class tst_ClientStart : public QObject
{
    Q_OBJECT
private:
    QString logPath() const
    {
        return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/vexocastClient/vexocast.txt");
    }
    QByteArray log() const { return testhelpers::readFile(logPath()); }

    bool waitForLog(const QByteArray &needle, int timeoutMs = 10000) const
    {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < timeoutMs) {
            if (log().contains(needle))
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    int runCopy(const QStringList &args)
    {
        QProcess copy;
        copy.start(testhelpers::clientExecutable(), args);
        if (!copy.waitForFinished(15000))
            return -1000;
        return copy.exitCode();
    }

    QProcess m_first;
    // Another program's listener on the remote-input port (52020), held
    // from before the client starts.
    QTcpServer m_heldPort;

private slots:
    void initTestCase()
    {
        QVERIFY2(!testhelpers::clientExecutable().isEmpty(), "VEXOCAST_CLIENT_EXE not set");
        QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "needs the X server of the test runner");
        QVERIFY(m_heldPort.listen(QHostAddress::LocalHost, 52020));
        m_first.setProcessChannelMode(QProcess::ForwardedChannels);
        m_first.start(testhelpers::clientExecutable(), QStringList());
        QVERIFY(m_first.waitForStarted());
        QVERIFY(waitForLog("Zelmor Client Start by EXE"));
    }

    void bannerAndWindow()
    {
        const QByteArray text = log();
        QVERIFY(text.contains(QByteArray("INFO  ") ));
        QVERIFY(text.contains(QByteArray(72, '*') + ' '));
        QVERIFY(text.contains("\"Zelmor Client Start\" ") || text.contains("Zelmor Client Start ver:: 7.5.228 "));
        QVERIFY(text.contains("ver:: 7.5.228 \r\n"));
        QVERIFY(text.contains("a.isPrimary  true \r\n"));
        // 880 x 800 window on the 1920 x 1080 screen: x = (1919 - 880) / 2,
        // y = (1079 - 800 + 150) / 2.
        QTRY_COMPARE_WITH_TIMEOUT(testhelpers::clientWindowPosition(), QPoint(519, 214), 5000);
    }

    // The start-up logs on one line whether the ports of the cast and the
    // receiver's services are free here; another program holds 52020.
    void portLine()
    {
        QVERIFY(waitForLog("port_52020"));
        QVERIFY2(log().contains("port_51040: true port_51030: true port_8121: true port_52020: false"),
                 log().constData());
    }

    // A start with nothing wrong logs no warning. The test machine has no
    // system bus and no sound server: those two warnings are expected; no
    // other may come by the second network check (3 s after the start), the
    // toolkit's included (a negative bearer poll period, a slot named like
    // a form connection without its object).
    void startLogsNoWarning()
    {
        QElapsedTimer waited;
        waited.start();
        while (log().count("the network error count") < 2 && waited.elapsed() < 20000)
            QTest::qWait(50);
        QVERIFY(log().count("the network error count") >= 2);
        const QList<QByteArray> expected = {"SleepNotifier: no system bus", "PulseAudio: cannot connect"};
        for (const QByteArray &line : log().split('\n')) {
            if (!line.startsWith("WARN "))
                continue;
            const bool known = std::any_of(expected.begin(), expected.end(),
                                           [&line](const QByteArray &text) { return line.contains(text); });
            QVERIFY2(known, line.trimmed().constData());
        }
    }

    void secondCopyHandsOverCommand()
    {
        QCOMPARE(runCopy({"10.0.0.5", "tvmirror"}), 255);
        QVERIFY(waitForLog("the message: \"startArg2&&10.0.0.5&&tvmirror\""));
        QVERIFY(log().contains("ScreenMain already start..."));
    }

    void copyWithoutAddressSendsRestore()
    {
        QCOMPARE(runCopy({"sharescreen"}), 255);
        QVERIFY(waitForLog("the message: \"restore\""));
    }

    // An argument written like an address that is none is no address: the
    // copy only asks the running one to come forward, and never makes it
    // drop its connection for a command that cannot run.
    void malformedAddressSendsRestore()
    {
        const int before = log().count("the message: \"restore\"");
        QCOMPARE(runCopy({"1110.0.0.7", "sharescreen"}), 255);
        QTRY_COMPARE_WITH_TIMEOUT(log().count("the message: \"restore\""), before + 1, 10000);
        QVERIFY(!log().contains("startArg2&&1110.0.0.7"));
    }

    void pinNeverLogged()
    {
        QCOMPARE(runCopy({"10.0.0.6", "pin:4711"}), 255);
        QVERIFY(waitForLog("pin:***"));
        QVERIFY(!log().contains("4711"));
        // One argument holds the whole password, blanks and all.
        QCOMPARE(runCopy({"10.0.0.7", "pin:my secret"}), 255);
        QVERIFY(waitForLog("10.0.0.7&&pin:***\""));
        QVERIFY(!log().contains("secret"));
    }

    // A password that looks like an address is no address: the copy sends
    // "restore" and the password reaches no log line.
    void pinLikeAnAddressIsNoAddress()
    {
        const int before = log().count("the message: \"restore\"");
        QCOMPARE(runCopy({"pin:10.9.8.7"}), 255);
        QTRY_COMPARE_WITH_TIMEOUT(log().count("the message: \"restore\""), before + 1, 10000);
        QVERIFY(!log().contains("10.9.8.7"));
    }

    void killedCopyDoesNotBlockNextStart()
    {
        ::kill(pid_t(m_first.processId()), SIGKILL);
        QVERIFY(m_first.waitForFinished(5000));
        const int before = log().count("Zelmor Client Start by EXE");
        QProcess next;
        next.start(testhelpers::clientExecutable(), QStringList());
        QVERIFY(next.waitForStarted());
        QElapsedTimer t;
        t.start();
        while (log().count("Zelmor Client Start by EXE") == before && t.elapsed() < 10000)
            QTest::qWait(50);
        QCOMPARE(log().count("Zelmor Client Start by EXE"), before + 1);
        QVERIFY(next.state() == QProcess::Running);
        next.terminate();
        if (!next.waitForFinished(3000))
            next.kill();
    }

    void cleanupTestCase()
    {
        if (m_first.state() != QProcess::NotRunning) {
            m_first.kill();
            m_first.waitForFinished(3000);
        }
    }
};

QTEST_GUILESS_MAIN(tst_ClientStart)
#include "tst_ClientStart.moc"
