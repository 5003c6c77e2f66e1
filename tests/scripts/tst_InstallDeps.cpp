// scripts/install-deps.sh's non-free entry, against a private apt tree:
// APT_CONFIG moves apt's sources folders into a temporary folder, and
// apt-get, apt-cache, dpkg-query and sudo are small stand-ins that note
// what they were asked. The machine's own apt settings are never touched.
#include "tests/support/ProgramSkip.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Defined ahead of the sources text that contains it: objects in one source file are initialised
// in order, so the other way round the text would be built from an unready key path.
const QByteArray kKeyring = "/usr/share/keyrings/debian-archive-keyring.gpg";

// A Debian 12 installation's deb822 sources, with the comments and the
// security archive's stanza it has.
const QByteArray kDeb822 = "Types: deb\n"
                           "# the mirror chosen at installation\n"
                           "URIs: http://mirror.example/debian\n"
                           "Suites: bookworm bookworm-updates\n"
                           "Components: main\n"
                           "Signed-By: " + kKeyring + "\n"
                           "\n"
                           "Types: deb\n"
                           "URIs: http://mirror.example/debian-security\n"
                           "Suites: bookworm-security\n"
                           "Components: main\n"
                           "Signed-By: " + kKeyring + "\n";

// Builds the exact text expected from the script. Files are compared byte for byte, so the field
// order, the spaces and the final line end all count.
QByteArray entry(const QByteArray &uris, const QByteArray &suites, const QByteArray &key)
{
    QByteArray text = "Types: deb\nURIs: " + uris + "\nSuites: " + suites + "\nComponents: non-free\n";
    // A key path follows "Signed-By:" after a space. An inline key starts with a line end and
    // follows directly, since a space would be left dangling at the end of that line. An empty key
    // leaves the whole field out.
    if (!key.isEmpty())
        text += "Signed-By:" + QByteArray(key.startsWith('\n') ? "" : " ") + key + "\n";
    return text;
}

// Creates the parent folders as needed and returns false if the file cannot be opened, fully
// written or, when asked for, made executable.
bool writeFile(const QString &path, const QByteArray &data, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size())
        return false;
    f.close();
    return !executable || f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

