// The rename dialog: 1 to 13 characters, stored trimmed as "client_name",
// a blank name refused with a warning, Cancel storing nothing.
#include "app/SettingsFiles.h"
#include "mainwindow/DialogChangeName.h"
#include "mainwindow/MainWindowSettings.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class tst_DialogChangeName : public QObject
{
    Q_OBJECT
private:
    // Made in init() and deleted in cleanup(), so no test inherits another's text, warning or
    // result.
    DialogChangeName *m_dialog = nullptr;
    // These helpers look children up by object name. A renamed widget gives null here, not a
    // compile error.
    QLineEdit *input() { return m_dialog->findChild<QLineEdit *>("lineEdit"); }
    QLabel *warning() { return m_dialog->findChild<QLabel *>("label_empty"); }
    QPushButton *button(const char *name) { return m_dialog->findChild<QPushButton *>(name); }

    // The name is loaded before the dialog shows, as the tests rely on the input holding the
    // stored name. A failed QVERIFY leaves just this helper, and the calling test goes on.
    void open()
    {
        m_dialog->loadCurrentName();
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog));
    }

private slots:
    void init()
    {
        // Without this a name stored by one test could satisfy the checks of the next.
        QFile::remove(settingsfiles::vexocastIniPath());
        m_dialog = new DialogChangeName;
    }
    void cleanup()
    {
        delete m_dialog;
        // Puts back the override that sizes() sets. It sits here because cleanup() runs even when
        // a check in the test has failed.
        ShadowFrameDialog::setDesktopLongSideForTest(0);
    }

    void storedTrimmed_data();
    void storedTrimmed();
    void atMostThirteenCharacters();
    void enterActsAsOk();
    void cancelKeepsStoredName();
    void sizes();
};

void tst_DialogChangeName::storedTrimmed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("plain") << "Alice" << "Alice";
    QTest::newRow("blanks around") << "  Alice PC  " << "Alice PC";
    QTest::newRow("only blanks") << "     " << "";
    QTest::newRow("empty") << "" << "";
}

void tst_DialogChangeName::storedTrimmed()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    open();
    QSignalSpy changed(m_dialog, &DialogChangeName::signalNameChange);
    input()->setText(typed);
    QTest::mouseClick(button("btn_ok"), Qt::LeftButton);
    QCOMPARE(getClientName(), stored);
    // An empty expected name stands for a refusal: no signal, the dialog still open and the
    // warning on view.
    QCOMPARE(changed.count(), stored.isEmpty() ? 0 : 1);
    QCOMPARE(m_dialog->isVisible(), stored.isEmpty());
    QCOMPARE(warning()->isVisible(), stored.isEmpty());
    if (stored.isEmpty()) {
        // Rejected is also the value a dialog starts with, so this shows that OK did not accept
        // it.
        QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
        // Typing hides the warning again.
        QTest::keyClicks(input(), QStringLiteral("B"));
        QVERIFY(!warning()->isVisible());
    } else {
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    }
}

void tst_DialogChangeName::atMostThirteenCharacters()
{
    open();
    input()->clear();
    // Fourteen letters are typed; M is the 13th and N finds no room.
    QTest::keyClicks(input(), QStringLiteral("ABCDEFGHIJKLMN"));
    QCOMPARE(input()->text(), QStringLiteral("ABCDEFGHIJKLM"));
    QTest::mouseClick(button("btn_ok"), Qt::LeftButton);
    QCOMPARE(getClientName(), QStringLiteral("ABCDEFGHIJKLM"));
}

void tst_DialogChangeName::enterActsAsOk()
{
    open();
    QSignalSpy changed(m_dialog, &DialogChangeName::signalNameChange);
    input()->clear();
    QTest::keyClicks(input(), QStringLiteral("Room PC"));
    QTest::keyClick(input(), Qt::Key_Return);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(getClientName(), QStringLiteral("Room PC"));
}

void tst_DialogChangeName::cancelKeepsStoredName()
{
    // Saved before open(), which copies the stored name into the input.
    saveClientName(QStringLiteral("Stored"));
    open();
    QCOMPARE(input()->text(), QStringLiteral("Stored"));
    // One spy covers all three ways out, Cancel, Escape and the close button, so the final count
    // of 0 holds for each.
    QSignalSpy changed(m_dialog, &DialogChangeName::signalNameChange);
    input()->setText(QStringLiteral("Typed"));
    QTest::mouseClick(button("btn_cancel"), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    open();
    input()->setText(QStringLiteral("Typed again"));
    QTest::keyClick(m_dialog, Qt::Key_Escape);
    QVERIFY(!m_dialog->isVisible());
    // Opening again must drop "Typed again" and show the stored name.
    open();
    QCOMPARE(input()->text(), QStringLiteral("Stored"));
    QTest::mouseClick(button("btn_close"), Qt::LeftButton);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(getClientName(), QStringLiteral("Stored"));
    QCOMPARE(changed.count(), 0);
}

void tst_DialogChangeName::sizes()
{
    // The override has to come before the constructor, because the size is read straight after it.
    // The dialog from init() was built earlier and is not used here.
    ShadowFrameDialog::setDesktopLongSideForTest(2560);
    DialogChangeName dialog;
    QCOMPARE(dialog.size(), QSize(419, 445));
    const QVector<QPair<const char *, int>> fonts = {{"label_name", 23}, {"label_tip", 18}, {"lineEdit", 23},
                                                     {"label_empty", 18}, {"btn_ok", 21},   {"btn_cancel", 21}};
    for (const auto &font : fonts)
        QCOMPARE(dialog.findChild<QWidget *>(font.first)->font().pixelSize(), font.second);
    ShadowFrameDialog::setDesktopLongSideForTest(1920);
    DialogChangeName small;
    QCOMPARE(small.size(), QSize(320, 340));
}

QTEST_MAIN(tst_DialogChangeName)
#include "tst_DialogChangeName.moc"
