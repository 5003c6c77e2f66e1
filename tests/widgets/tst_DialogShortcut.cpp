// The hot-key dialogs without global grabs (offscreen): what the capture
// dialog makes of key presses, what is stored, what the buttons show, the
// restore link, the sizes, and the close cross's shape under the program's
// theme.
#include "app/SettingsFiles.h"
#include "tests/support/CapturedLog.h"
#include "tests/support/RenderedGlyph.h"
#include "widgets/ClickableLabel.h"
#include "widgets/DialogGetShorCut.h"
#include "widgets/DialogShortcut.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

// Feeds synthetic key and mouse events to the two hot-key dialogs and compares what they show with
// what lands in the INI file. The `_data` functions supply rows to the test of the same name, and
// each row runs between init and cleanup, which reset the two pieces of state the tests share: the
// INI file and the static desktop size. The resources are registered first, in initTestCase,
// because the translation test loads its catalogue from them. That code sits in a function outside
// the unnamed namespace because Q_INIT_RESOURCE cannot be used inside one.
static void registerCatalogues()
{
    Q_INIT_RESOURCE(lang);
    Q_INIT_RESOURCE(res);
}

namespace {

// One synthetic key press. The modifiers travel in the event itself, so a row can give Ctrl+K as a
// single entry without pressing the Ctrl key first.
struct KeyPress
{
    int key;
    Qt::KeyboardModifiers modifiers;
};

// Opens its own QSettings for each read. An absent key gives an empty string, which the tests
// below take to mean that nothing was stored.
QString stored(const QString &key)
{
    return QSettings(settingsfiles::vexocastIniPath(), QSettings::IniFormat).value(key).toString();
}

// Builds the event by hand because the tests must choose its timestamp: whether the label counts a
// press and release as a click depends on the time between them. A press reports the button as
// held, a release reports none.
void sendMouse(QWidget *widget, QEvent::Type type, ulong timestamp, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(type, QPointF(5, 5), QPointF(5, 5), button,
                      type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    event.setTimestamp(timestamp);
    QApplication::sendEvent(widget, &event);
}

} // namespace

// Needed for the key list to be a test data column. It has to stand at global scope, after
// KeyPress is complete.
Q_DECLARE_METATYPE(QList<KeyPress>)

class tst_DialogShortcut : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCatalogues(); }
    // Runs before each test function and each data row, so they all start without stored keys and
    // see the defaults.
    void init() { QFile::remove(settingsfiles::vexocastIniPath()); }
    // The long side is static and would otherwise carry over from one row into the next dialog
    // built.
    void cleanup() { ShadowFrameDialog::setDesktopLongSideForTest(0); }

    void capture_data();
    void capture();
    void defaultsWithoutGrabs();
    void storedTexts();
    void confirmStoresAndCancelDoesNot();
    void restoreDefaults();
    void linkClickTiming_data();
    void linkClickTiming();
    void sizes_data();
    void sizes();
    void closeCrossKeepsItsShape_data();
    void closeCrossKeepsItsShape();
};

void tst_DialogShortcut::capture_data()
{
    // Columns: the presses in order, the text the dialog should then hold, and whether it should
    // count as having captured something.
    QTest::addColumn<QList<KeyPress>>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("captured");
    QTest::newRow("Ctrl+Shift+K") << QList<KeyPress>{{Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier}}
                                  << "Ctrl+Shift+K" << true;
    // The text has a fixed order, Ctrl then Shift then Alt, whatever order the flags are written
    // in here.
    QTest::newRow("Shift before Alt") << QList<KeyPress>{{Qt::Key_K, Qt::AltModifier | Qt::ShiftModifier}}
                                      << "Shift+Alt+K" << true;
    QTest::newRow("all three") << QList<KeyPress>{{Qt::Key_Q, Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier}}
                               << "Ctrl+Shift+Alt+Q" << true;
    QTest::newRow("Meta ignored") << QList<KeyPress>{{Qt::Key_A, Qt::MetaModifier | Qt::ControlModifier}} << "Ctrl+A"
                                  << true;
    QTest::newRow("letter alone") << QList<KeyPress>{{Qt::Key_M, Qt::NoModifier}} << "M" << true;
    // Modifier keys on their own leave the preset "Ctrl+E" alone and do not count as a capture.
    QTest::newRow("modifier alone") << QList<KeyPress>{{Qt::Key_Control, Qt::ControlModifier},
                                                       {Qt::Key_Shift, Qt::ShiftModifier},
                                                       {Qt::Key_Alt, Qt::AltModifier}}
                                    << "Ctrl+E" << false;
    // The Ctrl press changes nothing yet; F1 is not a letter, so it selects "NONE", and that does
    // count as a capture.
    QTest::newRow("F1") << QList<KeyPress>{{Qt::Key_Control, Qt::ControlModifier}, {Qt::Key_F1, Qt::NoModifier}}
                        << "NONE" << true;
    QTest::newRow("Escape") << QList<KeyPress>{{Qt::Key_Escape, Qt::NoModifier}} << "NONE" << true;
    // A digit gives "NONE" even with Ctrl held, where a letter would give a combination.
    QTest::newRow("digit") << QList<KeyPress>{{Qt::Key_5, Qt::ControlModifier}} << "NONE" << true;
}

