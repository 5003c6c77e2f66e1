// The network change notices against the kernel of a network namespace of
// the test's own: datagrams that another process of the namespace sends to
// the notice socket are no notices, and a flood of them is read in bounded
// batches, one per ask, with the kernel's notice behind it still seen.
#include "platform/linux/NetlinkChanges.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace {

bool ip(const QStringList &arguments)
{
    QString tool = QStandardPaths::findExecutable(QStringLiteral("ip"));
    if (tool.isEmpty())
        tool = QStandardPaths::findExecutable(QStringLiteral("ip"), {"/usr/sbin", "/sbin"});
    if (tool.isEmpty())
        return false;
    QProcess process;
    process.start(tool, arguments);
    return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

// A process of the namespace writing to another netlink socket: a datagram
// shaped as a link notice, to the port id given.
class UserSender
{
public:
    UserSender()
        : m_fd(socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE))
    {
        if (m_fd >= 0) {
            sockaddr_nl own = {};
            own.nl_family = AF_NETLINK;
            if (bind(m_fd, reinterpret_cast<const sockaddr *>(&own), sizeof(own)) != 0) {
                close(m_fd);
                m_fd = -1;
            }
        }
    }
    ~UserSender()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    bool isValid() const { return m_fd >= 0; }

    // How many of count were sent.
    int send(quint32 portId, int count)
    {
        struct
        {
            nlmsghdr header;
            ifinfomsg link;
        } notice = {};
        notice.header.nlmsg_len = sizeof(notice);
        notice.header.nlmsg_type = RTM_NEWLINK;
        notice.link.ifi_family = AF_UNSPEC;
        notice.link.ifi_index = 1;
        sockaddr_nl to = {};
        to.nl_family = AF_NETLINK;
        to.nl_pid = portId;
        int sent = 0;
        for (int i = 0; i < count; ++i) {
            if (sendto(m_fd, &notice, sizeof(notice), MSG_DONTWAIT, reinterpret_cast<const sockaddr *>(&to),
                       sizeof(to))
                == static_cast<ssize_t>(sizeof(notice)))
                ++sent;
        }
        return sent;
    }

private:
    int m_fd;
};

} // namespace

class tst_NetlinkChanges : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (qEnvironmentVariableIsEmpty("VEXOCAST_TEST_NETNS"))
            QSKIP("needs a network namespace of its own (run-test.sh --net)");
    }

    void userDatagrams_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("kernelNoticeBehind");
        constexpr int batch = platform::NetlinkChanges::kBatchDatagrams;
        QTest::newRow("a few") << 3 << false;
        QTest::newRow("a flood") << 2 * batch + 22 << false;
        QTest::newRow("the kernel's notice behind a flood") << 2 * batch + 22 << true;
    }
    void userDatagrams()
    {
        QFETCH(int, count);
        QFETCH(bool, kernelNoticeBehind);
        constexpr int batch = platform::NetlinkChanges::kBatchDatagrams;
        const std::unique_ptr<platform::NetlinkChanges> changes = platform::NetlinkChanges::open();
        QVERIFY(changes);
        QVERIFY(changes->portId() != 0);
        QVERIFY(changes->changedSinceLastAsk()); // the first ask
        QVERIFY(!changes->changedSinceLastAsk());

        UserSender sender;
        QVERIFY(sender.isValid());
        QCOMPARE(sender.send(changes->portId(), count), count);
        if (kernelNoticeBehind) {
            QVERIFY(ip({"address", "add", "127.0.0.9/8", "dev", "lo"}));
            QVERIFY(ip({"address", "del", "127.0.0.9/8", "dev", "lo"}));
        }

        // Full batches say "changed" (a notice may wait behind them) and
        // leave the rest; the last part is judged by its senders.
        int left = count;
        while (left >= batch) {
            QVERIFY(changes->changedSinceLastAsk());
            QCOMPARE(changes->lastAskRead(), batch);
            left -= batch;
        }
        QCOMPARE(changes->changedSinceLastAsk(), kernelNoticeBehind);
        if (kernelNoticeBehind)
            QVERIFY(changes->lastAskRead() > left); // the kernel's own, one or more
        else
            QCOMPARE(changes->lastAskRead(), left);
        QVERIFY(!changes->changedSinceLastAsk());
        QCOMPARE(changes->lastAskRead(), 0);
    }
};

QTEST_GUILESS_MAIN(tst_NetlinkChanges)
#include "tst_NetlinkChanges.moc"
