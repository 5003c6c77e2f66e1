/*
 * Builds a two-ended test network by running the ip, unshare and nsenter commands and by moving
 * the calling thread between namespaces with setns. isolateProcess comes first, then start, which
 * launches the holder process, waits for its namespace, opens it as m_peerFd and lays the link;
 * runInside and runInPeer need that to have succeeded. runInside reaches the peer through
 * m_peerFd, runInPeer through the holder's process id. Failures come back as false with a text in
 * why, except a failed return from the peer namespace, which ends the program.
 */
#include "tests/support/NetnsPeer.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

// Stays -1 until this process has its own namespace, so it also tells isolateProcess not to
// unshare a second time.
int g_selfFd = -1;

// "net:[inode]" of a namespace link (QFile::symLinkTarget would prefix the
// link's own folder, which makes every two links differ).
QString nsLink(const QString &path)
{
    char target[128] = {};
    // readlink writes no terminating zero, so the returned length sets the end of the text; a
    // failed read gives an empty string.
    const ssize_t n = ::readlink(path.toLocal8Bit().constData(), target, sizeof(target) - 1);
    return n > 0 ? QString::fromLocal8Bit(target, int(n)) : QString();
}

} // namespace

NetnsPeer::NetnsPeer() = default;

NetnsPeer::~NetnsPeer()
{
    // An open descriptor keeps a namespace alive, so it is closed as well as the holder being
    // killed; otherwise the peer's end of the link would stay.
    if (m_peerFd >= 0)
        ::close(m_peerFd);
    if (m_holder.state() != QProcess::NotRunning) {
        m_holder.kill();
        m_holder.waitForFinished(5000);
    }
    // The peer's end goes with its namespace, and takes this end along.
    if (!m_localIf.isEmpty())
        run(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("del"), m_localIf});
}

bool NetnsPeer::run(const QString &program, const QStringList &arguments, QString *why)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // waitForFinished is also false when the program could not start or is still running after 10
    // seconds.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        if (why) {
            *why = QStringLiteral("%1 %2 failed: %3")
                       .arg(program, arguments.join(QLatin1Char(' ')),
                            QString::fromLocal8Bit(process.readAll()).trimmed() + process.errorString());
        }
        return false;
    }
    return true;
}

bool NetnsPeer::isolateProcess(QString *why)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ip")).isEmpty()) {
        *why = QStringLiteral("no ip command");
        return false;
    }
    if (g_selfFd < 0) {
        if (::unshare(CLONE_NEWNET) != 0) {
            *why = QStringLiteral("cannot make a network namespace: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
        // Namespaces belong to threads: thread-self names the calling one, while /proc/self would
        // name the main thread's.
        g_selfFd = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (g_selfFd < 0) {
            *why = QStringLiteral("cannot open the own namespace: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            return false;
        }
    }
    return run(QStringLiteral("ip"), {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"), QStringLiteral("up")}, why);
}

bool NetnsPeer::start(QString *why)
{
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("nsenter")).isEmpty()) {
        *why = QStringLiteral("no unshare or nsenter command");
        return false;
    }
    const QString self = nsLink(QStringLiteral("/proc/thread-self/ns/net"));
    m_holder.start(QStringLiteral("unshare"), {QStringLiteral("-n"), QStringLiteral("sleep"), QStringLiteral("600")});
    if (!m_holder.waitForStarted(5000)) {
        *why = QStringLiteral("cannot start unshare: ") + m_holder.errorString();
        return false;
    }
    const QString pid = QString::number(m_holder.processId());
    const QString peerNs = QStringLiteral("/proc/%1/ns/net").arg(pid);
    QElapsedTimer clock;
    clock.start();
    // Until unshare has done its work the child still shows this thread's namespace, so a started
    // process is not enough; an empty link means it cannot be read.
    while (nsLink(peerNs) == self || nsLink(peerNs).isEmpty()) {
        if (clock.elapsed() > 10000 || m_holder.state() == QProcess::NotRunning) {
            *why = QStringLiteral("unshare -n did not make a namespace: ") + QString::fromLocal8Bit(m_holder.readAll());
            return false;
        }
        QThread::msleep(10);
    }
    m_peerFd = ::open(peerNs.toLocal8Bit().constData(), O_RDONLY | O_CLOEXEC);
    if (m_peerFd < 0) {
        *why = QStringLiteral("cannot open %1: %2").arg(peerNs, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    // Interface names hold at most 15 characters, so only the last five digits of the id are used:
    // 1234567 gives vxc34567 and vxr34567.
    const QString tag = QString::number(m_holder.processId() % 100000);
    m_localIf = QStringLiteral("vxc") + tag;
    m_peerIf = QStringLiteral("vxr") + tag;
    const QString ip = QStringLiteral("ip");
    if (!run(ip, {"link", "add", m_localIf, "type", "veth", "peer", "name", m_peerIf, "netns", pid}, why)) {
        // An empty name keeps the destructor from deleting a link this object did not make.
        m_localIf.clear();
        return false;
    }
    return run(ip, {"addr", "add", "10.231.0.1/24", "brd", "+", "dev", m_localIf}, why)
        && run(ip, {"link", "set", m_localIf, "up"}, why)
        && runInPeer({ip, "link", "set", "lo", "up"}, why)
        && runInPeer({ip, "addr", "add", "10.231.0.2/24", "brd", "+", "dev", m_peerIf}, why)
        && runInPeer({ip, "link", "set", m_peerIf, "up"}, why);
}

bool NetnsPeer::runInPeer(const QStringList &command, QString *why)
{
    QStringList arguments{QStringLiteral("-t"), QString::number(m_holder.processId()), QStringLiteral("-n"),
                          QStringLiteral("--")};
    arguments << command;
    return run(QStringLiteral("nsenter"), arguments, why);
}

bool NetnsPeer::runInside(const std::function<void()> &fn, QString *why)
{
    // Remembers the namespace the thread is in now, as the way back after fn.
    const int back = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (back < 0 || m_peerFd < 0 || ::setns(m_peerFd, CLONE_NEWNET) != 0) {
        if (why)
            *why = QStringLiteral("cannot enter the peer namespace: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        if (back >= 0)
            ::close(back);
        return false;
    }
    fn();
    const bool ok = ::setns(back, CLONE_NEWNET) == 0;
    ::close(back);
    if (!ok) {
        // Carrying on in the wrong namespace would poison every later step.
        qFatal("NetnsPeer: cannot return to the test's namespace: %s", strerror(errno));
    }
    return true;
}
