/*
 * Ends programs by name and delivers the stop message through blocking static functions, which the
 * object's own methods run on worker threads. To end a program, it takes a process list, picks the
 * first match and hands that pid to terminateProcess along with the same match test. terminateAll
 * and startStopMessage return at once, and their outcome comes back as a queued call on the
 * owner's thread. That is why m_running and m_lastTicket need no lock, provided terminateAll is
 * called from that thread too.
 */
#include "localstop/PortRelease.h"

#include "app/QsLog.h"
#include "app/SettingsFiles.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTcpSocket>

QByteArray PortRelease::stopRunningMessage()
{
    return QByteArrayLiteral("{\"stopRunning\":\"N\"}");
}

QStringList PortRelease::defaultKillList()
{
    return {QStringLiteral("ZelmorPro.exe"), QStringLiteral("Merlow Pro.exe"), QStringLiteral("Pondo.exe"),
            QStringLiteral("ZelmorServer.exe")};
}

QStringList PortRelease::killListSetting()
{
    const QSettings settings(settingsfiles::settingsIniPath(), QSettings::IniFormat);
    // Only a missing key brings in the defaults. A key that is set but holds no usable name gives
    // an empty list, so nothing is ended.
    if (!settings.contains(QLatin1String(kKillListKey)))
        return defaultKillList();
    QStringList names;
    for (const QString &name : settings.value(QLatin1String(kKillListKey)).toStringList()) {
        // A name is a file name: a path would never equal one, so it is no name.
        if (name.trimmed().isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) {
            QLOG_WARN() << "PortRelease: ignoring the kill-list entry" << name;
            continue;
        }
        names.append(name);
    }
    return names;
}

bool PortRelease::isTarget(const platform::ProcessInfo &process, const QString &name, qint64 ownPid,
                           quint32 ownUid)
{
    // An empty name has to be refused before the comparison, because it would equal an empty
    // exeName or argv0Name.
    if (name.isEmpty() || process.pid == ownPid || process.uid != ownUid)
        return false;
    // Either name is enough: a process with exeName "loader" and argv0Name "Pondo.exe" matches
    // "Pondo.exe", but not "pondo.exe".
    return process.exeName == name || process.argv0Name == name;
}

int PortRelease::findTarget(const QList<platform::ProcessInfo> &processes, const QString &name, qint64 ownPid,
                            quint32 ownUid)
{
    for (int i = 0; i < processes.size(); ++i) {
        if (isTarget(processes.at(i), name, ownPid, ownUid))
            return i;
    }
    return -1;
}

bool PortRelease::killProcessByName(const QString &name)
{
    const qint64 ownPid = QCoreApplication::applicationPid();
    const quint32 ownUid = platform::currentUserId();
    const QList<platform::ProcessInfo> processes = platform::listProcesses();
    const int index = findTarget(processes, name, ownPid, ownUid);
    if (index < 0)
        return false;
    const qint64 pid = processes.at(index).pid;
    QLOG_INFO() << "PortRelease::killProcessByName" << name << "pid" << pid;
    // The list may be stale by now, and the system can give a freed pid to another process. The
    // test passed along applies the same name, user and own-pid rules to whatever holds the pid
    // now.
    const platform::TerminateResult result = platform::terminateProcess(
        pid, kTerminateGraceMs, [&](const platform::ProcessInfo &now) { return isTarget(now, name, ownPid, ownUid); });
    switch (result) {
    case platform::TerminateResult::Ended:
        QLOG_INFO() << "PortRelease:" << name << "pid" << pid << "ended";
        return true;
    case platform::TerminateResult::Killed:
        QLOG_INFO() << "PortRelease:" << name << "pid" << pid << "did not end when asked: killed";
        return true;
    // Counts as false because this call ended nothing, so terminateAll leaves it out of its total.
    case platform::TerminateResult::Gone:
        QLOG_INFO() << "PortRelease:" << name << "pid" << pid << "was already gone";
        return false;
    case platform::TerminateResult::Refused:
        break;
    }
    QLOG_WARN() << "PortRelease: cannot end" << name << "pid" << pid;
    return false;
}

bool PortRelease::sendStopRunning(const QHostAddress &address, quint16 port, int timeoutMs)
{
    QLOG_DEBUG() << "DialogCheckPort::doSendeStopRunMsg" << address.toString() << port;
    QTcpSocket socket;
    socket.connectToHost(address, port);
    // The blocking waits drive the socket themselves, so the worker thread needs no event loop.
    if (!socket.waitForConnected(timeoutMs)) {
        QLOG_INFO() << "PortRelease: no program takes the stop message at" << address.toString() << port << ":"
                    << socket.errorString();
        return false;
    }
    const QByteArray message = stopRunningMessage();
    // write() only queues the bytes, so the loop waits until the buffer is empty. Each wait gets
    // the full timeoutMs, and one that fails or times out makes the result false.
    bool written = socket.write(message) == message.size();
    while (written && socket.bytesToWrite() > 0)
        written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromHost();
    // With nothing left to send the socket may already be unconnected, a state in which
    // waitForDisconnected must not be called.
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    if (!written) {
        QLOG_WARN() << "PortRelease: the stop message to" << address.toString() << port
                    << "was not sent:" << socket.errorString();
    }
    return written;
}

PortRelease::PortRelease(QObject *parent)
    : QObject(parent)
{
}

PortRelease::~PortRelease() = default;

int PortRelease::terminateAll(const QStringList &names)
{
    const int ticket = ++m_lastTicket;
    // A count rather than a flag, since runs can overlap: after two calls it is 2, and
    // isTerminating() stays true until both have reported.
    ++m_running;
    m_threads.start(QStringLiteral("PortRelease"), [names, ticket, owner = this] {
        int ended = 0;
        for (const QString &name : names) {
            if (killProcessByName(name))
                ++ended;
        }
        // The owner waits for this thread in its destructor, so it is still
        // there; the queued call runs on its thread.
        QMetaObject::invokeMethod(owner, [owner, ticket, ended] {
            // Lowered before the signal, so a slot that asks isTerminating() no longer sees this
            // run counted.
            --owner->m_running;
            emit owner->terminationsDone(ticket, ended);
        }, Qt::QueuedConnection);
    });
    return ticket;
}

void PortRelease::startStopMessage(const QHostAddress &address, quint16 port)
{
    m_threads.start(QStringLiteral("PortReleaseStop"), [address, port, owner = this] {
        const bool written = sendStopRunning(address, port);
        QMetaObject::invokeMethod(owner, [owner, written] { emit owner->stopMessageDone(written); },
                                  Qt::QueuedConnection);
    });
}
