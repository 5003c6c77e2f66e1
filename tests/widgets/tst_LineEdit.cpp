// LineEdit: takes typed keys while reporting itself read-only, and reports Backspace.
#include "widgets/LineEdit.h"

#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QtTest>

// Sends keys straight to a LineEdit that is never shown, and checks its text, its read-only flag
// and its Backspace signal. The flag must read true before and after each key, though typed keys
// do change the text.
class tst_LineEdit : public QObject
{
    Q_OBJECT
private slots:
    void typingAndBackspace();
    void backspaceOnEmpty();
    void staysReadOnly();
};

void tst_LineEdit::typingAndBackspace()
{
    LineEdit edit;
    QCOMPARE(edit.alignment(), Qt::AlignCenter);
    QSignalSpy spy(&edit, &LineEdit::keyBackSpace);
    QString textAtSignal;
    // The spy only counts emissions, so this lambda records the text at the moment of the signal.
    connect(&edit, &LineEdit::keyBackSpace, [&] { textAtSignal = edit.text(); });
    QTest::keyClicks(&edit, QStringLiteral("12"));
    QCOMPARE(edit.text(), QStringLiteral("12"));
    QCOMPARE(spy.count(), 0);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("1"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(textAtSignal, QStringLiteral("12")); // emitted before the character goes
}

void tst_LineEdit::backspaceOnEmpty()
{
    LineEdit edit;
    QSignalSpy spy(&edit, &LineEdit::keyBackSpace);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    // The signal reports the key, not a deletion, so it comes even when there is nothing to
    // delete.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(edit.text(), QString());
}

void tst_LineEdit::staysReadOnly()
{
    LineEdit edit;
    QVERIFY(edit.isReadOnly());
    QTest::keyClick(&edit, Qt::Key_A);
    QVERIFY(edit.isReadOnly());
    QCOMPARE(edit.text(), QStringLiteral("a"));
    // A key that changes no text must also leave the widget read-only.
    QTest::keyClick(&edit, Qt::Key_Left);
    QVERIFY(edit.isReadOnly());
    // Outside key handling it takes no edits, such as an input method's.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("x"));
    QApplication::sendEvent(&edit, &commit);
    QCOMPARE(edit.text(), QStringLiteral("a"));
}

QTEST_MAIN(tst_LineEdit)
#include "tst_LineEdit.moc"
