// The periodic network check: every check on one worker thread that lives
// as long as the checks run, results delivered on the owner's thread, and
// what the line under the receiver list says for a check's facts.
#include "connect/NetworkCheck.h"

#include "app/HardInfoManager.h"

#include <QMutex>

#include <utility>
#include <QSet>
#include <QtTest>

Q_DECLARE_METATYPE(NetworkCheck::Line)

class tst_NetworkCheck : public QObject
{
    Q_OBJECT
private slots:
    void lineFor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<NetworkCheck::Line>("line");
        using L = NetworkCheck::Line;
        QTest::newRow("wired") << "Ethernet" << "10.0.0.2" << true << L::Ethernet;
        QTest::newRow("wireless") << "Home" << "10.0.0.2" << true << L::NetworkName;
        QTest::newRow("offline") << "NULL" << "10.0.0.2" << true << L::NetworkError;
        QTest::newRow("no address") << "Ethernet" << "" << true << L::NetworkError;
        QTest::newRow("offline, check off") << "NULL" << "" << false << L::Nothing;
        QTest::newRow("no address, check off") << "Home" << "" << false << L::Nothing;
        QTest::newRow("wireless, check off") << "Home" << "10.0.0.2" << false << L::NetworkName;
    }
    void lineFor()
    {
        QFETCH(QString, name);
        QFETCH(QString, ip);
        QFETCH(bool, enabled);
        QFETCH(NetworkCheck::Line, line);
        QCOMPARE(NetworkCheck::lineFor({name, ip}, enabled), line);
    }

    // The default check's one look at the adapters tells what the two
    // getters it stands for tell, each with its own look.
    void systemFactsAsTheGetters()
    {
        HardInfoManager info;
        const QString name = info.getNetworkName();
        const QString ip = info.getLocalIP();
        const NetworkCheck::Facts facts = NetworkCheck::systemFacts();
        QCOMPARE(facts.networkName, name);
        QCOMPARE(facts.localIp, ip);
    }

    // The repeated check lists the adapters again only after a change
    // notice or once the relist time is over; the network manager is asked
    // every time, and the wireless network's name only with a new list.
    void probeListsAgainOnlyAfterAChange()
    {
        auto adapter = [](const QString &name, int type, const QString &address) {
            HardInfoManager::Adapter a;
            a.name = name;
            a.description = QStringLiteral("test adapter");
            a.type = type;
            a.ipAddress = address;
            return a;
        };
        HardInfoManager::AdapterList now{adapter("wl0", platform::AdapterTypeWireless, "10.0.0.2")};
        bool changed = true;
        bool managerAnswers = false;
        int lists = 0, managerAsks = 0, wirelessAsks = 0;
        NetworkCheck::System system;
        system.listAdapters = [&] {
            ++lists;
            return now;
        };
        system.networkManager = [&]() -> std::optional<platform::NetworkState> {
            ++managerAsks;
            if (!managerAnswers)
                return std::nullopt;
            platform::NetworkState state;
            state.online = true;
            state.active.append({platform::ActiveNetwork::Bearer::Wlan, QStringLiteral("Office")});
            return state;
        };
        system.wirelessName = [&](const QString &) {
            ++wirelessAsks;
            return QStringLiteral("Home");
        };
        system.changed = [&] { return std::exchange(changed, false); };
        const int relistMs = 300;
        const NetworkCheck::Probe probe = NetworkCheck::systemProbe(system, relistMs);

        NetworkCheck::Facts facts = probe();
        QCOMPARE(facts.networkName, QString("Home"));
        QCOMPARE(facts.localIp, QString("10.0.0.2"));
        QCOMPARE(lists, 1);

        // No notice: the list is not read, what it held stands.
        now = {adapter("eth0", platform::AdapterTypeEthernet, "10.0.0.9")};
        facts = probe();
        QCOMPARE(facts.localIp, QString("10.0.0.2"));
        QCOMPARE(facts.networkName, QString("Home"));
        QCOMPARE(lists, 1);
        QCOMPARE(wirelessAsks, 1);

        changed = true;
        facts = probe();
        QCOMPARE(facts.localIp, QString("10.0.0.9"));
        QCOMPARE(facts.networkName, QString("Ethernet"));
        QCOMPARE(lists, 2);

        // A network manager's answer goes first, and it is asked each time.
        managerAnswers = true;
        QCOMPARE(probe().networkName, QString("Office"));
        QCOMPARE(managerAsks, 4);
        QCOMPARE(lists, 2);

        // Past the relist time the adapters are listed without a notice.
        now = {};
        QTest::qWait(relistMs + 50);
        QCOMPARE(probe().localIp, QString());
        QCOMPARE(lists, 3);
    }

    void checksRunOnOneLongLivedWorker()
    {
        QMutex mutex;
        QSet<QThread *> threads;
        int calls = 0;
        NetworkCheck check([&] {
            QMutexLocker lock(&mutex);
            threads.insert(QThread::currentThread());
            ++calls;
            return NetworkCheck::Facts{QStringLiteral("Home"), QString::number(calls)};
        });
        QStringList delivered;
        connect(&check, &NetworkCheck::checked, this, [&](const QString &name, const QString &ip) {
            QCOMPARE(QThread::currentThread(), thread());
            QCOMPARE(name, QStringLiteral("Home"));
            delivered << ip;
        });
        check.start(20);
        QTRY_VERIFY(delivered.size() >= 4);
        check.stop();
        {
            QMutexLocker lock(&mutex);
            QCOMPARE(threads.size(), 1);
            QVERIFY(!threads.contains(thread()));
        }
        // In order, none dropped or doubled before the stop.
        for (int i = 0; i < delivered.size(); ++i)
            QCOMPARE(delivered.at(i), QString::number(i + 1));
        const int afterStop = calls;
        QTest::qWait(100);
        QCOMPARE(calls, afterStop);
    }

    void stopWaitsForARunningCheck()
    {
        QAtomicInt running{0};
        QAtomicInt finished{0};
        auto check = std::make_unique<NetworkCheck>([&] {
            running.storeRelease(1);
            QThread::msleep(200); // a slow network manager
            finished.storeRelease(1);
            return NetworkCheck::Facts{QStringLiteral("NULL"), QString()};
        });
        QSignalSpy spy(check.get(), &NetworkCheck::checked);
        check->start(3000);
        QTRY_VERIFY(running.loadAcquire());
        check.reset();
        QVERIFY(finished.loadAcquire());
        QTest::qWait(50);
        QCOMPARE(spy.count(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_NetworkCheck)
#include "tst_NetworkCheck.moc"