void tst_DialogShortcut::capture()
{
    QFETCH(QList<KeyPress>, keys);
    QFETCH(QString, shown);
    QFETCH(bool, captured);
    DialogGetShorCut dialog;
    // A known starting text lets the "modifier alone" row show that the old value survives.
    dialog.setCurrentKey(QStringLiteral("Ctrl+E"));
    dialog.show();
    for (const KeyPress &press : keys)
        QTest::keyPress(&dialog, Qt::Key(press.key), press.modifiers);
    QCOMPARE(dialog.currentKey(), shown);
    QCOMPARE(dialog.hasCaptured(), captured);
    // Escape picks "no hot key"; it does not close the dialog.
    QVERIFY(dialog.isVisible());
}

void tst_DialogShortcut::defaultsWithoutGrabs()
{
    // Created before the dialog so that messages logged during its construction are caught too.
    CapturedLog log;
    DialogShortcut dialog;
    QVERIFY(!dialog.hotKeysAvailable());
    // Polls while running the event loop, so a message logged after construction is still found.
    // One line is expected for the whole dialog, not one for each of the three actions.
    QTRY_COMPARE(log.count(QStringLiteral("hot keys unavailable")), 1);
    // The INI file was removed in init, so these texts are the built-in defaults.
    QCOMPARE(dialog.findChild<QPushButton *>("btn_start_end")->text(), QStringLiteral("Ctrl+E"));
    QCOMPARE(dialog.findChild<QPushButton *>("btn_pause_resume")->text(), QStringLiteral("Ctrl+P"));
    QCOMPARE(dialog.findChild<QPushButton *>("btn_mute")->text(), QStringLiteral("Ctrl+Alt+M"));
    for (auto action : {DialogShortcut::StartStopCast, DialogShortcut::PauseResumeCast, DialogShortcut::Mute})
        QVERIFY(!dialog.isRegistered(action));
}

void tst_DialogShortcut::storedTexts()
{
    {
        // The inner scope destroys this object before the values are read back, which writes the
        // pending changes out.
        QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
        settings.setValue("/other/CastShortcut", "");
        settings.setValue("/other/PauseCastShortcut", "NONE");
        settings.setValue("/other/MuteShortcut", "Shift+Alt+V");
    }
    // An empty stored string counts as not set and yields the default, while "NONE" is a real
    // value and comes back as it is.
    QCOMPARE(getCastShortcut(), QStringLiteral("Ctrl+E"));
    QCOMPARE(getPauseCastShortcut(), QStringLiteral("NONE"));
    QCOMPARE(getMuteShortcut(), QStringLiteral("Shift+Alt+V"));
    DialogShortcut dialog;
    QCOMPARE(dialog.findChild<QPushButton *>("btn_start_end")->text(), QStringLiteral("Ctrl+E"));
    // The getter returns the raw "NONE"; only the button text goes through translation.
    QCOMPARE(dialog.findChild<QPushButton *>("btn_pause_resume")->text(), DialogShortcut::tr("NONE"));
    QCOMPARE(dialog.findChild<QPushButton *>("btn_mute")->text(), QStringLiteral("Shift+Alt+V"));
}

