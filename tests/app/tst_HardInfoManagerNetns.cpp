// The identity layer against a real network stack: a network namespace of
// this test's own with a veth pair in it.
#include "app/HardInfoManager.h"
#include "platform/ActiveNetworks.h"
#include "platform/NetworkAdapters.h"
#include "platform/NetworkChanges.h"
#include "tests/support/ProgramSkip.h"
#include "tests/support/TestHelpers.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <sched.h>

namespace {

const QString kAddress = QStringLiteral("10.213.7.2");
const QString kGateway = QStringLiteral("10.213.7.1");

QString ipTool()
{
    QString path = QStandardPaths::findExecutable(QStringLiteral("ip"));
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(QStringLiteral("ip"), {"/usr/sbin", "/sbin", "/usr/bin", "/bin"});
    return path;
}

bool ip(const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(ipTool(), arguments);
    if (!process.waitForFinished(20000))
        return false;
    if (output)
        *output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning() << "ip" << arguments << "failed:" << process.readAllStandardError();
        return false;
    }
    return true;
}

// The name of an interface that sysfs shows with a device behind it, or a
// name of our own. sysfs belongs to the namespace it was mounted in, so a
// veth of that name in our namespace must not be mistaken for that device.
QString sysfsDeviceName()
{
    const QStringList names = QDir(QStringLiteral("/sys/class/net")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (name.size() < 15 && QFileInfo(QStringLiteral("/sys/class/net/%1/device").arg(name)).exists())
            return name;
    }
    return QStringLiteral("vxside0");
}

const HardInfoManager::Adapter *find(const HardInfoManager::AdapterList &list, const QString &name)
{
    for (const HardInfoManager::Adapter &a : list) {
        if (a.name == name)
            return &a;
    }
    return nullptr;
}

} // namespace

class tst_HardInfoManagerNetns : public QObject
{
    Q_OBJECT
public:
    explicit tst_HardInfoManagerNetns(bool ownNamespace) : m_ownNamespace(ownNamespace) {}

private slots:
    void initTestCase()
    {
        if (!testhelpers::inIsolatedNetwork())
            testhelpers::skipProgram("not in an isolated network namespace");
        if (!m_ownNamespace)
            testhelpers::skipProgram("cannot make a network namespace of this test's own");
        if (ipTool().isEmpty())
            testhelpers::skipProgram("no ip tool");
        QVERIFY(ip({"link", "set", "lo", "up"}));
        m_side = sysfsDeviceName();
        if (!ip({"link", "add", m_side, "type", "veth", "peer", "name", "vxpeer0"}))
            testhelpers::skipProgram("cannot create a veth pair here");
        QVERIFY(ip({"address", "add", kAddress + "/24", "dev", m_side}));
        QVERIFY(ip({"link", "set", m_side, "up"}));
        QVERIFY(ip({"link", "set", "vxpeer0", "up"}));
        QVERIFY(ip({"route", "add", "default", "via", kGateway, "dev", m_side}));

        QByteArray shown;
        QVERIFY(ip({"-o", "link", "show", "dev", m_side}, &shown));
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("link/ether ([0-9a-f:]{17})")).match(QString::fromLatin1(shown));
        QVERIFY(match.hasMatch());
        m_sideMac = QByteArray::fromHex(match.captured(1).remove(':').toLatin1());

