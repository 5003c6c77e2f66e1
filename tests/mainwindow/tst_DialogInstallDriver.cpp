/*
 * Checks the driver dialog's size for several desktop widths, its decision whether an install is
 * needed, and its window flags and buttons. The size and the decision are static functions of
 * plain values, so tables can cover them without changing the machine; form() then looks at a real
 * dialog.
 */
#include "mainwindow/DialogInstallDriver.h"

#include "app/DriverFolder.h"

#include <QPushButton>
#include <QtTest>

class tst_DialogInstallDriver : public QObject
{
    Q_OBJECT
private slots:
    void size_data();
    void size();
    void needsInstall_data();
    void needsInstall();
    void form();
};

void tst_DialogInstallDriver::size_data()
{
    QTest::addColumn<int>("longSide");
    QTest::addColumn<QSize>("dialog");
    QTest::newRow("small screen") << 1280 << QSize(370, 220);
    // 1920 gives the same 370 by 220 as 1280: the floor wins here, and by 2560 the size has grown
    // past it.
    QTest::newRow("1920: raised to the floor") << 1920 << QSize(370, 220);
    QTest::newRow("2560") << 2560 << QSize(485, 285);
    QTest::newRow("3840") << 3840 << QSize(718, 418);
}

void tst_DialogInstallDriver::size()
{
    QFETCH(int, longSide);
    QFETCH(QSize, dialog);
    // The formula is checked first, then a built dialog, since its layout could still force
    // another size.
    QCOMPARE(DialogInstallDriver::dialogSize(longSide), dialog);
    DialogInstallDriver::setDesktopLongSideForTest(longSide);
    DialogInstallDriver shown;
    QCOMPARE(shown.size(), dialog);
    // The override is static and outlives the dialog, so 0 is put back for the dialogs that
    // follow.
    DialogInstallDriver::setDesktopLongSideForTest(0);
}

// Only the virtual monitor decides; the remote-control service does not.
void tst_DialogInstallDriver::needsInstall_data()
{
    QTest::addColumn<bool>("service");
    QTest::addColumn<bool>("monitor");
    QTest::addColumn<bool>("need");
    QTest::newRow("both") << true << true << false;
    QTest::newRow("monitor, no service") << false << true << false;
    QTest::newRow("service, no monitor") << true << false << true;
    QTest::newRow("neither") << false << false << true;
}

void tst_DialogInstallDriver::needsInstall()
{
    QFETCH(bool, service);
    QFETCH(bool, monitor);
    QFETCH(bool, need);
    // Facts are filled by hand, so all four combinations can be tried on one machine.
    DialogInstallDriver::Facts facts;
    facts.remoteServiceInstalled = service;
    facts.virtualMonitorPossible = monitor;
    QCOMPARE(DialogInstallDriver::needInstallDriverFor(facts), need);
}

void tst_DialogInstallDriver::form()
{
    DialogInstallDriver dialog;
    QCOMPARE(dialog.windowType(), Qt::Tool);
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    // The path ends in a slash, so a file name can be appended directly.
    QCOMPARE(installPath(), QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("btn_ok"));
    QVERIFY(ok);
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("btn_cancel")));
    QVERIFY(dialog.findChild<QWidget *>(QStringLiteral("label_msg")));
    // No display here: no virtual monitor can be made.
    QVERIFY(dialog.needInstallDriver());
    dialog.show();
    ok->click();
    // The dialog was shown without exec(), so the outcome is read from result() after the click.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

QTEST_MAIN(tst_DialogInstallDriver)
#include "tst_DialogInstallDriver.moc"