void tst_DialogShortcut::confirmStoresAndCancelDoesNot()
{
    // As an English user sees it: "NONE" shows as "None".
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/lang/en.qm")));
    // Installed before the dialog is built, so that the texts it sets up are already translated.
    QCoreApplication::installTranslator(&english);
    // Declared after the translator, so it runs before the translator is destroyed, also when a
    // failed check returns early.
    auto removeTranslator = qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });
    DialogShortcut dialog;
    dialog.show();
    // The same capture dialog serves all three buttons, so the pointers to its OK and Cancel
    // buttons stay usable through the whole test.
    DialogGetShorCut *capture = dialog.captureDialog();
    auto *ok = capture->findChild<QPushButton *>("btn_ok");
    auto *cancel = capture->findChild<QPushButton *>("btn_cancel");

    // A letter, then Cancel: nothing stored.
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_mute"), Qt::LeftButton);
    QVERIFY(capture->isVisible());
    QVERIFY(capture->testAttribute(Qt::WA_ShowModal));
    // The capture dialog opens with the key of the button that was clicked, here the mute default.
    QCOMPARE(capture->currentKey(), QStringLiteral("Ctrl+Alt+M"));
    QTest::keyPress(capture, Qt::Key_J, Qt::ControlModifier);
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!capture->isVisible());
    QCOMPARE(stored("/other/MuteShortcut"), QString());

    // OK without a key press: nothing stored.
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_pause_resume"), Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    // The default shown in the capture dialog is not written out just because OK was clicked; it
    // takes a key press.
    QCOMPARE(stored("/other/PauseCastShortcut"), QString());

    // F1 then OK: "NONE" stored, the button shows the translated text.
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_start_end"), Qt::LeftButton);
    QTest::keyPress(capture, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyPress(capture, Qt::Key_F1);
    QTest::mouseClick(ok, Qt::LeftButton);
    // The file gets the untranslated "NONE" while the button shows "None", so the stored value
    // does not depend on the language.
    QCOMPARE(stored("/other/CastShortcut"), QStringLiteral("NONE"));
    QCOMPARE(dialog.findChild<QPushButton *>("btn_start_end")->text(), QStringLiteral("None"));

    // Opening it again starts from "NONE"; a new combination replaces it.
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_start_end"), Qt::LeftButton);
    QCOMPARE(capture->findChild<QLabel *>("label_result")->text(), QStringLiteral("None"));
    QCOMPARE(capture->currentKey(), QStringLiteral("NONE"));
    QTest::keyPress(capture, Qt::Key_K, Qt::AltModifier | Qt::ShiftModifier);
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(stored("/other/CastShortcut"), QStringLiteral("Shift+Alt+K"));
    QCOMPARE(dialog.findChild<QPushButton *>("btn_start_end")->text(), QStringLiteral("Shift+Alt+K"));
}

void tst_DialogShortcut::restoreDefaults()
{
    // Only two of the three keys are changed. The pause key has no entry, and the checks below
    // expect the restore to write it as well.
    saveCastShortcut(QStringLiteral("NONE"));
    saveMuteShortcut(QStringLiteral("Ctrl+J"));
    DialogShortcut dialog;
    auto *link = dialog.findChild<ClickableLabel *>("label_to_default");
    // Held for 5100 - 5000 = 100 ms, short enough to count as a click.
    sendMouse(link, QEvent::MouseButtonPress, 5000);
    sendMouse(link, QEvent::MouseButtonRelease, 5100);
    QCOMPARE(stored("/other/CastShortcut"), QStringLiteral("Ctrl+E"));
    QCOMPARE(stored("/other/PauseCastShortcut"), QStringLiteral("Ctrl+P"));
    QCOMPARE(stored("/other/MuteShortcut"), QStringLiteral("Ctrl+Alt+M"));
    QCOMPARE(dialog.findChild<QPushButton *>("btn_start_end")->text(), QStringLiteral("Ctrl+E"));
    QCOMPARE(dialog.findChild<QPushButton *>("btn_mute")->text(), QStringLiteral("Ctrl+Alt+M"));
}

