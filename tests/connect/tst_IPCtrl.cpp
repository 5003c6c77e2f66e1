// The four-field IPv4 entry: the field values it accepts, moving between
// fields while typing, and the dotted text.
#include "connect/IPCtrl.h"

#include <QLineEdit>
#include <QtTest>

class tst_IPCtrl : public QObject
{
    Q_OBJECT
private slots:
    void fieldValues_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("0") << "0" << true;
        QTest::newRow("9") << "9" << true;
        QTest::newRow("99") << "99" << true;
        QTest::newRow("199") << "199" << true;
        QTest::newRow("249") << "249" << true;
        QTest::newRow("255") << "255" << true;
        QTest::newRow("256") << "256" << false;
        QTest::newRow("300") << "300" << false;
        // Leading zeros are refused even where the number itself is in range.
        QTest::newRow("01") << "01" << false;
        QTest::newRow("007") << "007" << false;
        // A field that only limited its length to three would cut this to "100" and accept it, so
        // the row also rules that out.
        QTest::newRow("1000") << "1000" << false;
        QTest::newRow("-1") << "-1" << false;
        QTest::newRow("a") << "a" << false;
    }

    void fieldValues()
    {
        QFETCH(QString, value);
        QFETCH(bool, acceptable);
        IPCtrl ctrl;
        QLineEdit *edit = ctrl.field(0);
        // setText does not consult the validator, so a refused value still gets in and
        // hasAcceptableInput can judge it.
        edit->setText(value);
        QCOMPARE(edit->hasAcceptableInput(), acceptable);
    }

    void typingMovesOn()
    {
        IPCtrl ctrl;
        ctrl.show();
        // Focus exists only in an active window. Without this and the wait below, the focus checks
        // could not succeed.
        QApplication::setActiveWindow(&ctrl);
        QVERIFY(QTest::qWaitForWindowActive(&ctrl));
        ctrl.clear();
        QTRY_VERIFY(ctrl.field(0)->hasFocus());
        // Each digit goes to whichever field has the focus at that moment. The third digit of 192
        // moves the focus on, so the next three land in the second field without the test choosing
        // it.
        for (const char *digit : {"1", "9", "2", "1", "6", "8"}) {
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(digit));
            QCoreApplication::processEvents(); // the queued move after the key
        }
        QCOMPARE(ctrl.field(0)->text(), QStringLiteral("192"));
        QCOMPARE(ctrl.field(1)->text(), QStringLiteral("168"));
        // 168 is full as well, so the third field is waiting and still empty.
        QTRY_VERIFY(ctrl.field(2)->hasFocus());
        QVERIFY(ctrl.field(2)->text().isEmpty());

        // 0 moves on at once; a one-digit part needs a dot.
        QTest::keyClick(ctrl.field(2), Qt::Key_0);
        QCoreApplication::processEvents();
        QCOMPARE(ctrl.field(2)->text(), QStringLiteral("0"));
        QTRY_VERIFY(ctrl.field(3)->hasFocus());
        // A lone 7 could still grow, so it stays in its field, yet the address already counts as
        // complete.
        QTest::keyClicks(ctrl.field(3), "7");
        QCOMPARE(ctrl.text(), QStringLiteral("192.168.0.7"));

        // Backspace in an empty field goes back to the end of the one before.
        ctrl.field(3)->clear();
        QTest::keyClick(ctrl.field(3), Qt::Key_Backspace);
        QTRY_VERIFY(ctrl.field(2)->hasFocus());
        // Position 1 is the end of the "0" typed before, so a further Backspace would delete it.
        QCOMPARE(ctrl.field(2)->cursorPosition(), 1);
        // The last field is now empty, and one empty field is enough to turn the whole text into
        // the word NULL.
        QCOMPARE(ctrl.text(), QStringLiteral("NULL"));

        // A dot after a single digit moves on.
        ctrl.clear();
        QTest::keyClicks(ctrl.field(0), "5");
        QTest::keyClick(ctrl.field(0), Qt::Key_Period);
        QTRY_VERIFY(ctrl.field(1)->hasFocus());
        QCOMPARE(ctrl.field(0)->text(), QStringLiteral("5"));
    }

    void text()
    {
        IPCtrl ctrl;
        const QStringList parts = {"10", "0", "0", "1"};
        for (int i = 0; i < 4; ++i)
            ctrl.field(i)->setText(parts.at(i));
        QCOMPARE(ctrl.text(), QStringLiteral("10.0.0.1"));
        ctrl.field(1)->clear();
        // An empty field in the middle counts the same as one at the end.
        QCOMPARE(ctrl.text(), QStringLiteral("NULL"));
    }
};

QTEST_MAIN(tst_IPCtrl)
#include "tst_IPCtrl.moc"
