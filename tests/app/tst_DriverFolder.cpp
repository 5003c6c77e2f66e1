// The driver folder: where it lies, the modes of what is copied into it, and
// that a failed copy never costs the copy already there.
#include "app/DriverFolder.h"

#include "tests/support/TestHelpers.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The mode is set last, so a read-only one does not get in the way of writing.
void writeFile(const QString &path, const QByteArray &bytes, QFile::Permissions permissions)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    QVERIFY(f.setPermissions(permissions));
}

// Must match the content of TestTool.bin in the test's resources byte for byte.
const QByteArray kResourceBytes = "helper program stand-in\n";
// Mode 0666, wider than what a finished copy may have.
const auto kLoose = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                    | QFile::ReadOther | QFile::WriteOther;

} // namespace

// The tests work in the real driver folder of the application name set in initTestCase, and share
// it. Each one therefore has to leave it without files of its own.
class tst_DriverFolder : public QObject
{
    Q_OBJECT
private:
    // getDriverDir ends in a slash, so the name can follow directly.
    QString target() const { return getDriverDir() + QStringLiteral("TestTool.bin"); }

private slots:
    void initTestCase()
    {
        // Registers resources that are linked in from a static library. The application name comes
        // before the first use of the folder because it is part of the data location.
        Q_INIT_RESOURCE(driverfolder);
        QCoreApplication::setApplicationName(QStringLiteral("vexocastClient"));
    }

    // Runs after each test function and each data row, also after a failed one, so copyIsOwnerOnly
    // finds no older copy.
    void cleanup() { QFile::remove(target()); }

    void driverDirIsPrivate()
    {
        const QString dir = getDriverDir();
        QCOMPARE(dir, QStandardPaths::writableLocation(QStandardPaths::DataLocation) + QStringLiteral("/driver/"));
        QVERIFY(QFileInfo(dir).isDir());
        QCOMPARE(testhelpers::fileMode(dir), 0700);
    }

    void copyIsOwnerOnly()
    {
        QVERIFY(copyFileToLocal(QStringLiteral("TestTool.bin"), false));
        QCOMPARE(testhelpers::readFile(target()), kResourceBytes);
        QCOMPARE(testhelpers::fileMode(target()), 0700);
        // Written under a temporary name and renamed: nothing else is left.
        QCOMPARE(QDir(getDriverDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"TestTool.bin"});
    }

    void existingCopyKeptWithoutForce()
    {
        writeFile(target(), "older copy", kLoose);
        // False means that nothing was copied, even though a usable file is there.
        QVERIFY(!copyFileToLocal(QStringLiteral("TestTool.bin"), false));
        QCOMPARE(testhelpers::readFile(target()), QByteArray("older copy"));
    }

    void forceReplacesAndTightensModes_data()
    {
        QTest::addColumn<int>("permissions");
        QTest::newRow("writable by all") << int(kLoose);
        // Renaming needs write access to the folder, not to the file replaced, so a read-only copy
        // is no obstacle.
        QTest::newRow("read-only") << int(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    void forceReplacesAndTightensModes()
    {
        QFETCH(int, permissions);
        writeFile(target(), "older copy", QFile::Permissions(permissions));
        QVERIFY(copyFileToLocal(QStringLiteral("TestTool.bin"), true));
        QCOMPARE(testhelpers::readFile(target()), kResourceBytes);
        QCOMPARE(testhelpers::fileMode(target()), 0700);
    }

    // Without the resource the copy fails, and the existing copy stays.
    void missingResourceKeepsExistingCopy()
    {
        const QString other = getDriverDir() + QStringLiteral("Missing.exe");
        writeFile(other, "installed earlier", QFile::ReadOwner | QFile::WriteOwner);
        QVERIFY(!copyFileToLocal(QStringLiteral("Missing.exe"), true));
        QCOMPARE(testhelpers::readFile(other), QByteArray("installed earlier"));
        QFile::remove(other);
    }

    void pathNamesRefused()
    {
        // If taken as a path, this name would lead one level up, to the file whose absence is
        // checked next.
        QVERIFY(!copyFileToLocal(QStringLiteral("../TestTool.bin"), true));
        QVERIFY(!QFile::exists(QStandardPaths::writableLocation(QStandardPaths::DataLocation)
                               + QStringLiteral("/TestTool.bin")));
    }

    void installPathRecord()
    {
        saveInstallPath(QString());
        QCOMPARE(installPath(), QString());
        // installPath gives an empty text for a missing record too, so the key is looked up
        // directly.
        QSettings record(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelmor"));
        QVERIFY(record.contains(QStringLiteral("path")));

        // The result 0 stands for no program copied, yet the folder is recorded as the install
        // path.
        QCOMPARE(extractHelperPrograms(), 0);
        QCOMPARE(installPath(), getDriverDir());
        // The resources carry neither helper, so nothing was copied.
        QVERIFY(!QFile::exists(getDriverDir() + QStringLiteral("ZDisplayDriverInstall.exe")));
        QVERIFY(!QFile::exists(getDriverDir() + QStringLiteral("RemoteControlService.exe")));
    }
};

QTEST_GUILESS_MAIN(tst_DriverFolder)
#include "tst_DriverFolder.moc"