        // The veth's carrier follows its peer; wait until it is up.
        QTRY_COMPARE_WITH_TIMEOUT(sideAddress(), kAddress, 10000);
    }

    void adapterList()
    {
        const std::optional<HardInfoManager::AdapterList> adapters = platform::listNetworkAdapters();
        QVERIFY(adapters);
        QVERIFY(adapters->size() >= 3);
        QCOMPARE(adapters->first().name, QString("lo"));
        QCOMPARE(adapters->first().type, int(platform::AdapterTypeLoopback));

        const HardInfoManager::Adapter *side = find(*adapters, m_side);
        QVERIFY(side);
        QCOMPARE(side->type, int(platform::AdapterTypeEthernet));
        QCOMPARE(side->hardwareAddress, m_sideMac);
        QCOMPARE(side->ipAddress, kAddress);
        QCOMPARE(side->gateway, kGateway);
        QVERIFY(!side->usb);
        // A veth is software, whatever sysfs says about a device of that name.
        QVERIFY2(side->description.contains("veth") && side->description.contains("virtual"),
                 qPrintable(side->description));

        const HardInfoManager::Adapter *peer = find(*adapters, "vxpeer0");
        QVERIFY(peer);
        QCOMPARE(peer->ipAddress, QString("0.0.0.0"));
        QCOMPARE(peer->gateway, QString("0.0.0.0"));

        QVERIFY(!platform::permanentHardwareAddress(m_side)); // veth reports zeros
        QVERIFY(!platform::permanentHardwareAddress("vxnothere0"));
        QVERIFY(!platform::permanentHardwareAddress("../../etc"));
        QVERIFY(!platform::isUsbAdapter(m_side));
        QVERIFY(!HardInfoManager::isUsbAdapter("vxnothere0"));
        QCOMPARE(platform::wirelessNetworkName(m_side), QString());
    }

    void identity()
    {
        HardInfoManager info;
        QCOMPARE(HardInfoManager::getAllLocalIPs(), QStringList{kAddress});
        QCOMPARE(info.getLocalIP(), QString()); // only virtual adapters here
        QCOMPARE(HardInfoManager::getNetworkType(), 3);
        QCOMPARE(info.getMacAddress(), QString("UNKNOWN MAC"));
        QVERIFY(!info.getHostName().isEmpty());
        if (!platform::queryNetworkManager(HardInfoManager::kNetworkManagerTimeoutMs))
            QCOMPARE(info.getNetworkName(), QString("NULL"));
    }

    void linkDown()
    {
        QVERIFY(ip({"link", "set", "vxpeer0", "down"}));
        QTRY_COMPARE_WITH_TIMEOUT(HardInfoManager::getAllLocalIPs(), QStringList(), 10000);
        QCOMPARE(sideAddress(), QString("0.0.0.0"));
        QVERIFY(ip({"link", "set", "vxpeer0", "up"}));
        QTRY_COMPARE_WITH_TIMEOUT(sideAddress(), kAddress, 10000);
    }

    // The kernel's notices tell a link going down and an address added; with
    // nothing happening, the next ask says nothing changed.
    void changeNotices()
    {
        const std::unique_ptr<platform::NetworkChanges> changes = platform::NetworkChanges::create();
        // QTRY_VERIFY evaluates its condition once more at the end.
        bool seen = false;
        const auto noticed = [&] { return seen = seen || changes->changedSinceLastAsk(); };
        QVERIFY(changes->changedSinceLastAsk()); // the first ask
        QVERIFY(!changes->changedSinceLastAsk());
        QVERIFY(ip({"link", "set", "vxpeer0", "down"}));
        QTRY_VERIFY(noticed());
        QTest::qWait(200);
        changes->changedSinceLastAsk(); // the carrier's late notices
        QVERIFY(!changes->changedSinceLastAsk());
        QVERIFY(ip({"address", "add", "10.213.9.2/24", "dev", "vxpeer0"}));
        seen = false;
        QTRY_VERIFY(noticed());
        QVERIFY(ip({"address", "del", "10.213.9.2/24", "dev", "vxpeer0"}));
        QVERIFY(ip({"link", "set", "vxpeer0", "up"}));
        QTRY_COMPARE_WITH_TIMEOUT(sideAddress(), kAddress, 10000);
    }

private:
    QString sideAddress() const
    {
        const HardInfoManager::AdapterList list =
            platform::listNetworkAdapters().value_or(HardInfoManager::AdapterList());
        const HardInfoManager::Adapter *side = find(list, m_side);
        return side ? side->ipAddress : QString();
    }

    bool m_ownNamespace;
    QString m_side;
    QByteArray m_sideMac;
};

int main(int argc, char **argv)
{
    // Links made here stay out of the namespace other tests share.
    const bool ownNamespace = testhelpers::inIsolatedNetwork() && ::unshare(CLONE_NEWNET) == 0;
    QCoreApplication app(argc, argv);
    tst_HardInfoManagerNetns test(ownNamespace);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_HardInfoManagerNetns.moc"
