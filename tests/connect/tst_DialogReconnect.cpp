// The reconnect card counts its attempts: 1..10 shown with the total, the
// eleventh closes it and resets; Cancel closes and resets before its signal.
#include "connect/DialogReconnect.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class tst_DialogReconnect : public QObject
{
    Q_OBJECT
private slots:
    void countsToTheLimit()
    {
        DialogReconnect dialog;
        QLabel *text = dialog.findChild<QLabel *>("label_request_msg");
        // Arming the dialog is not enough to open it: the card appears with the first counted
        // attempt, so it must still be hidden here.
        dialog.setReconnect(true);
        QVERIFY(!dialog.isVisible());
        for (int i = 1; i <= 10; ++i) {
            dialog.addReconnectCount();
            QVERIFY(dialog.isVisible());
            QCOMPARE(dialog.count(), i);
            // No catalogue is loaded: the key with its two numbers filled in.
            QCOMPARE(text->text(), QStringLiteral("ReconnectingTip01").arg(i).arg(10));
            QVERIFY(dialog.isReconnect());
        }
        // Modality is read while the tenth attempt is still on screen, before the next call closes
        // the card.
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        dialog.addReconnectCount();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.count(), 0);
        QVERIFY(!dialog.isReconnect());
    }

    void translatedTextCarriesBothNumbers()
    {
        // The translator is declared before the dialog, so it outlives it, and is installed before
        // the attempts that build the text.
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/lang/en.qm")));
        QCoreApplication::installTranslator(&translator);
        DialogReconnect dialog;
        dialog.setReconnect(true);
        for (int i = 0; i < 3; ++i)
            dialog.addReconnectCount();
        QCOMPARE(dialog.findChild<QLabel *>("label_request_msg")->text(),
                 QStringLiteral("Network error! Reconnecting: 3 (Total : 10)"));
        // Taken out again so that later tests see the bare keys.
        QCoreApplication::removeTranslator(&translator);
    }

    void setReconnectRestartsCountWithoutHiding()
    {
        DialogReconnect dialog;
        dialog.setReconnect(true);
        dialog.addReconnectCount();
        dialog.addReconnectCount();
        // Arming a second time while the card is open takes the count from 2 back to 0 but leaves
        // the card on screen. Only closeReconnect hides it below.
        dialog.setReconnect(true);
        QCOMPARE(dialog.count(), 0);
        QVERIFY(dialog.isVisible());
        dialog.closeReconnect();
        QVERIFY(!dialog.isVisible());
        QVERIFY(!dialog.isReconnect());
    }

    void cancelResetsBeforeSignal()
    {
        DialogReconnect dialog;
        dialog.setReconnect(true);
        dialog.addReconnectCount();
        // The three values start as the opposite of what is expected, so the checks also fail if
        // the lambda never runs.
        bool visible = true;
        bool flag = true;
        int count = -1;
        // Sender and receiver share a thread, so the lambda runs inside the emit and captures the
        // dialog's state at that moment, not after the click has returned.
        connect(&dialog, &DialogReconnect::reconnectCancelSignal, this, [&] {
            visible = dialog.isVisible();
            flag = dialog.isReconnect();
            count = dialog.count();
        });
        QSignalSpy cancelled(&dialog, &DialogReconnect::reconnectCancelSignal);
        QTest::mouseClick(dialog.findChild<QPushButton *>("btn_cancel_request"), Qt::LeftButton);
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(!visible);
        QVERIFY(!flag);
        QCOMPARE(count, 0);
    }
};

static void initResources()
{
    // The macro declares a function, so Qt requires it outside any namespace. That is why it sits
    // in a free function of its own.
    Q_INIT_RESOURCE(lang);
}

// Written out instead of using QTEST_MAIN so that the language resource is registered before any
// test loads the catalogue from it.
int main(int argc, char **argv)
{
    initResources();
    QApplication app(argc, argv);
    tst_DialogReconnect test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_DialogReconnect.moc"
