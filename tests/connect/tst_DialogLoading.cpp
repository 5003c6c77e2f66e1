// The loading card and its spinner: the two pages, Cancel closing before its
// signal, the spinner's scaled picture and the angle all spinners share.
#include "connect/DialogLoading.h"
#include "connect/Rotate_Widget.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class tst_DialogLoading : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { Q_INIT_RESOURCE(res); }

    void pages_data()
    {
        QTest::addColumn<bool>("cancelPage");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cancelShown");
        QTest::newRow("connecting") << true << "label_loading" << "Connectting" << true;
        QTest::newRow("update check") << false << "label_loading_2" << "Checking" << false;
    }

    void pages()
    {
        QFETCH(bool, cancelPage);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QFETCH(bool, cancelShown);
        DialogLoading dialog;
        dialog.setCancelPage(cancelPage);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.windowModality(), Qt::ApplicationModal);
        QLabel *shown = dialog.findChild<QLabel *>(label);
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->text(), text);
        QCOMPARE(dialog.findChild<QPushButton *>("btn_cancel_request")->isVisible(), cancelShown);
        // Called again on the shown card: switches the page in place.
        dialog.setCancelPage(!cancelPage);
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.currentPage(), cancelPage ? int(DialogLoading::PageLoading) : int(DialogLoading::PageCancel));
    }

    void cancelClosesBeforeSignal()
    {
        DialogLoading dialog;
        dialog.setCancelPage(true);
        bool visibleAtSignal = true;
        int signals_ = 0;
        connect(&dialog, &DialogLoading::cancelConnectSignal, this, [&] {
            visibleAtSignal = dialog.isVisible();
            ++signals_;
        });
        QTest::mouseClick(dialog.findChild<QPushButton *>("btn_cancel_request"), Qt::LeftButton);
        QCOMPARE(signals_, 1);
        QVERIFY(!visibleAtSignal);

        // Escape (or the owner's reject) closes without the signal.
        dialog.setCancelPage(true);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(signals_, 1);
    }

    void spinnerPicture()
    {
        Rotate_Widget spinner;
        QVERIFY(spinner.pixmap().isNull());
        spinner.resize(101, 61);
        spinner.show();
        QCOMPARE(spinner.pixmap().size(), QSize(60, 60));
    }

    // The repaint timer runs only while the spinner is shown, also when it
    // sits in a window that is hidden.
    void spinnerRunsOnlyWhileShown()
    {
        QWidget window;
        auto *spinner = new Rotate_Widget(&window);
        QVERIFY(!spinner->isSpinning());
        window.show();
        QVERIFY(spinner->isSpinning());
        window.hide();
        QVERIFY(!spinner->isSpinning());
        window.show();
        spinner->hide();
        QVERIFY(!spinner->isSpinning());
    }

    void spinnersShareTheAngle()
    {
        Rotate_Widget a;
        Rotate_Widget b;
        a.resize(50, 50);
        b.resize(50, 50);
        Rotate_Widget::setAngle(0);
        a.grab();
        QCOMPARE(Rotate_Widget::angle(), 10);
        b.grab();
        QCOMPARE(Rotate_Widget::angle(), 20);
        a.grab();
        QCOMPARE(Rotate_Widget::angle(), 30);
        // A full turn wraps to 0 after the 360-degree paint.
        Rotate_Widget::setAngle(350);
        a.grab();
        QCOMPARE(Rotate_Widget::angle(), 0);
    }
};

QTEST_MAIN(tst_DialogLoading)
#include "tst_DialogLoading.moc"
