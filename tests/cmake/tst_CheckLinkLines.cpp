// cmake/CheckLinkLines.cmake reads the link lines of a build made with
// Ninja and of one made with Makefiles (CMake's default), and finds a
// forbidden library linked directly, from a subfolder, or passed on by a
// static library, in either.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

// Runs the CMake script as a child process against a small configured project, one data row for
// each generator and folder list. The first row that needs a generator configures the project, and
// later rows reuse that folder through m_builds. Each row then compares the script's exit code and
// output with what it expects.
class tst_CheckLinkLines : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    std::map<QString, QString> m_builds; // generator -> configured build folder

    // Returns the exit code, or -1 when the process does not start, crashes or runs past four
    // minutes; on a failed wait, output keeps its old content.
    static int cmake(const QStringList &arguments, QString *output)
    {
        QProcess p;
        // Merged, so that messages CMake writes to stderr can be searched in output too.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(CMAKE_COMMAND_PATH), arguments);
        if (!p.waitForFinished(240000))
            return -1;
        *output = QString::fromUtf8(p.readAll());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
    }

    void check_data()
    {
        QTest::addColumn<QString>("generator");
        QTest::addColumn<QString>("folders");
        QTest::addColumn<bool>("passes");
        QTest::addColumn<QStringList>("named"); // in the output
        // Three rows for each generator; the generator name leads the row name, which keeps the
        // names unique.
        for (const QString generator : {QStringLiteral("Ninja"), QStringLiteral("Unix Makefiles")}) {
            const QByteArray g = generator.toUtf8();
            QTest::newRow(g + ", clean folder") << generator << QStringLiteral("clean") << true
                                                << QStringList{QStringLiteral("clean: 1 link lines checked")};
            QTest::newRow(g + ", forbidden library")
                << generator << QStringLiteral("clean;dirty") << false
                << QStringList{QStringLiteral("dirty/tst_through: -lfakewidgets"),
                               QStringLiteral("dirty/sub/tst_direct: -lfakewidgets")};
            QTest::newRow(g + ", no programs") << generator << QStringLiteral("clean;none") << false
                                               << QStringList{QStringLiteral("no test programs found under none/")};
        }
    }

    void check()
    {
        QFETCH(QString, generator);
        QFETCH(QString, folders);
        QFETCH(bool, passes);
        QFETCH(QStringList, named);

        QString output;
        if (m_builds.count(generator) == 0) {
            // The first word names the folder: "Unix Makefiles" gives "Unix", so the path gets no
            // space from it.
            const QString build = m_dir.filePath(generator.section(QLatin1Char(' '), 0, 0));
            const int rc = cmake({QStringLiteral("-S"), QStringLiteral(CLIENT_SOURCE_DIR "/tests/cmake/linklines"),
                                  QStringLiteral("-B"), build, QStringLiteral("-G"), generator},
                                 &output);
            // A generator whose build tool is absent skips the row; other configure errors fail
            // it.
            if (rc != 0 && output.contains(QStringLiteral("CMAKE_MAKE_PROGRAM")))
                QSKIP(qPrintable(generator + QStringLiteral(": no build tool here")));
            QVERIFY2(rc == 0, qPrintable(output));
            // Stored only after success, so a later row tries again after a failure.
            m_builds[generator] = build;
        }
        // No shell is involved, so the semicolons in folders reach CMake as list separators.
        const int rc = cmake({QStringLiteral("-DBUILD_DIR=") + m_builds[generator],
                              QStringLiteral("-DGENERATOR=") + generator, QStringLiteral("-DFOLDERS=") + folders,
                              QStringLiteral("-DFORBIDDEN=fakewidgets"),
                              QStringLiteral("-P"), QStringLiteral(CLIENT_SOURCE_DIR "/cmake/CheckLinkLines.cmake")},
                             &output);
        // A non-zero code alone would also match an unrelated error; the texts in named tell the
        // expected failure apart.
        QVERIFY2((rc == 0) == passes, qPrintable(output));
        for (const QString &text : named)
            QVERIFY2(output.contains(text), qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(tst_CheckLinkLines)
#include "tst_CheckLinkLines.moc"
