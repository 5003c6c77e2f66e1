#include "connect/ConnectServerHelper.h"
#include "connect/ZelmorDeviceListView.h"
#include "mainwindow/DevicesWidget.h"
#include "tests/widgets/PlaceholderCheck.h"
#include "widgets/KitFonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QTranslator>
#include <QtTest>

// The receiver-list page: merge of discovery results, the sweep, the input.
class tst_DevicesWidget : public QObject
{
    Q_OBJECT
private:
    static DeviceInfo device(const QString &name, const QString &ip, const QString &sn = QStringLiteral("0x100"))
    {
        DeviceInfo d;
        d.name = name;
        d.ip = ip;
        d.sn = sn;
        return d;
    }
    static QStringList names(const DevicesWidget &page)
    {
        QStringList out;
        for (const DeviceInfo &d : page.listView()->devices())
            out << d.name;
        return out;
    }

private slots:
    void initTestCase() { DeviceInfo::registerMetaTypes(); }

    // Results arrive by value through a queued signal and are merged in
    // name order; a renamed receiver moves to its new place.
    void mergeThroughQueuedSignal()
    {
        ConnectServerHelper helper;
        DevicesWidget page(nullptr, &helper);
        QMetaObject::invokeMethod(
            &page, [&] { page.updateDeviceList({device("b room", "10.0.0.2"), device("a room", "10.0.0.1")}); },
            Qt::QueuedConnection);
        QTRY_COMPARE(names(page), (QStringList{"a room", "b room"}));
        page.updateDeviceList({device("a room", "10.0.0.1"), device("b room", "10.0.0.2")});
        QCOMPARE(names(page), (QStringList{"a room", "b room"}));
        page.updateDeviceList({device("c room", "10.0.0.1")});
        QCOMPARE(names(page), (QStringList{"b room", "c room"}));
        QVERIFY(!page.isDeviceListEmpty());
    }

    // A receiver silent for a whole sweep window goes at the next sweep; the
    // last one gone makes the page report it is empty, at that sweep only.
    void sweepDropsSilentReceivers()
    {
        ConnectServerHelper helper;
        DevicesWidget page(nullptr, &helper);
        QCOMPARE(DevicesWidget::kSweepIntervalMs, 10000);
        QVERIFY(page.isSweepRunning());
        QSignalSpy empty(&page, &DevicesWidget::signalShowEmpty);
        page.updateDeviceList({device("one", "10.0.0.1"), device("two", "10.0.0.2")});
        page.clearUselessDevices(); // both heard in this window
        QCOMPARE(names(page), (QStringList{"one", "two"}));
        page.updateDeviceList({device("two", "10.0.0.2")});
        page.clearUselessDevices(); // "one" silent for a whole window
        QCOMPARE(names(page), QStringList{"two"});
        QCOMPARE(empty.count(), 0);
        page.clearUselessDevices();
        QVERIFY(page.isDeviceListEmpty());
        QCOMPARE(empty.count(), 1);

        // The real timer drives it.
        page.setSweepIntervalMs(50);
        page.updateDeviceList({device("three", "10.0.0.3")});
        QTRY_VERIFY(page.isDeviceListEmpty());
        QTRY_VERIFY(empty.count() >= 2);
    }

    void refreshEmptiesAtOnce()
    {
        ConnectServerHelper helper;
        DevicesWidget page(nullptr, &helper);
        page.updateDeviceList({device("one", "10.0.0.1")});
        page.refreshDevices();
        QVERIFY(page.isDeviceListEmpty());
        QVERIFY(page.isSweepRunning());
    }

    void input_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lower case") << "abc" << "ABC";
        QTest::newRow("address") << "192.168.1.20" << "192.168.1.20";
        QTest::newRow("15 characters") << "ABCDEFGHIJKLMNO" << "ABCDEFGHIJKLMNO";
        QTest::newRow("16th refused") << "ABCDEFGHIJKLMNOP" << "ABCDEFGHIJKLMNO";
        QTest::newRow("other characters refused") << "a-b c:1" << "ABC1";
    }

    void input()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        ConnectServerHelper helper;
        DevicesWidget page(nullptr, &helper);
        page.show();
        QTest::keyClicks(page.input(), typed);
        QCOMPARE(page.input()->text(), shown);
    }

    // Return in an empty input warns and hands the focus to the enter button.
    void returnOnEmptyInput()
    {
        ConnectServerHelper helper;
        DevicesWidget page(nullptr, &helper);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.activateWindow();
        page.setInputFocus();
        QTRY_VERIFY(page.input()->hasFocus());
        QSignalSpy connecting(&helper, &ConnectServerHelper::connecttingSignal);
        QTest::keyClick(&page, Qt::Key_Return);
        QVERIFY(!page.emptyWarning()->isHidden());
        QVERIFY(!page.input()->hasFocus());
        QCOMPARE(connecting.count(), 0);
        QTest::keyClicks(page.input(), "1");
        QVERIFY(page.emptyWarning()->isHidden());
    }

    void scaleHidesHistoryToggle()
    {
        ConnectServerHelper helper;
        DevicesWidget page(nullptr, &helper);
        page.setScale(1.5f);
        QCOMPARE(page.size(), QSize(1290, 885));
        QCOMPARE(page.input()->font().pixelSize(), 24);
        QVERIFY(page.findChild<QWidget *>(QStringLiteral("btn_expansion"))->isHidden());
    }

    // The address entry shows its whole placeholder ("Enter IP or PIN code
    // to connect") at the window's scale factors (1920, 2560 and 3840 wide
    // desktops), in the language with the longest one too.
    void placeholderShownWhole_data()
    {
        testplaceholder::addLanguageScaleRows();
    }

    void placeholderShownWhole()
    {
        QFETCH(QString, language);
        QFETCH(float, scale);
        initLanguageCatalogues();
        KitFonts::installAliases();
        QTranslator translator;
        QVERIFY(translator.load(QStringLiteral(":/lang/%1.qm").arg(language)));
        QCoreApplication::installTranslator(&translator);
        ConnectServerHelper helper;
        DevicesWidget page(nullptr, &helper);
        page.setScale(scale);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY2(testplaceholder::shownWhole(page.input()), testplaceholder::describe(page.input()).constData());
    }
};

QTEST_MAIN(tst_DevicesWidget)
#include "tst_DevicesWidget.moc"
