// scripts/build.sh (used by scripts/test.sh and run.sh) with cmake stood in
// for: a new build folder is configured with Ninja, and a folder configured
// before is only built, whatever its generator.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class tst_BuildScript : public QObject
{
    Q_OBJECT
private slots:
    // Each row describes a build folder by the files found in it. The two configured folders
    // differ in generator and must be treated alike.
    void configuresOnlyNewFolders_data()
    {
        QTest::addColumn<QString>("existing"); // a file the folder holds; empty: a new folder
        QTest::addColumn<bool>("configured");
        QTest::newRow("new folder") << QString() << true;
        QTest::newRow("Ninja build") << QStringLiteral("CMakeCache.txt build.ninja") << false;
        QTest::newRow("Makefiles build") << QStringLiteral("CMakeCache.txt Makefile") << false;
    }

    void configuresOnlyNewFolders()
    {
        QFETCH(QString, existing);
        QFETCH(bool, configured);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QString build = root.filePath(QStringLiteral("build"));
        QVERIFY(QDir().mkpath(build));
        // The new folder row has an empty text, and skipping empty parts then creates no file. The
        // files stay empty, so their presence is all the script can go by.
        for (const QString &name : existing.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            QFile f(build + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const QString bin = root.filePath(QStringLiteral("bin"));
        QVERIFY(QDir().mkpath(bin));
        QFile stub(bin + QStringLiteral("/cmake"));
        QVERIFY(stub.open(QIODevice::WriteOnly));
        // Each call appends its arguments as one line, so the log keeps both the number of calls
        // and their order.
        stub.write("#!/bin/sh\necho \"$*\" >>\"$STUB_CMAKE_LOG\"\n");
        // The file must be closed before it is run: the text has to reach the disk, and Linux
        // refuses to execute a file still open for writing.
        stub.close();
        QVERIFY(stub.setPermissions(stub.permissions() | QFileDevice::ExeOwner));

        const QString log = root.filePath(QStringLiteral("cmake.log"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("BUILD_DIR"), build);
        env.insert(QStringLiteral("STUB_CMAKE_LOG"), log);
        QProcess script;
        script.setProcessEnvironment(env);
        script.start(QStringLiteral("bash"), {QStringLiteral(CLIENT_SOURCE_DIR "/scripts/build.sh")});
        // Also false if bash could not be started.
        QVERIFY(script.waitForFinished(30000));
        QCOMPARE(script.exitCode(), 0);

        QFile calls(log);
        QVERIFY(calls.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(calls.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A new folder needs a configure call and then a build call; a configured one needs the
        // build call alone.
        QCOMPARE(lines.size(), configured ? 2 : 1);
        if (configured)
            QVERIFY2(lines.first().contains(QStringLiteral("-B ") + build + QStringLiteral(" -G Ninja")),
                     qPrintable(lines.first()));
        // With a single call, first and last are the same line, so this holds for both kinds of
        // folder.
        QVERIFY2(lines.last().startsWith(QStringLiteral("--build ") + build), qPrintable(lines.last()));
    }
};

QTEST_GUILESS_MAIN(tst_BuildScript)
#include "tst_BuildScript.moc"