// A file that is missing or cannot be opened reads as empty. The tests use this: an expected empty
// text also stands for no file.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test row builds its own temporary tree, runs the script on it through run(), and then
// inspects the files left behind and the logged apt-get calls. Nothing carries over between rows.
class tst_InstallDeps : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("apt-config")).isEmpty())
            testhelpers::skipProgram(QStringLiteral("no apt-config: not a Debian system"));
        QVERIFY(QFile::exists(QStringLiteral(CLIENT_SOURCE_DIR "/scripts/install-deps.sh")));
    }

    // The entry written for the machine's own sources: deb822 or the
    // classic one-line form, with or without a key, and what happens to an
    // entry the script wrote before.
    void nonFreeEntry_data()
    {
        // The first three columns are the state before the run, with an empty text meaning that
        // the file is not created. The missing column names packages to be reported as not
        // installed, and the last two columns are the expected outcome.
        QTest::addColumn<QByteArray>("sourcesList");
        QTest::addColumn<QByteArray>("debianSources");
        QTest::addColumn<QByteArray>("ownBefore"); // empty: none
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QByteArray>("ownAfter"); // empty: none
        QTest::addColumn<QStringList>("aptCalls");

        // The expected entry for most rows: mirror, suites and key come from the first stanza of
        // the sample sources, and the security suite is left out.
        const QByteArray mirror = entry("http://mirror.example/debian", "bookworm bookworm-updates", kKeyring);
        const QStringList update{QStringLiteral("update")};
        // The package lists must be updated before the install, because the package is looked for
        // in the entry just written.
        const QStringList install{QStringLiteral("update"),
                                  QStringLiteral("install -y --no-install-recommends libfdk-aac-dev")};

        QTest::newRow("deb822 with Signed-By") << QByteArray() << kDeb822 << QByteArray() << QString() << mirror
                                               << update;
        // An entry that already has the right content causes no apt-get call, so a second run of
        // the script costs nothing.
        QTest::newRow("deb822, entry written already")
            << QByteArray() << kDeb822 << mirror << QString() << mirror << QStringList();
        // An entry that differs from the machine's current mirror is replaced, and the changed
        // source makes an update necessary.
        QTest::newRow("deb822, an older entry's fixed mirror")
            << QByteArray() << kDeb822 << entry("http://other.example/debian", "bookworm bookworm-updates", kKeyring)
            << QString() << mirror << update;
        QTest::newRow("deb822, a package missing")
            << QByteArray() << kDeb822 << QByteArray() << QStringLiteral("libfdk-aac-dev") << mirror << install;
        // Both mirrors must be kept and the multi-line key copied with its indentation. The suites
        // list bookworm alone, so no bookworm-updates may be made up, and deb-src is not carried
        // over.
        QTest::newRow("deb822, key inline, several mirrors, no -updates")
            << QByteArray()
            << QByteArray("Types: deb deb-src\n"
                          "URIs: http://a.example/debian http://b.example/debian\n"
                          "Suites: bookworm\n"
                          "Components: main contrib\n"
                          "Signed-By:\n"
                          " -----BEGIN PGP PUBLIC KEY BLOCK-----\n"
                          " .\n"
                          " mDMEZ\n"
                          " -----END PGP PUBLIC KEY BLOCK-----\n")
            << QByteArray() << QString()
            << entry("http://a.example/debian http://b.example/debian", "bookworm",
                     "\n -----BEGIN PGP PUBLIC KEY BLOCK-----\n .\n mDMEZ\n -----END PGP PUBLIC KEY BLOCK-----")
            << update;
        // Three stanzas come before the usable one, each unfit for a different reason: switched
        // off, another release, and source packages only. Taking the first stanza without looking
        // would give old.example.
        QTest::newRow("deb822, disabled entry and the next release skipped")
            << QByteArray()
            << QByteArray("Enabled: no\nTypes: deb\nURIs: http://old.example/debian\nSuites: bookworm\n"
                          "Components: main\n\n"
                          "Types: deb\nURIs: http://next.example/debian\nSuites: trixie\nComponents: main\n\n"
                          "Types: deb-src\nURIs: http://src.example/debian\nSuites: bookworm\nComponents: main\n\n")
                   + kDeb822
            << QByteArray() << QString() << mirror << update;
        // The release and its updates stand on separate lines here and must be merged into one
        // entry with both suites. The options appear with and without inner spaces, and the disc,
        // source and security lines must not be picked up.
        QTest::newRow("classic with signed-by, -updates and -security")
            << QByteArray("# deb cdrom:[Debian GNU/Linux 12]/ bookworm main\n"
                          "deb [arch=amd64 signed-by=" + kKeyring + "] http://mirror.example/debian bookworm main\n"
                          "deb-src http://mirror.example/debian bookworm main\n"
                          "deb [ signed-by=" + kKeyring + " ] http://mirror.example/debian bookworm-updates main\n"
                          "deb http://mirror.example/debian-security bookworm-security main\n")
            << QByteArray() << QByteArray() << QString() << mirror << update;
        // The mirror's trailing slash is kept as written, the comment at the line's end is
        // ignored, and without a key the entry has no Signed-By field.
        QTest::newRow("classic without signed-by")
            << QByteArray("deb http://mirror.example/debian/ bookworm main # the installer's\n"
                          "deb http://mirror.example/debian/ bookworm-updates main\n"
                          "deb http://mirror.example/debian-security/ bookworm-security main\n")
            << QByteArray() << QByteArray() << QString()
            << entry("http://mirror.example/debian/", "bookworm bookworm-updates", QByteArray()) << update;
        // The script's own entry is expected to vanish because the machine's line already offers
        // non-free, and no update is asked for.
        QTest::newRow("machine's entry has non-free already")
            << QByteArray("deb http://mirror.example/debian bookworm main non-free\n") << QByteArray()
            << entry("http://other.example/debian", "bookworm", kKeyring) << QString() << QByteArray()
            << QStringList();
        // With neither sources nor missing packages the script still ends with 0. The same lack of
        // sources together with a missing package is an error, tested further down.
        QTest::newRow("no entry, nothing missing")
            << QByteArray() << QByteArray() << QByteArray() << QString() << QByteArray() << QStringList();
    }

    void nonFreeEntry()
    {
        QFETCH(QByteArray, sourcesList);
        QFETCH(QByteArray, debianSources);
        QFETCH(QByteArray, ownBefore);
        QFETCH(QString, missing);
        QFETCH(QByteArray, ownAfter);
        QFETCH(QStringList, aptCalls);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        if (!sourcesList.isEmpty())
            QVERIFY(writeFile(root.filePath(QStringLiteral("etc/apt/sources.list")), sourcesList));
        if (!debianSources.isEmpty())
            QVERIFY(writeFile(root.filePath(QStringLiteral("etc/apt/sources.list.d/debian.sources")), debianSources));
        // The single file the script may write; it sits in the private tree beside the machine's
        // sources.
        const QString own = root.filePath(QStringLiteral("etc/apt/sources.list.d/vexocast-non-free.sources"));
        if (!ownBefore.isEmpty())
            QVERIFY(writeFile(own, ownBefore));

        QString err;
        QCOMPARE(run(root, missing, &err), 0);
        // An empty expected text is met when the entry is absent, because a missing file reads as
        // empty.
        QCOMPARE(readFile(own), ownAfter);
        QCOMPARE(aptGetCalls(root), aptCalls);
        // Nothing to install: no entry is only noted.
        QCOMPARE(err.contains(QStringLiteral("apt knows no source entry")),
                 QByteArray(QTest::currentDataTag()).startsWith("no entry"));
        // The machine's own files stay as they were.
        QCOMPARE(readFile(root.filePath(QStringLiteral("etc/apt/sources.list"))), sourcesList);
        QCOMPARE(readFile(root.filePath(QStringLiteral("etc/apt/sources.list.d/debian.sources"))), debianSources);
    }

    // Without an entry for the release the script stops before apt, and
    // says which entry to add.
    void noEntryStops_data()
    {
        // Every row fails to offer a usable bookworm archive, so each must end in the same message
        // and leave the same untouched state.
        QTest::addColumn<QByteArray>("sourcesList");
        QTest::newRow("no sources") << QByteArray();
        QTest::newRow("installation disc only") << QByteArray("deb cdrom:[Debian GNU/Linux 12]/ bookworm main\n");
        // The release sought is bookworm, set by the os-release file that run() writes; trixie
        // must not serve as a substitute.
        QTest::newRow("another release only") << QByteArray("deb http://mirror.example/debian trixie main\n");
        QTest::newRow("security archive only")
            << QByteArray("deb http://mirror.example/debian-security bookworm-security main\n");
    }

    void noEntryStops()
    {
        QFETCH(QByteArray, sourcesList);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        // Written even for the row without sources, which therefore tests an empty file and not an
        // absent one.
        QVERIFY(writeFile(root.filePath(QStringLiteral("etc/apt/sources.list")), sourcesList));
        QString err;
        // The exit code must be exactly 1, which also rules out the -1 that run() returns when the
        // test's own preparation fails.
        QCOMPARE(run(root, QStringLiteral("libfdk-aac-dev"), &err), 1);
        QVERIFY2(err.contains(QStringLiteral("apt knows no source entry for Debian bookworm")), qPrintable(err));
        // The advice must contain a stanza that can be copied, with both suites and the main
        // component.
        QVERIFY2(err.contains(QStringLiteral("Suites: bookworm bookworm-updates\n  Components: main\n")), qPrintable(err));
        // Stopping must leave nothing half done: no entry written and, by the next check, no
        // apt-get call made.
        QVERIFY(!QFile::exists(root.filePath(QStringLiteral("etc/apt/sources.list.d/vexocast-non-free.sources"))));
        QCOMPARE(aptGetCalls(root), QStringList());
    }

