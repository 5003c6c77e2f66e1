// A second network namespace joined to the test's own by a veth pair, for
// tests that must see real broadcasts on a link. The test process first
// takes a namespace of its own (isolateProcess), so nothing it binds meets
// other tests; the peer namespace is held by a child "unshare -n sleep".
// Sockets for the peer side are created inside runInside(): the calling
// thread enters the peer namespace for the call, and a socket keeps the
// namespace it was created in.
//
// Needs root in the current user namespace (the test runner's namespace
// gives it); every step reports why it could not be done, for QSKIP.
#pragma once

#include <QHostAddress>
#include <QProcess>
#include <QString>

#include <functional>

class NetnsPeer
{
public:
    NetnsPeer();
    ~NetnsPeer();

    NetnsPeer(const NetnsPeer &) = delete;
    NetnsPeer &operator=(const NetnsPeer &) = delete;

    // Moves the calling thread (and every thread it starts later, and the
    // children it forks) into a fresh network namespace with loopback up.
    // Call from the main thread before any socket is made.
    static bool isolateProcess(QString *why);

    // Makes the peer namespace and the link: this side 10.231.0.1/24, the
    // peer 10.231.0.2/24, both up.
    bool start(QString *why);

    QHostAddress localAddress() const { return QHostAddress(QStringLiteral("10.231.0.1")); }
    QHostAddress peerAddress() const { return QHostAddress(QStringLiteral("10.231.0.2")); }
    QHostAddress broadcastAddress() const { return QHostAddress(QStringLiteral("10.231.0.255")); }
    QString localInterface() const { return m_localIf; }

    // Runs fn with the calling thread inside the peer namespace.
    bool runInside(const std::function<void()> &fn, QString *why = nullptr);
    // Runs a command inside the peer namespace (nsenter); false on failure.
    bool runInPeer(const QStringList &command, QString *why = nullptr);

    // Runs a command here; false (with its output in why) on failure.
    static bool run(const QString &program, const QStringList &arguments, QString *why = nullptr);

private:
    QProcess m_holder;
    QString m_localIf;
    QString m_peerIf;
    int m_peerFd = -1;
};
