// The shared settings store: what an empty and a filled file load as, what is
// written back, the feature masks, the setters, and the file's privacy. Also
// the autostart entry and the centring helper that come with it.
#include "app/AutoStart.h"
#include "app/GlobalVarStorage.h"
#include "app/ScreenCenterHelper.h"
#include "platform/AutoStartEntry.h"

#include "tests/support/TestHelpers.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The file is closed when f goes out of scope, so the bytes are on disk before a store opens it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The first digit is never 0, so the numbers run from 100000 to 999999.
const QRegularExpression kSixDigits(QStringLiteral("^[1-9][0-9]{5}$"));

} // namespace

// Most tests build a store on a file of their own, look at the record it loaded and then at the
// bytes and the mode of the file. The record is shared: a pointer taken once shows what later
// setter calls change. settingsLocation is the one test that touches the process-wide store.
class tst_GlobalVarStorage : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Counts up and is never reset, so no two tests get the same file.
    int m_files = 0;
    // The folder does not exist yet. A store creates it by itself, while a test that writes the
    // file first has to make the folder.
    QString freshPath() { return m_dir.path() + QStringLiteral("/shared%1/vexocast.ini").arg(++m_files); }

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("vexocastClient")); }

    void emptyFileLoadsDefaults()
    {
        const QString path = freshPath();
        GlobalVarStorage store(path);
        const QSharedPointer<GlobalVar> v = store.getGlobalVar();

        QCOMPARE(v->strings->name, QString());
        // Stands for a missing key; the filled file shows that a stored number replaces it.
        QCOMPARE(v->logClear, -1);
        QCOMPARE(v->systemName, QStringLiteral("Zelmor"));
        QVERIFY(!v->passwordEnabled);
        QVERIFY(!v->pinEnabled);
        QVERIFY(!v->groupNeedMirror);
        QVERIFY(!v->values->mirrorNameNeed);
        QCOMPARE(v->networkName, QString());
        QCOMPARE(v->networkAddress, QString());
        QVERIFY2(kSixDigits.match(v->networkPassword).hasMatch(), qPrintable(v->networkPassword));
        QVERIFY2(kSixDigits.match(v->password).hasMatch(), qPrintable(v->password));
        // The type is 1 shifted left by the index, so type 4 goes with index 2.
        QCOMPARE(v->screenType, 4);
        QCOMPARE(store.getScreenTypeIndex(), 2);
        QCOMPARE(v->screenGroupMode, 1);
        QVERIFY(!v->values->pwdEnable);
        QVERIFY(v->fullScreenMode);
        QCOMPARE(v->mainWindowStyle, 0);
        QCOMPARE(v->values->mirrorMode, 1);
        QCOMPARE(v->values->castMode, 1);
        QCOMPARE(v->values->floatButton, 2);
        QCOMPARE(v->values->autoRun, 0);
        QCOMPARE(v->values->pattern, qint16(0));
        QCOMPARE(v->values->autoFillScreen, 0);
        QCOMPARE(v->values->closeButtonMode, 0);
        QCOMPARE(v->strings->networkDevice, QStringLiteral("auto update device"));
        QCOMPARE(v->values->pinCodeIntervalTime, 1);
        QVERIFY(v->values->pinCodeWinShowable);
        QCOMPARE(v->values->screenGroupOpened, 0);
        QCOMPARE(v->values->annotatorPen, 1);
        QCOMPARE(v->strings->skippedVersion, QString());
        // 1 is the value that takeOperationResultText turns into "cancel".
        QCOMPARE(v->operationResult, 1);
        QVERIFY(v->windowHelper);

        // Feature mask and identity without password or PIN.
        QCOMPARE(v->capabilityMask, 0x3043BF);
        QCOMPARE(v->strings->capabilityText, QByteArray("0x3043bf"));
        // Fields separated by colons. The second is the name, empty here, which leaves two colons
        // in a row; the mask follows "sn=" in lower-case hex.
        QCOMPARE(v->strings->identityText, QByteArray("ZCloudBox516::8121:25123:56789:sn=0x3043bf:8"));

        QCOMPARE(v->maps->windows.keys(), QList<int>({1551, 1552, 1553, 1554, 1555, 1556, 1557, 1558, 1559, 1560}));
        // Each window number is present from the start with handle 0, so the keys are there before
        // any window is.
        for (quintptr handle : v->maps->windows)
            QCOMPARE(handle, quintptr(0));
        QCOMPARE(v->maps->languages, QList<int>({0x0419, 0x040C, 0x080C, 0x0C0C, 0x100C, 0x140C, 0x0410, 0x0810}));

        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        QCOMPARE(v->screenWidth, screen.width());
        QCOMPARE(v->screenHeight, screen.height());
        // 0 is wider than high, 1 higher than wide, 2 square. It is worked out from the actual
        // screen, so the test fits any display.
        QCOMPARE(v->values->screenShape, screen.width() > screen.height() ? 0 : screen.width() < screen.height() ? 1 : 2);

        // The only write-back is the empty name; the drawn passwords stay out
        // of the file, which is private to its owner.
        const QByteArray file = testhelpers::readFile(path);
        QVERIFY2(file.contains("name="), file.constData());
        QVERIFY(!file.contains("password"));
        QVERIFY(!file.contains("pwd"));
        // Looks for the value as well, in case it was stored under some other key.
        QVERIFY(!file.contains(v->password.toUtf8()));
        QCOMPARE(testhelpers::fileMode(path), 0600);
        // The store made this folder itself, so its mode is the store's doing too.
        QCOMPARE(testhelpers::fileMode(QFileInfo(path).path()), 0700);
    }

    // Default passwords are drawn afresh, each on its own.
    void defaultPasswordsAreDrawnSeparately()
    {
        QSet<QString> seen;
        for (int i = 0; i < 4; ++i) {
            GlobalVarStorage store(freshPath());
            seen << store.getGlobalVar()->password << store.getGlobalVar()->networkPassword;
        }
        // Four stores draw two passwords each, eight in all. With 900000 possible values one
        // repeat by chance is very rare but possible, so seven different ones are enough.
        QVERIFY2(seen.size() >= 7, "random passwords repeat");
    }

    void filledFileLoads()
    {
        const QString path = freshPath();
        QDir().mkpath(QFileInfo(path).path());
        // Has every key the store reads, mostly with values unlike the defaults, so a key that is
        // not read shows up. The spelling of the keys is the one the store expects,
        // "skiped_version" included.
        const QByteArray text =
            "[General]\n"
            "name=Room 4\nsave_directory=/tmp/shots\nlog_clear=3\nsystem_name=Board\n"
            "password_enable=0\nPinCode=\ngroup_need_mirror=1\nisMirrorNameNeed=true\n"
            "ssid=office\nip=10.0.0.1\npwd=wifi-secret\nScreenTypes=9\nscreen_group_mode=2\n"
            "password=654321\npwd_enable=1\nFullScreenMode=\nmain_window_style=5\nmirrorMode=0\n"
            "castMode=2\nfloatButton=0\nautoRun=1\npattern=70000\nautoFillScreen=true\ncloseButtonMode=2\n"
            "networkDevice=eth1\npinCodeIntervalTime=30\npinCodeWinShowable=false\nscreenGroupOpened=1\n"
            "annotatorPen=2\nskiped_version=7.6.0\n";
        writeFile(path, text);
        GlobalVarStorage store(path);
        const QSharedPointer<GlobalVar> v = store.getGlobalVar();
        QCOMPARE(v->strings->name, QStringLiteral("Room 4"));
        QCOMPARE(v->saveDirectory.path(), QStringLiteral("/tmp/shots"));
        QCOMPARE(v->logClear, 3);
        QCOMPARE(v->systemName, QStringLiteral("Board"));
        QVERIFY(!v->passwordEnabled);
        QVERIFY(!v->pinEnabled);
        QVERIFY(v->groupNeedMirror);
        QVERIFY(v->values->mirrorNameNeed);
        QCOMPARE(v->networkName, QStringLiteral("office"));
        QCOMPARE(v->networkAddress, QStringLiteral("10.0.0.1"));
        QCOMPARE(v->networkPassword, QStringLiteral("wifi-secret"));
        QCOMPARE(v->screenType, 9);
        // 9 is no power of two. It lies between 8 and 16 and yields the index of 8, which is 3.
        QCOMPARE(store.getScreenTypeIndex(), 3);
        QCOMPARE(v->screenGroupMode, 2);
        QCOMPARE(v->password, QStringLiteral("654321"));
        QVERIFY(v->values->pwdEnable);
        // The key is there but empty and counts as off, whereas a missing key gives full screen.
        QVERIFY(!v->fullScreenMode);
        QCOMPARE(v->mainWindowStyle, 5);
        QCOMPARE(v->values->mirrorMode, 0);
        QCOMPARE(v->values->castMode, 2);
        QCOMPARE(v->values->floatButton, 0);
        QCOMPARE(v->values->autoRun, 1);
        // The field has 16 bits, so 70000 wraps around to 4464.
        QCOMPARE(v->values->pattern, qint16(70000 - 65536));
        // The text "true" ends up as the number 1 in this integer field.
        QCOMPARE(v->values->autoFillScreen, 1);
        QCOMPARE(v->values->closeButtonMode, 2);
        QCOMPARE(v->strings->networkDevice, QStringLiteral("eth1"));
        QCOMPARE(v->values->pinCodeIntervalTime, 30);
        QVERIFY(!v->values->pinCodeWinShowable);
        QCOMPARE(v->values->screenGroupOpened, 1);
        QCOMPARE(v->values->annotatorPen, 2);
        QCOMPARE(v->strings->skippedVersion, QStringLiteral("7.6.0"));
        QCOMPARE(v->strings->identityText, QByteArray("ZCloudBox516:Room 4:8121:25123:56789:sn=0x3043bf:8"));
        // Nothing is written back to a file that has every key.
        QCOMPARE(testhelpers::readFile(path), text);
    }

    void writeBacks_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("changed");
        // Only a missing name key causes a write; the two rows below have the key and leave the
        // file as it is.
        QTest::newRow("no name key") << QByteArray("[General]\nssid=x\n") << true;
        QTest::newRow("empty name") << QByteArray("[General]\nname=\nssid=x\n") << false;
        // An empty system name is replaced by the default in the record, but not in the file.
        QTest::newRow("empty system name") << QByteArray("[General]\nname=a\nsystem_name=\n") << false;
    }
    void writeBacks()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, changed);
        const QString path = freshPath();
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, file);
        GlobalVarStorage store(path);
        // In the first row the file must differ, in the others it must be the same bytes.
        QCOMPARE(testhelpers::readFile(path) != file, changed);
        QVERIFY(testhelpers::readFile(path).contains("name="));
        QCOMPARE(store.getSystemName(), QStringLiteral("Zelmor"));
        // Only the third row sets a name, so the first two must load an empty one.
        QCOMPARE(store.getGlobalVar()->strings->name.isEmpty(), !file.contains("name=a"));
    }

    // Bit 6 (password required) follows the password and PIN switches.
    void featureMask_data()
    {
        QTest::addColumn<QByteArray>("passwordEnable");
        QTest::addColumn<QByteArray>("pinCode");
        QTest::addColumn<int>("mask");
        // Bit 6 is 0x40, and 0x3043BF + 0x40 = 0x3043FF, so the table knows just these two masks.
        QTest::newRow("both off") << QByteArray("") << QByteArray("") << 0x3043BF;
        QTest::newRow("password") << QByteArray("1") << QByteArray("") << 0x3043FF;
        QTest::newRow("password true") << QByteArray("true") << QByteArray("") << 0x3043FF;
        // "false" and "0" are not empty, but both count as off.
        QTest::newRow("password false") << QByteArray("false") << QByteArray("0") << 0x3043BF;
        // A PIN alone sets the bit, even with the password switched off.
        QTest::newRow("PIN") << QByteArray("0") << QByteArray("4711") << 0x3043FF;
        QTest::newRow("both") << QByteArray("1") << QByteArray("1") << 0x3043FF;
    }
    void featureMask()
    {
        QFETCH(QByteArray, passwordEnable);
        QFETCH(QByteArray, pinCode);
        QFETCH(int, mask);
        const QString path = freshPath();
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, "[General]\nname=Box\npassword_enable=" + passwordEnable + "\nPinCode=" + pinCode + "\n");
        GlobalVarStorage store(path);
        QCOMPARE(store.getGlobalVar()->capabilityMask, mask);
        // The number and its two text forms are checked together, because the texts are what
        // carries the mask on.
        QCOMPARE(store.getGlobalVar()->strings->capabilityText, "0x" + QByteArray::number(mask, 16));
        QVERIFY(store.getGlobalVar()->strings->identityText.endsWith(":sn=0x" + QByteArray::number(mask, 16) + ":8"));
    }

    void settersChangeRecordAndFile()
    {
        const QString path = freshPath();
        GlobalVarStorage store(path);
        const QSharedPointer<GlobalVar> v = store.getGlobalVar(); // held before the changes

        store.setName(QStringLiteral("Meeting"));
        // setName has to rebuild the identity text; the old pointer v shows that the record was
        // changed in place.
        QCOMPARE(v->strings->identityText, QByteArray("ZCloudBox516:Meeting:8121:25123:56789:sn=0x3043bf:8"));
        store.setPasswordEnable(QStringLiteral("1"));
        QCOMPARE(v->capabilityMask, 0x3043FF);
        // An empty text switches the password off again, just like a missing key.
        store.setPasswordEnable(QString());
        QCOMPARE(v->capabilityMask, 0x3043BF);
        store.setPinCode(QStringLiteral("2468"));
        QCOMPARE(v->pinText, QStringLiteral("2468"));
        QCOMPARE(v->capabilityMask, 0x3043FF);

        // An empty password is not stored; the store draws a new one of six digits instead.
        store.setPassword(QString());
        QVERIFY(kSixDigits.match(store.getPassword()).hasMatch());
        // Kept to show further down that this password was saved, unlike one drawn while loading.
        const QString drawn = store.getPassword();
        store.setNetwork(QStringLiteral("guest"), QStringLiteral("pw1"), QStringLiteral("10.1.1.1"));
        QString name, password, address;
        store.getNetwork(&name, &password, &address);
        QCOMPARE(name + password + address, QStringLiteral("guestpw110.1.1.1"));
        // Takes the index, not the type: index 4 is stored as 1 << 4 = 16.
        QVERIFY(store.setScreenType(4));
        QCOMPARE(v->screenType, 16);
        // 5 and -1 are outside the range. They are refused and the type stays as it was, which the
        // index 4 below confirms.
        QVERIFY(!store.setScreenType(5));
        QVERIFY(!store.setScreenType(-1));
        QCOMPARE(store.getScreenTypeIndex(), 4);
        // Negative styles are raised to 0.
        store.setMainWindowStyle(-3);
        QCOMPARE(v->mainWindowStyle, 0);
        store.setFullScreenMode(false);
        store.setGroupNeedMirror(true);
        QVERIFY(store.getGroupNeedMirror());
        store.setLogClear(7);
        store.setScreenGroupMode(3);
        store.setSaveDirectory(QDir(m_dir.path()));

        // A new store on the same file reads back what the setters wrote.
        GlobalVarStorage again(path);
        // The first store is still alive here, so the values must have been written by the setters
        // and not only on its destruction.
        const QSharedPointer<GlobalVar> w = again.getGlobalVar();
        QCOMPARE(w->strings->name, QStringLiteral("Meeting"));
        // Whether a PIN is required is not set anywhere above; it follows from the saved "2468".
        QVERIFY(w->pinEnabled);
        QCOMPARE(w->password, drawn);
        QCOMPARE(w->networkPassword, QStringLiteral("pw1"));
        QCOMPARE(w->screenType, 16);
        QVERIFY(!w->fullScreenMode);
        QVERIFY(w->groupNeedMirror);
        QCOMPARE(w->logClear, 7);
        QCOMPARE(w->screenGroupMode, 3);
        QCOMPARE(again.getSaveDirectory().absolutePath(), QDir(m_dir.path()).absolutePath());
        // Checked again after many writes, since saving may replace the file and with it the mode.
        QCOMPARE(testhelpers::fileMode(path), 0600);
    }

    void operationResultText()
    {
        GlobalVarStorage store(freshPath());
        QCOMPARE(store.takeOperationResultText(), QStringLiteral("cancel"));
        // Reading the text resets the result to 1, so a second call gives "cancel" again.
        QCOMPARE(store.takeOperationResultText(), QStringLiteral("cancel"));
        // The three negative codes share one text, and codes without a text give an empty one, as
        // -4 and 2 show.
        const QList<QPair<int, QString>> cases = {
            {0, "success"}, {-1, "failed"}, {-2, "failed"}, {-3, "failed"}, {-4, ""}, {2, ""}};
        for (const auto &c : cases) {
            store.setOperationResult(c.first);
            QCOMPARE(store.takeOperationResultText(), c.second);
            QCOMPARE(store.takeOperationResultText(), QStringLiteral("cancel"));
        }
    }

    // A file others could read is made private before anything is written.
    void existingFileTightened()
    {
        const QString path = freshPath();
        QDir().mkpath(QFileInfo(path).path());
        writeFile(path, "[General]\nname=x\npassword=111111\n");
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        GlobalVarStorage store(path);
        // Opening the store was enough to tighten the mode; no setter has run yet.
        QCOMPARE(testhelpers::fileMode(path), 0600);
        store.setPassword(QStringLiteral("222222"));
        QCOMPARE(testhelpers::fileMode(path), 0600);
    }

    void settingsLocation()
    {
        // A value inherited from outside would hide the default location.
        qunsetenv("VEXOCAST_SHARED_SETTINGS");
        QCOMPARE(GlobalVarStorage::defaultSettingsPath(),
                 QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                     + QStringLiteral("/vexocastClient/vexocast.ini"));
        const QString elsewhere = m_dir.path() + QStringLiteral("/admin/shared.ini");
        qputenv("VEXOCAST_SHARED_SETTINGS", QFile::encodeName(elsewhere));
        QCOMPARE(GlobalVarStorage::defaultSettingsPath(), elsewhere);
        // The shared store has to be created after the variable is set, for it to settle on this
        // path. A call to instance() in an earlier test would break the comparison below.
        GlobalVarStorage *store = GlobalVarStorage::instance();
        QCOMPARE(store->settingsPath(), elsewhere);
        // Loading creates the file, because the missing name key is written back.
        QVERIFY(QFile::exists(elsewhere));
    }

    void autoStart()
    {
        const QString entry = platform::autoStartEntryPath(QStringLiteral("Zelmor"));
        QVERIFY(!isAutoStartEnabled());
        // 2 starts the program with "-slient", 1 without it, and 0 removes the entry. The option's
        // spelling is part of the entry and must stay as it is.
        QVERIFY(setAutoStart(2));
        QVERIFY(isAutoStartEnabled());
        const QByteArray text = testhelpers::readFile(entry);
        // The line feeds around it make this a comparison of the whole Exec line.
        QVERIFY2(text.contains("\nExec=" + platform::desktopExecLine(QCoreApplication::applicationFilePath(),
                                                                    {QStringLiteral("-slient")}).toUtf8() + "\n"),
                 text.constData());
        QVERIFY(text.contains(" -slient\n"));
        QCOMPARE(testhelpers::fileMode(entry), 0600);
        QVERIFY(setAutoStart(1));
        QVERIFY(!testhelpers::readFile(entry).contains("-slient"));
        QVERIFY(isAutoStartEnabled());
        QVERIFY(setAutoStart(0));
        QVERIFY(!isAutoStartEnabled());
        // Switching off deletes the file; it does not just mark the entry as hidden.
        QVERIFY(!QFile::exists(entry));

        // An entry the user switched off counts as off.
        QDir().mkpath(QFileInfo(entry).path());
        writeFile(entry, "[Desktop Entry]\nType=Application\nExec=/bin/true\nHidden=true\n");
        QVERIFY(!isAutoStartEnabled());
        QVERIFY(setAutoStart(0));
    }

    void execLineQuoting_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << "/opt/client/vexocastClient" << QStringList() << "/opt/client/vexocastClient";
        // Quotes go only around the part that needs them; the option stays bare.
        QTest::newRow("blank in path") << "/opt/my client/run" << QStringList{"-slient"}
                                       << "\"/opt/my client/run\" -slient";
        // Two rules apply in turn: inside quotes '$' and '"' get a backslash, then the desktop
        // file doubles each backslash. In the finished line two backslashes stand before either
        // character.
        QTest::newRow("dollar and quote") << "/opt/a$b\"c" << QStringList() << "\"/opt/a\\\\$b\\\\\"c\"";
        // One backslash becomes two by quoting and four by the file's own escaping.
        QTest::newRow("backslash") << "/opt/a\\b" << QStringList() << "\"/opt/a\\\\\\\\b\"";
        // A single percent sign would start a field code, so it is doubled. It needs no quotes.
        QTest::newRow("percent") << "/opt/100%" << QStringList() << "/opt/100%%";
        // Without the quotes an empty argument would vanish from the line.
        QTest::newRow("empty argument") << "/bin/x" << QStringList{""} << "/bin/x \"\"";
    }
    void execLineQuoting()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, exec);
        QCOMPARE(platform::desktopExecLine(program, arguments), exec);
    }

    void centredPosition()
    {
        const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
        const ScreenCenterHelper::Position alone = ScreenCenterHelper().centeredPosition(201, 101);
        // Each half is rounded down on its own: 201 / 2 is 100. On a screen 800 wide x is 400 -
        // 100 = 300.
        QCOMPARE(alone.x, screen.width() / 2 - 100);
        QCOMPARE(alone.y, screen.height() / 2 - 50);
        // Without a widget there is no screen to name, hence -1, and the widget's position stays
        // 0.
        QCOMPARE(alone.screenNumber, -1);
        QCOMPARE(alone.widgetX, 0);

        QWidget widget;
        widget.move(12, 34);
        // The widget adds its own position and a screen number, but the centre is the same as
        // without it.
        const ScreenCenterHelper::Position withWidget = ScreenCenterHelper(&widget).centeredPosition(201, 101);
        QCOMPARE(withWidget.widgetX, 12);
        QCOMPARE(withWidget.widgetY, 34);
        QCOMPARE(withWidget.screenNumber, 0);
        QCOMPARE(withWidget.x, alone.x);
    }
};

// Widgets and screens need a full application object, so the variant without a GUI would not do
// here.
QTEST_MAIN(tst_GlobalVarStorage)
#include "tst_GlobalVarStorage.moc"
