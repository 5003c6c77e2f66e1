// The process table's program names against real helper processes: a
// program file deleted or replaced since it started keeps its name, and a
// file that is really called "<name> (deleted)" is not read as "<name>".
#include "platform/ProcessTable.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <memory>

// Runs renamed copies of a system program as child processes and compares the names the table
// reports with the file names they were started under. A data row picks a name suffix and what
// happens to the file while the child runs. The child is then looked up by its pid and searched
// for in the full list.
class tst_ProcessTable : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_programs;

    // A copy of a system program that waits long enough.
    bool copyProgram(const QString &path)
    {
        // QFile::copy() refuses to overwrite, so the replace case must remove the old file before
        // it calls this again.
        if (!QFile::copy(QStringLiteral("/bin/sleep"), path))
            return false;
        return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_programs.isValid());
        QVERIFY(QFile::exists(QStringLiteral("/bin/sleep")));
    }

    void deletedSuffix_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("afterStart"); // "", "delete" or "replace"
        QTest::newRow("plain name") << "" << "";
        QTest::newRow("plain name, deleted") << "" << "delete";
        QTest::newRow("plain name, replaced") << "" << "replace";
        QTest::newRow("named \"(deleted)\"") << " (deleted)" << "";
        QTest::newRow("named \"(deleted)\", deleted") << " (deleted)" << "delete";
        QTest::newRow("named \"(deleted)\", replaced") << " (deleted)" << "replace";
    }
    void deletedSuffix()
    {
        QFETCH(QString, suffix);
        QFETCH(QString, afterStart);
        // Eight random hex digits keep the rows apart in the shared directory. With the suffix the
        // name has 22 characters, more than the 15 Linux keeps as a process's short name.
        const QString name =
            QStringLiteral("proc") + QUuid::createUuid().toString(QUuid::Id128).left(8) + suffix;
        const QString path = m_programs.filePath(name);
        QVERIFY(copyProgram(path));
        QProcess helper;
        helper.start(path, {QStringLiteral("600")});
        QVERIFY(helper.waitForStarted(10000));
        // Removing the file only unlinks it: the child runs on, and Linux appends " (deleted)" to
        // its exe link. A replacement at the same path is a new file, so the link keeps that
        // ending although the path exists again.
        if (!afterStart.isEmpty())
            QVERIFY(QFile::remove(path));
        if (afterStart == QLatin1String("replace"))
            QVERIFY(copyProgram(path));

        const std::optional<platform::ProcessInfo> info = platform::processInfo(helper.processId());
        QVERIFY(info.has_value());
        QCOMPARE(info->exeName, name);
        QCOMPARE(info->argv0Name, name);
        // Without this flag a list that lacks the child would pass, as the comparison in the loop
        // would not run.
        bool listed = false;
        for (const platform::ProcessInfo &process : platform::listProcesses()) {
            if (process.pid == helper.processId()) {
                listed = true;
                QCOMPARE(process.exeName, name);
            }
        }
        QVERIFY(listed);
        helper.kill();
        QVERIFY(helper.waitForFinished(10000));
    }
};

QTEST_GUILESS_MAIN(tst_ProcessTable)
#include "tst_ProcessTable.moc"
