// The desktop quick-cast shortcut: one launcher per receiver name, accepted
// by desktop-file-validate, starting the client with the receiver's address,
// the mode and "Shortcut" and nothing else; the password stays out of the
// launcher and the log, in an owner-only file of its own.
#include "app/SettingsFiles.h"
#include "platform/DesktopShortcut.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/TestHelpers.h"
#include "widgets/QuickCastShortcut.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The list holds every key line, duplicates included, while the map keeps only the last value of a
// key. An extra or repeated key therefore shows in `keys` even if `values` looks right.
struct DesktopEntry
{
    QStringList keys;       // in file order
    QMap<QString, QString> values; // unescaped string values
};

// Undoes the string escapes of the desktop entry format in one pass from left to right, taking a
// backslash together with the character after it. An escaped backslash followed by n thus gives a
// backslash and an n, not a newline. An unknown escape yields the character itself, and a lone
// backslash at the end is kept.
QString unescape(const QString &value)
{
    QString out;
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) != QLatin1Char('\\') || i + 1 == value.size()) {
            out += value.at(i);
            continue;
        }
        const QChar c = value.at(++i);
        out += c == 'n' ? QChar('\n') : c == 't' ? QChar('\t') : c == 'r' ? QChar('\r') : c == 's' ? QChar(' ') : c;
    }
    return out;
}

// Group headers are skipped and all keys land in one entry, which suits a launcher with a single
// group.
DesktopEntry readEntry(const QString &path)
{
    DesktopEntry entry;
    const QString text = QString::fromUtf8(testhelpers::readFile(path));
    for (const QString &line : text.split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('['))
            continue;
        // Only the first equals sign separates, so a value such as "RoomExec=rm" stays whole. A
        // line without one gives -1, and the entire line becomes a key, which then fails the
        // comparison of keys.
        const int eq = line.indexOf('=');
        entry.keys << line.left(eq);
        entry.values.insert(line.left(eq), unescape(line.mid(eq + 1)));
    }
    return entry;
}

// The Exec value (already unescaped as a string) split as a launcher does.
QStringList execArguments(const QString &exec)
{
    QStringList args;
    QString current;
    bool quoted = false;
    // Remembers that a quote was seen, so that "" counts as an empty argument and is not dropped
    // like a run of blanks.
    bool any = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        // This has to come before the test for a quote: an escaped quote inside quotes belongs to
        // the text and must not end it. Outside quotes a backslash is an ordinary character.
        if (quoted && c == '\\' && i + 1 < exec.size()) {
            current += exec.at(++i);
        } else if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any || !current.isEmpty())
                args << current;
            current.clear();
            any = false;
        } else if (c == '%' && i + 1 < exec.size() && exec.at(i + 1) == '%') {
            // A doubled percent sign stands for one, so "100%% %%f" in quotes gives the single
            // argument "100% %f". A single one is kept as it is.
            current += '%';
            ++i;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty())
        args << current;
    return args;
}

// Returns an empty string when the tool accepts the file, otherwise text for the failure message.
// Output without the word "error", such as a hint, does not count as a complaint as long as the
// exit code is 0.
QString validate(const QString &path)
{
    QProcess tool;
    tool.start(QStringLiteral("desktop-file-validate"), {path});
    if (!tool.waitForFinished(10000))
        return QStringLiteral("desktop-file-validate did not run: ") + tool.errorString();
    const QString out = QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
    return tool.exitCode() == 0 && !out.contains(QLatin1String("error")) ? QString() : out;
}

QStringList desktopFiles()
{
    // Hidden and system entries are listed too, so a launcher whose name starts with a dot cannot
    // go unnoticed.
    return QDir(platform::desktopFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

} // namespace

class tst_QuickCastShortcut : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("vexocastClient"));
        // A failure in initTestCase keeps the other tests from running, so a missing tool is
        // reported once and by name.
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty(),
                 "desktop-file-validate is missing (desktop-file-utils)");
    }
    // Runs before every test function and every data row, so no launcher or stored path carries
    // over. It deletes the whole folder that desktopFolder() returns, which therefore must not be
    // one with files worth keeping.
    void init()
    {
        QDir(platform::desktopFolder()).removeRecursively();
        QVERIFY(QDir().mkpath(platform::desktopFolder()));
        QFile::remove(settingsfiles::vexocastIniPath());
    }

    void launcherPerName_data();
    void launcherPerName();
    void modeWords_data();
    void modeWords();
    void passwordStaysOutOfLauncherAndLog();
    void onlyTheLastShortcutRemains();
    void storedPathOutsideTheDesktopIsNotDeleted();
};

