// The about dialog: the version line with and without the English catalogue,
// the update request, and the sizes.
#include "widgets/DialogAbout.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>
#include <QtTest>

static void registerCatalogues()
{
    Q_INIT_RESOURCE(lang);
}

class tst_DialogAbout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerCatalogues(); }
    void cleanup() { ShadowFrameDialog::setDesktopLongSideForTest(0); }

    void versionLine();
    void updateRequestKeepsItOpen();
    void sizes_data();
    void sizes();
};

void tst_DialogAbout::versionLine()
{
    {
        DialogAbout dialog;
        QCOMPARE(dialog.findChild<QLabel *>("label_ver")->text(), QStringLiteral("Ver:7.5.228"));
        // Only title, close, logo, name, version and update show.
        for (const char *name : {"btn_policy", "btn_protocol", "label_line"})
            QVERIFY(dialog.findChild<QWidget *>(name)->isHidden());
        QVERIFY(dialog.findChild<QLabel *>("label_bottom")->text().isEmpty());
    }
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/lang/en.qm")));
    QCoreApplication::installTranslator(&english);
    DialogAbout dialog;
    QCOMPARE(dialog.findChild<QLabel *>("label_ver")->text(), QStringLiteral("v7.5.228"));
    QCOMPARE(dialog.findChild<QPushButton *>("btn_update")->text(), QStringLiteral("Check Update"));
    QCoreApplication::removeTranslator(&english);
}

void tst_DialogAbout::updateRequestKeepsItOpen()
{
    DialogAbout dialog;
    QSignalSpy update(&dialog, &DialogAbout::updtateClickSignal);
    dialog.show();
    auto *button = dialog.findChild<QPushButton *>("btn_update");
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(update.count(), 2);
    QVERIFY(dialog.isVisible());
    QTest::mouseClick(dialog.findChild<QPushButton *>("btn_close"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void tst_DialogAbout::sizes_data()
{
    QTest::addColumn<int>("longSide");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QVector<int>>("fonts"); // title, name, version
    QTest::newRow("1920") << 1920 << QSize(400, 430) << QVector<int>{16, 18, 12};
    QTest::newRow("2560") << 2560 << QSize(524, 563) << QVector<int>{21, 23, 15};
}

void tst_DialogAbout::sizes()
{
    QFETCH(int, longSide);
    QFETCH(QSize, size);
    QFETCH(QVector<int>, fonts);
    ShadowFrameDialog::setDesktopLongSideForTest(longSide);
    DialogAbout dialog;
    QCOMPARE(dialog.size(), size);
    QCOMPARE(dialog.findChild<QWidget *>("label_title")->font().pixelSize(), fonts[0]);
    QCOMPARE(dialog.findChild<QWidget *>("label_zelmor")->font().pixelSize(), fonts[1]);
    QCOMPARE(dialog.findChild<QWidget *>("label_ver")->font().pixelSize(), fonts[2]);
    QCOMPARE(dialog.findChild<QWidget *>("btn_update")->font().pixelSize(), fonts[2]);
}

QTEST_MAIN(tst_DialogAbout)
#include "tst_DialogAbout.moc"
