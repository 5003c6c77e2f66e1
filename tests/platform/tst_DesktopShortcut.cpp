// Desktop launchers: the file name made from outside text stays one
// component inside the desktop folder, and only launcher files there are
// ever deleted.
#include "platform/DesktopShortcut.h"
#include "platform/SafeFileName.h"
#include "tests/support/TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

// Checks the cleaning of file names and the writing and removal of launchers, using real files in
// the desktop folder that initTestCase() creates. Names are tested first by table and then by
// length, up to the full launcher path built from them. The removal test plants files in and
// around the folder and checks both that the call refuses them and that they still exist. The last
// test writes a launcher and reads back its permissions and first lines.
class tst_DesktopShortcut : public QObject
{
    Q_OBJECT
private:
    static bool touch(const QString &path)
    {
        QFile file(path);
        // True only if the byte was accepted; the file is closed when the object goes out of
        // scope.
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
    }

private slots:
    void initTestCase() { QVERIFY(QDir().mkpath(platform::desktopFolder())); }

    void safeComponent_data();
    void safeComponent();
    void lengthIsBounded();
    void onlyLaunchersInTheDesktopFolderAreRemoved();
    void launcherIsOwnerOnly();
};

void tst_DesktopShortcut::safeComponent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Room A" << "Room A";
    // Leading dots go and each slash becomes an underscore: ".." is dropped, "/" gives "_", and
    // the dot of ".config" stays because it no longer leads.
    QTest::newRow("traversal") << "../.config/autostart/x" << "_.config_autostart_x";
    QTest::newRow("backslashes") << "..\\..\\x" << "_.._x";
    QTest::newRow("leading dots") << "...hidden" << "hidden";
    // Nothing is left of such a name, so callers must be ready for an empty result.
    QTest::newRow("only dots") << ".." << "";
    QTest::newRow("NUL and line ends") << QStringLiteral("a%1b\nc\rd").arg(QChar(0)) << "abcd";
    QTest::newRow("blanks around") << "  . name  " << "name";
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + "x" << "x";
    // Only the slash changes. Quotes, angle brackets and percent signs pass through, so any format
    // that gives them a meaning needs its own escaping.
    QTest::newRow("markup and quotes") << "<b>\"A\" 'B' %f</b>" << "<b>\"A\" 'B' %f<_b>";
}

void tst_DesktopShortcut::safeComponent()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(platform::safeFileNameComponent(text), expected);
}

void tst_DesktopShortcut::lengthIsBounded()
{
    // Two-byte letters and four-byte pairs are cut whole.
    const QString accents(300, QChar(0xE9));
    // 300 letters of two bytes make 600 bytes, which are cut to exactly the limit.
    QCOMPARE(platform::safeFileNameComponent(accents).toUtf8().size(), platform::kMaxSafeFileNameBytes);
    QString emoji;
    for (int i = 0; i < 80; ++i)
        emoji += QString::fromUcs4(U"\U0001F600", 1);
    const QString cut = platform::safeFileNameComponent(emoji);
    // The 80 emoji take 320 bytes, of which 50 whole ones (200 bytes) remain. size() counts UTF-16
    // units, two for each emoji, hence 100.
    QCOMPARE(cut.size(), 2 * 50);
    QVERIFY(!cut.back().isHighSurrogate());
    // The launcher's whole name still fits a file name.
    QVERIFY(QFileInfo(platform::desktopLauncherPath(emoji)).fileName().toUtf8().size() <= 255);
}

void tst_DesktopShortcut::onlyLaunchersInTheDesktopFolderAreRemoved()
{
    const QString desktop = platform::desktopFolder();
    const QString elsewhere = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(QDir().mkpath(desktop + "/sub"));

    const QString outside = elsewhere + "/victim.desktop";
    const QString notLauncher = desktop + "/notes.txt";
    const QString nested = desktop + "/sub/deep.desktop";
    // Starts with the desktop path as text but resolves to the folder above it, so comparing
    // prefixes would not be enough to refuse it.
    const QString sneaky = desktop + "/../escape.desktop";
    // Has the right suffix in the right place but is a directory.
    const QString folder = desktop + "/folder.desktop";
    for (const QString &path : {outside, notLauncher, nested, sneaky})
        QVERIFY(touch(path));
    QVERIFY(QDir().mkpath(folder));

    for (const QString &path : {outside, notLauncher, nested, sneaky, folder})
        QVERIFY2(!platform::removeDesktopLauncher(path), qPrintable(path));
    for (const QString &path : {outside, notLauncher, nested, sneaky, folder})
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));

    const QString launcher = desktop + "/Room.desktop";
    QVERIFY(touch(launcher));
    QVERIFY(platform::removeDesktopLauncher(launcher));
    QVERIFY(!QFileInfo::exists(launcher));
    // Already gone is no error.
    QVERIFY(platform::removeDesktopLauncher(launcher));
}

void tst_DesktopShortcut::launcherIsOwnerOnly()
{
    platform::DesktopLauncher launcher;
    launcher.name = QStringLiteral("Room");
    launcher.program = QStringLiteral("/usr/bin/true");
    const QString path = platform::desktopLauncherPath(launcher.name);
    QVERIFY(platform::writeDesktopLauncher(path, launcher));
    // The mask keeps the group and other bits: 0600 gives 0 and passes, 0644 gives 044 and fails.
    QCOMPARE(testhelpers::fileMode(path) & 077, 0);
    QVERIFY(testhelpers::readFile(path).startsWith("[Desktop Entry]\nType=Application\n"));
}

QTEST_GUILESS_MAIN(tst_DesktopShortcut)
#include "tst_DesktopShortcut.moc"