void tst_DialogShortcut::linkClickTiming_data()
{
    QTest::addColumn<ulong>("pressAt");
    QTest::addColumn<ulong>("heldMs");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("clicks");
    // The limit is exclusive: 299 ms is a click, 300 ms is not.
    QTest::newRow("299 ms") << ulong(1000) << ulong(299) << int(Qt::LeftButton) << 1;
    QTest::newRow("300 ms") << ulong(1000) << ulong(300) << int(Qt::LeftButton) << 0;
    // 0xFFFFFF00 + 0x150 passes the 32-bit limit and arrives as 0x50. The true hold is 0x150 = 336
    // ms, too long, although the release stamp is the smaller number.
    QTest::newRow("across the wrap") << ulong(0xFFFFFF00u) << ulong(0x150) << int(Qt::LeftButton) << 0;
    // The release arrives as 0x10, and the hold is 0x20 = 32 ms: still a click across the wrap.
    QTest::newRow("short across the wrap") << ulong(0xFFFFFFF0u) << ulong(0x20) << int(Qt::LeftButton) << 1;
    QTest::newRow("right button") << ulong(1000) << ulong(10) << int(Qt::RightButton) << 0;
}

void tst_DialogShortcut::linkClickTiming()
{
    QFETCH(ulong, pressAt);
    QFETCH(ulong, heldMs);
    QFETCH(int, button);
    QFETCH(int, clicks);
    ClickableLabel label;
    QSignalSpy clicked(&label, &ClickableLabel::clicked);
    sendMouse(&label, QEvent::MouseButtonPress, pressAt, Qt::MouseButton(button));
    // The cast makes the sum wrap at 32 bits even where ulong has 64.
    sendMouse(&label, QEvent::MouseButtonRelease, ulong(quint32(pressAt + heldMs)), Qt::MouseButton(button));
    QCOMPARE(clicked.count(), clicks);
}

void tst_DialogShortcut::sizes_data()
{
    QTest::addColumn<int>("longSide");
    QTest::addColumn<QSize>("dialogSize");
    QTest::addColumn<int>("font");
    QTest::addColumn<QSize>("captureSize");
    QTest::addColumn<int>("captureFont");
    // The capture widths of the two larger rows are 0.15 of the long side plus 20: 300 + 20 = 320
    // and 384 + 20 = 404. For 1920 that would be 288 + 20 = 308, but 314 is expected, because the
    // floor applies.
    QTest::newRow("1920") << 1920 << QSize(370, 430) << 14 << QSize(314, 197) << 14;
    // 2000 x 0.15 = 300: above the floor, never below it.
    QTest::newRow("2000") << 2000 << QSize(380, 441) << 14 << QSize(320, 200) << 14;
    QTest::newRow("2560") << 2560 << QSize(480, 558) << 18 << QSize(404, 251) << 18;
}

void tst_DialogShortcut::sizes()
{
    QFETCH(int, longSide);
    QFETCH(QSize, dialogSize);
    QFETCH(int, font);
    QFETCH(QSize, captureSize);
    QFETCH(int, captureFont);
    // Has to come before the dialog is constructed: the sizes are checked without showing it.
    ShadowFrameDialog::setDesktopLongSideForTest(longSide);
    DialogShortcut dialog;
    QCOMPARE(dialog.size(), dialogSize);
    QCOMPARE(dialog.findChild<QWidget *>("btn_start_end")->font().pixelSize(), font);
    QCOMPARE(dialog.captureDialog()->size(), captureSize);
    QCOMPARE(dialog.captureDialog()->findChild<QWidget *>("btn_ok")->font().pixelSize(), captureFont);
    // The result label stays empty until the capture dialog is opened for a button.
    QVERIFY(dialog.captureDialog()->findChild<QLabel *>("label_result")->text().isEmpty());
}

void tst_DialogShortcut::closeCrossKeepsItsShape_data()
{
    QTest::addColumn<int>("longSide");
    QTest::newRow("1920") << 1920;
    QTest::newRow("2560") << 2560;
    QTest::newRow("3840") << 3840;
}

// The close cross keeps its own shape at every size (it was stretched into
// "><").
void tst_DialogShortcut::closeCrossKeepsItsShape()
{
    QFETCH(int, longSide);
    // Declared before the dialog, so the theme is in force while the dialog is built and outlives
    // it.
    const testglyph::ThemeGuard theme;
    QVERIFY(theme.loaded());
    ShadowFrameDialog::setDesktopLongSideForTest(longSide);
    DialogShortcut dialog;
    dialog.show();
    // The cross is examined only once the window is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // An empty string means the shape is right; otherwise the text describes the problem and
    // becomes the failure message.
    const QString fault = testglyph::closeCrossFault(dialog.findChild<QPushButton *>("btn_close"));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_MAIN(tst_DialogShortcut)
#include "tst_DialogShortcut.moc"