// The file name is a cleaned form of the receiver's name: leading dots and blanks go, newlines are
// dropped, and slashes and backslashes become underscores. "../.config/autostart/x" loses its
// first two dots and ends up as "_.config_autostart_x". If nothing is left, as with "..", the
// address serves instead.
void tst_QuickCastShortcut::launcherPerName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fileName");
    const QString ip = QStringLiteral("192.168.1.20");
    QTest::newRow("plain") << "Room A" << "Room A.desktop";
    QTest::newRow("empty: address") << "" << ip + ".desktop";
    QTest::newRow("Zelmor") << "Zelmor" << "Zelmor(1).desktop";
    QTest::newRow("other case") << "zelmor" << "zelmor.desktop";
    QTest::newRow("traversal") << "../.config/autostart/x" << "_.config_autostart_x.desktop";
    QTest::newRow("only dots: address") << ".." << ip + ".desktop";
    QTest::newRow("newline") << "Room\nExec=rm -rf ~" << "RoomExec=rm -rf ~.desktop";
    QTest::newRow("quotes") << "Room \"B\" 'C' `id` $HOME \\" << "Room \"B\" 'C' `id` $HOME _.desktop";
    QTest::newRow("percent") << "100% %f %u" << "100% %f %u.desktop";
    QTest::newRow("markup") << "<b>Room</b> &amp;" << "<b>Room<_b> &amp;.desktop";
    QTest::newRow("leading blank") << " Room" << "Room.desktop";
}

void tst_QuickCastShortcut::launcherPerName()
{
    QFETCH(QString, name);
    QFETCH(QString, fileName);
    const QString ip = QStringLiteral("192.168.1.20");
    QVERIFY(createQuickCastShortcut(name, ip, QString(), quickcast::TvMirror, false));

    // Exactly one file, directly in the desktop folder: the name neither led elsewhere nor left a
    // second file behind.
    QCOMPARE(desktopFiles(), QStringList{fileName});
    const QString path = platform::desktopFolder() + '/' + fileName;
    QCOMPARE(readShortcutPath(), path);
    QVERIFY(!QFileInfo::exists(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                               + "/autostart/x.desktop"));
    const QString complaint = validate(path);
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
    // Group and others get no permission at all: 0600 and 0700 pass, while 0644 leaves 044 and
    // fails.
    QCOMPARE(testhelpers::fileMode(path) & 077, 0);

    // Nothing in the name adds a key or an argument.
    const DesktopEntry entry = readEntry(path);
    // The list is compared with its order and duplicates, so a newline written raw from the name
    // would show up as a second Exec.
    QCOMPARE(entry.keys, (QStringList{"Type", "Name", "Exec", "Path", "Comment", "Icon", "Terminal"}));
    // Only the file name is cleaned; the Name key gives back the receiver's name exactly, newline
    // and leading blank included.
    QCOMPARE(entry.values.value("Name"), name.isEmpty() ? ip : name);
    QCOMPARE(execArguments(entry.values.value("Exec")),
             (QStringList{QCoreApplication::applicationFilePath(), ip, "TVMirror", "Shortcut"}));
    QCOMPARE(entry.values.value("Path"), QCoreApplication::applicationDirPath());
    QCOMPARE(entry.values.value("Terminal"), QStringLiteral("false"));
}

void tst_QuickCastShortcut::modeWords_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("extend");
    QTest::addColumn<QString>("word");
    QTest::newRow("share") << 1 << false << "ShareScreen";
    QTest::newRow("tv mirror") << 2 << false << "TVMirror";
    QTest::newRow("extend") << 3 << false << "ShareExtendScreen";
    QTest::newRow("extend flag wins") << 2 << true << "ShareExtendScreen";
    // A mode outside 1 to 3 falls back to plain screen sharing, and the extend flag overrides
    // whatever mode is given.
    QTest::newRow("no mode") << 0 << false << "ShareScreen";
    QTest::newRow("unknown") << 7 << false << "ShareScreen";
}

