#include "api/DevicesManager.h"
#include "connect/ZelmorDeviceListView.h"
#include "connect/desktop_mdns.h"
#include "tests/support/FakeDiscoveryReceiver.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

DeviceInfo device(const QString &name, const QString &ip, const QString &sn = QStringLiteral("0x40"))
{
    DeviceInfo d;
    d.name = name;
    d.ip = ip;
    d.sn = sn;
    return d;
}

// "name@ip" per record, in list order.
QStringList listed(const DevicesManager &manager)
{
    QStringList out;
    for (const DeviceInfo &d : manager.devices())
        out << d.name + QLatin1Char('@') + d.ip;
    return out;
}

using Batches = QList<QList<DeviceInfo>>;

} // namespace

class tst_DevicesManager : public QObject
{
    Q_OBJECT
private slots:
    void merge_data()
    {
        QTest::addColumn<Batches>("batches");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("collation order")
            << Batches{{device("b", "10.0.0.2"), device("a", "10.0.0.1"), device("C", "10.0.0.3")}}
            << QStringList{"a@10.0.0.1", "b@10.0.0.2", "C@10.0.0.3"};
        // By code point 上 (U+4E0A) comes before 北 (U+5317); in pinyin bei before shang.
        QTest::newRow("pinyin order")
            << Batches{{device(QString::fromUtf8("上海"), "10.0.0.1"), device(QString::fromUtf8("北京"), "10.0.0.2")}}
            << QStringList{QString::fromUtf8("北京@10.0.0.2"), QString::fromUtf8("上海@10.0.0.1")};
        QTest::newRow("same receiver twice in a batch")
            << Batches{{device("a", "10.0.0.1"), device("a", "10.0.0.1")}} << QStringList{"a@10.0.0.1"};
        QTest::newRow("unchanged keeps its place")
            << Batches{{device("a", "10.0.0.1"), device("b", "10.0.0.2")}, {device("b", "10.0.0.2")}}
            << QStringList{"a@10.0.0.1", "b@10.0.0.2"};
        QTest::newRow("renamed moves to its new place")
            << Batches{{device("a", "10.0.0.1"), device("b", "10.0.0.2")}, {device("c", "10.0.0.1")}}
            << QStringList{"b@10.0.0.2", "c@10.0.0.1"};
        QTest::newRow("changed mask replaces the record")
            << Batches{{device("a", "10.0.0.1")}, {device("a", "10.0.0.1", "0x10000040")}}
            << QStringList{"a@10.0.0.1"};
        QTest::newRow("equal names: the later first")
            << Batches{{device("a", "10.0.0.1")}, {device("a", "10.0.0.2")}}
            << QStringList{"a@10.0.0.2", "a@10.0.0.1"};
    }

    void merge()
    {
        QFETCH(Batches, batches);
        QFETCH(QStringList, expected);
        DevicesManager manager;
        for (const QList<DeviceInfo> &batch : batches)
            manager.updateDeviceList(batch);
        QCOMPARE(listed(manager), expected);
        // The mask of the last record heard from an address is the one kept.
        DeviceInfo found;
        QVERIFY(manager.findDeviceByIp(batches.last().last().ip, &found));
        QCOMPARE(found.sn, batches.last().last().sn);
        QVERIFY(!manager.findDeviceByIp("10.0.0", &found));
    }

    // A receiver leaves at the first sweep that finds it unheard since the
    // previous one; the sweep runs on its timer.
    void sweep()
    {
        DevicesManager manager(nullptr, 100);
        QCOMPARE(DevicesManager().sweepIntervalMs(), 10000);
        manager.updateDeviceList({device("a", "10.0.0.1"), device("b", "10.0.0.2")});
        manager.clearUselessDevices();
        QCOMPARE(listed(manager), QStringList({"a@10.0.0.1", "b@10.0.0.2"}));
        manager.updateDeviceList({device("b", "10.0.0.2")});
        manager.clearUselessDevices();
        QCOMPARE(listed(manager), QStringList({"b@10.0.0.2"}));
        // A renamed receiver counts as heard under its new name: it stays one
        // sweep more, then goes when nothing more is heard.
        manager.updateDeviceList({device("b2", "10.0.0.2")});
        QCOMPARE(listed(manager), QStringList({"b2@10.0.0.2"}));
        QTRY_COMPARE_WITH_TIMEOUT(manager.devices().size(), 0, 10000);
    }

    // While the shared discovery is paused (the main window casts) nothing is
    // heard, and the sweep does not empty the list; it resumes with it.
    void sweepWaitsForPausedDiscovery()
    {
        auto discovery = std::make_shared<desktop_mdns>();
        discovery->setPause(true);
        discovery->setListenAddress(QHostAddress::LocalHost);
        discovery->setListenPort(0);
        discovery->setProbeTargetProvider([] { return QList<QHostAddress>(); });
        DevicesManager manager(discovery, 10000);
        manager.updateDeviceList({device("a", "10.0.0.1")});
        manager.clearUselessDevices();
        manager.clearUselessDevices();
        QCOMPARE(manager.devices().size(), 1);
        discovery->setPause(false);
        manager.clearUselessDevices();
        QCOMPARE(manager.devices().size(), 1);
        manager.clearUselessDevices();
        QCOMPARE(manager.devices().size(), 0);
    }