private:
    // Runs the script on the tree under root, the packages in missing
    // reported as not installed. Returns its exit code.
    static int run(const QTemporaryDir &root, const QString &missing, QString *err)
    {
        const QString bin = root.filePath(QStringLiteral("bin"));
        const QString log = root.filePath(QStringLiteral("apt-get.log"));
        const bool stubs =
            writeFile(bin + QStringLiteral("/apt-get"), "#!/bin/sh\necho \"$*\" >>\"$STUB_APT_LOG\"\n", true)
            && writeFile(bin + QStringLiteral("/apt-cache"), "#!/bin/sh\nexit 0\n", true)
            && writeFile(bin + QStringLiteral("/sudo"), "#!/bin/sh\nexec \"$@\"\n", true)
            && writeFile(bin + QStringLiteral("/dpkg-query"),
                         "#!/bin/sh\nshift 2\nfor p; do\n"
                         "  case \" $STUB_MISSING \" in *\" $p \"*) ;; *) echo \"$p install ok installed\" ;; esac\n"
                         "done\n",
                         true);
        // Ends in a slash, which the code below relies on when it appends sources.list.d.
        const QString etc = root.filePath(QStringLiteral("etc/apt/"));
        const QString config = root.filePath(QStringLiteral("apt.conf"));
        // Apt's state and cache folders are moved as well as its sources. The os-release file
        // fixes the release at bookworm, so results do not depend on the machine running the test.
        const bool files =
            writeFile(config, QStringLiteral("Dir::Etc \"%1\";\nDir::State \"%2/state/\";\nDir::Cache \"%2/cache/\";\n")
                                  .arg(etc, root.path())
                                  .toUtf8())
            && QDir().mkpath(etc + QStringLiteral("sources.list.d"))
            && writeFile(root.filePath(QStringLiteral("os-release")), "ID=debian\nVERSION_CODENAME=bookworm\n");
        if (!stubs || !files) {
            *err = QStringLiteral("cannot prepare the tree");
            // A shell's exit code lies between 0 and 255, so -1 cannot be mistaken for a result of
            // the script. The reason is handed back in err.
            return -1;
        }

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
        env.insert(QStringLiteral("APT_CONFIG"), config);
        env.insert(QStringLiteral("VEXOCAST_OS_RELEASE"), root.filePath(QStringLiteral("os-release")));
        env.insert(QStringLiteral("STUB_APT_LOG"), log);
        env.insert(QStringLiteral("STUB_MISSING"), missing);

        // The script must see the private tree, never the machine's.
        QProcess probe;
        // The probe gets the same environment as the script, so what it reports holds for the
        // script as well.
        probe.setProcessEnvironment(env);
        // Asks apt-config to print the sources folder as a shell assignment to P; the /d suffix
        // requests the full directory path.
        probe.start(QStringLiteral("apt-config"), {QStringLiteral("shell"), QStringLiteral("P"),
                                                   QStringLiteral("Dir::Etc::sourceparts/d")});
        // If the answer lacks the private folder, the script is not started at all. Running it
        // anyway would let it work on the machine's real sources.
        if (!probe.waitForFinished(10000)
            || !QString::fromUtf8(probe.readAllStandardOutput()).contains(etc + QStringLiteral("sources.list.d"))) {
            *err = QStringLiteral("apt-config does not take APT_CONFIG");
            return -1;
        }

        QProcess script;
        script.setProcessEnvironment(env);
        script.start(QStringLiteral("bash"), {QStringLiteral(CLIENT_SOURCE_DIR "/scripts/install-deps.sh")});
        // False after 60 seconds or if bash does not start. A script still running is killed when
        // the QProcess object is destroyed on return.
        if (!script.waitForFinished(60000)) {
            *err = QStringLiteral("the script did not end");
            return -1;
        }
        *err = QString::fromUtf8(script.readAllStandardError());
        // After a crash the exit code has no meaning, so it is replaced by -1.
        return script.exitStatus() == QProcess::NormalExit ? script.exitCode() : -1;
    }

    // Returns one entry per call, in order, with the arguments joined by spaces. If apt-get was
    // not called there is no log, and the result is an empty list.
    static QStringList aptGetCalls(const QTemporaryDir &root)
    {
        const QString text = QString::fromUtf8(readFile(root.filePath(QStringLiteral("apt-get.log"))));
        return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
};

QTEST_GUILESS_MAIN(tst_InstallDeps)
#include "tst_InstallDeps.moc"