void tst_QuickCastShortcut::modeWords()
{
    QFETCH(int, mode);
    QFETCH(bool, extend);
    QFETCH(QString, word);
    QCOMPARE(quickcast::shortcutArguments("10.0.0.5", mode, extend), (QStringList{"10.0.0.5", word, "Shortcut"}));
}

void tst_QuickCastShortcut::passwordStaysOutOfLauncherAndLog()
{
    const QString ip = QStringLiteral("192.168.1.30");
    const QString secret = QStringLiteral("s3cr3t-Pin");
    // Has to be in place before the shortcut is created, as the messages of that call are the ones
    // examined.
    CapturedLog log;
    QVERIFY(createQuickCastShortcut("Room", ip, secret, quickcast::ShareScreen, false));

    const QString path = readShortcutPath();
    QVERIFY(!testhelpers::readFile(path).contains(secret.toUtf8()));
    // Also catches the end of the password in another case. The launcher contains the program's
    // path, so a build folder with "pin" in its name would fail here too.
    QVERIFY(!testhelpers::readFile(path).toLower().contains("pin"));
    // Waiting for this line first gives the check below its meaning: counting the password in a
    // log that is still empty would prove nothing.
    QTRY_COMPARE(log.count("appDir:"), 1);
    QCOMPARE(log.count(secret), 0);

    // No Secret Service runs here (no session bus): the command-line flow
    // finds it by address in an owner-only file, and the log says so.
    QCOMPARE(log.count("no Secret Service runs"), 1);
    QCOMPARE(shortcutPasswordFor(ip), secret);
    // A neighbouring address finds nothing, so a password is given only for the receiver it was
    // stored for.
    QCOMPARE(shortcutPasswordFor(QStringLiteral("192.168.1.31")), QString());
    const QStringList files = QDir(settingsfiles::dataFolder()).entryList({"*pass*"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(testhelpers::fileMode(settingsfiles::dataFolder() + '/' + files.first()), 0600);
    QVERIFY(!testhelpers::readFile(settingsfiles::vexocastIniPath()).contains(secret.toUtf8()));

    // A receiver that no longer asks for a password forgets it.
    QVERIFY(createQuickCastShortcut("Room", ip, QString(), quickcast::ShareScreen, false));
    QCOMPARE(shortcutPasswordFor(ip), QString());
}

// Creating a shortcut removes the launcher whose path was stored by the previous call, here Room
// A's. With an unchanged name the file is replaced, even though the mode differs, and no numbered
// copy appears.
void tst_QuickCastShortcut::onlyTheLastShortcutRemains()
{
    QVERIFY(createQuickCastShortcut("Room A", "192.168.1.20", QString(), 1, false));
    QVERIFY(createQuickCastShortcut("Room B", "192.168.1.21", QString(), 1, false));
    QCOMPARE(desktopFiles(), QStringList{"Room B.desktop"});
    QCOMPARE(readShortcutPath(), platform::desktopFolder() + "/Room B.desktop");

    // The same receiver again: one launcher.
    QVERIFY(createQuickCastShortcut("Room B", "192.168.1.21", QString(), 2, false));
    QCOMPARE(desktopFiles(), QStringList{"Room B.desktop"});
}

// Each path breaks one condition for removal: the first is a launcher outside the desktop folder,
// the second lies on the desktop but is no launcher. Both must survive, so a stored path is not
// enough to have a file deleted.
void tst_QuickCastShortcut::storedPathOutsideTheDesktopIsNotDeleted()
{
    const QString victim = settingsfiles::dataFolder() + "/victim.desktop";
    const QString notes = platform::desktopFolder() + "/notes.txt";
    for (const QString &path : {victim, notes}) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("keep");
        file.close();
        // Plants the path as if an earlier shortcut had left it. This must come right before the
        // next creation, since each creation stores its own path and would overwrite it.
        saveShortcutPath(path);
        QVERIFY(createQuickCastShortcut("Room", "192.168.1.20", QString(), 1, false));
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    }
}

// Starts a QCoreApplication only, so these tests run without a display.
QTEST_GUILESS_MAIN(tst_QuickCastShortcut)
#include "tst_QuickCastShortcut.moc"