    void json()
    {
        DevicesManager manager;
        int count = -1;
        QJsonArray array;
        manager.getDeviceListJson(&count, &array);
        QCOMPARE(count, 0);
        QVERIFY(array.isEmpty());

        manager.updateDeviceList({device("Zone \"B\"", "10.0.0.2", "0x3043ff"), device("Room 1", "10.0.0.1")});
        manager.getDeviceListJson(&count, &array);
        QCOMPARE(count, 2);
        QCOMPARE(QJsonDocument(array).toJson(QJsonDocument::Compact),
                 QByteArray("[{\"ip\":\"10.0.0.1\",\"name\":\"Room 1\"},"
                            "{\"ip\":\"10.0.0.2\",\"name\":\"Zone \\\"B\\\"\"}]"));
    }

    // One socket on the discovery port feeds both the device page's list and
    // the API's list: both hear the receiver, the receiver hears probes from
    // one port only, and every holder gets the same discovery.
    void oneDiscoveryFeedsBothLists()
    {
        FakeDiscoveryReceiver fake;
        QVERIFY(fake.bind());
        fake.setIdentity(QStringLiteral("Room 1"), QStringLiteral("0x3043ff"));
        std::shared_ptr<desktop_mdns> discovery = desktop_mdns::acquireShared();
        QCOMPARE(desktop_mdns::acquireShared().get(), discovery.get());
        discovery->setListenAddress(QHostAddress::LocalHost);
        discovery->setListenPort(0);
        discovery->setProbePort(fake.port());
        discovery->setProbeIntervalMs(200);
        discovery->setProbeTargetProvider([] { return QList<QHostAddress>{QHostAddress::LocalHost}; });

        ZelmorDeviceListView page;
        connect(discovery.get(), &desktop_mdns::notifyResults, &page, &ZelmorDeviceListView::mergeDevices,
                Qt::QueuedConnection);
        discovery->startSearch();
        auto apiList = std::make_unique<DevicesManager>(desktop_mdns::acquireShared());
        QTRY_COMPARE_WITH_TIMEOUT(page.count(), 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(listed(*apiList), QStringList({"Room 1@127.0.0.1"}), 15000);
        QCOMPARE(page.devices().first().name, QStringLiteral("Room 1"));
        QTRY_VERIFY_WITH_TIMEOUT(fake.probes().size() >= 3, 15000);
        for (const FakeDiscoveryReceiver::Datagram &probe : fake.probes())
            QCOMPARE(probe.senderPort, discovery->boundPort());

        // The last holder's release stops it; the next call makes another.
        QPointer<desktop_mdns> first(discovery.get());
        discovery.reset();
        QVERIFY(first && first->isRunning()); // the API list still holds it
        apiList.reset();
        QVERIFY(!first);
        QVERIFY(!desktop_mdns::acquireShared()->isRunning());
    }

    // The process-wide list, first asked for on a connection's thread: it
    // lives on the application's thread, takes the process's discovery and
    // hears the receiver there.
    void instanceFromAnotherThread()
    {
        FakeDiscoveryReceiver fake;
        QVERIFY(fake.bind());
        fake.setIdentity(QStringLiteral("Room 9"), QStringLiteral("0x1"));
        std::shared_ptr<desktop_mdns> discovery = desktop_mdns::acquireShared();
        discovery->setListenAddress(QHostAddress::LocalHost);
        discovery->setListenPort(0);
        discovery->setProbePort(fake.port());
        discovery->setProbeIntervalMs(200);
        discovery->setProbeTargetProvider([] { return QList<QHostAddress>{QHostAddress::LocalHost}; });

        DevicesManager *fromThread = nullptr;
        std::unique_ptr<QThread> thread(QThread::create([&fromThread] { fromThread = DevicesManager::instance(); }));
        thread->start();
        QVERIFY(thread->wait(10000));
        QVERIFY(fromThread);
        QCOMPARE(DevicesManager::instance(), fromThread);
        QCOMPARE(fromThread->thread(), QCoreApplication::instance()->thread());
        QVERIFY(discovery->isRunning());
        QTRY_COMPARE_WITH_TIMEOUT(listed(*fromThread), QStringList({"Room 9@127.0.0.1"}), 15000);
        QCOMPARE(fromThread->sweepIntervalMs(), DevicesManager::kSweepIntervalMs);
    }
};

QTEST_MAIN(tst_DevicesManager)
#include "tst_DevicesManager.moc"
