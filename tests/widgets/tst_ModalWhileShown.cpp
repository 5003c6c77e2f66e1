// ModalWhileShown: a guarded dialog blocks the other windows while it shows,
// and its window is no longer modal once hidden, however it was closed.
#include "widgets/ModalWhileShown.h"

#include <QDialog>
#include <QGuiApplication>
#include <QWindow>
#include <QtTest>

class tst_ModalWhileShown : public QObject
{
    Q_OBJECT
private slots:
    void modalOnlyWhileShown()
    {
        QWidget main;
        main.show();
        QDialog dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        ModalWhileShown::install(&dialog);
        for (int round = 0; round < 2; ++round) {
            dialog.show();
            QVERIFY(dialog.windowHandle());
            QCOMPARE(dialog.windowHandle()->modality(), Qt::ApplicationModal);
            QCOMPARE(QGuiApplication::modalWindow(), dialog.windowHandle());
            if (round == 0)
                dialog.reject();
            else
                dialog.hide();
            QCOMPARE(dialog.windowHandle()->modality(), Qt::NonModal);
            QCOMPARE(QGuiApplication::modalWindow(), nullptr);
        }
    }
};

QTEST_MAIN(tst_ModalWhileShown)
#include "tst_ModalWhileShown.moc"
