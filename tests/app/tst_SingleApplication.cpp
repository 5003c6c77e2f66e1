/*
 * Sends bytes to the running copy's local socket and checks which of them come out as a
 * receivedMessage signal. This process is the primary, and the tests play the later copies: they
 * connect to serverPath(), write a handshake followed by the message, and watch the signal with a
 * QSignalSpy. Cases about a foreign user fork a child that gives up root, so they are skipped
 * without it. main() has to create the application object before the tests run, because they reach
 * it through qApp.
 */
#include "app/SingleApplication.h"
#include "app/SingleApplication_p.h"
#include "platform/InstanceLock.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The uid the foreign-user cases run as ("nobody").
constexpr uid_t kOtherUser = 65534;

// Runs a child process as another user that connects to the local socket at
// path and writes bytes. Returns the child's exit code: 0 sent, 1 could not
// connect, 2 could not change user, -1 no child.
int connectAsOtherUser(const QByteArray &path, const QByteArray &bytes)
{
    // The child uses plain system calls and leaves through _exit(), so it runs none of the exit
    // handlers and destructors it shares with the test process.
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        // The group has to change first: once the uid is given up, the process may no longer
        // change its gid.
        if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
            ::_exit(2);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            ::_exit(1);
        const ssize_t written = ::write(fd, bytes.constData(), size_t(bytes.size()));
        ::_exit(written == bytes.size() ? 0 : 1);
    }
    // Blocks until the child has ended. The primary's event loop stands still meanwhile, so
    // whatever the child sent is handled only when the caller next runs events.
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal has no exit code and gives -1 as well.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child process as another user that listens on a local socket at path,
// reports on ready that it listens, and exits with the number of bytes
// (at most 100) a client sent it within two seconds.
pid_t listenAsOtherUser(const QByteArray &path, int ready)
{
    // The parent returns at once with the pid, or -1 if the fork failed, and has to reap the child
    // with waitpid(). The setup failures 200 and 201 lie above 100, so they can't be taken for a
    // byte count.
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    if (::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0)
        ::_exit(200);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    // The ready byte is written only after listen(), because from then on the kernel queues a
    // connection even before accept() is called.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || ::listen(fd, 4) != 0)
        ::_exit(201);
    (void)!::write(ready, "r", 1);
    pollfd wait{fd, POLLIN, 0};
    // No client within two seconds counts as no bytes received.
    if (::poll(&wait, 1, 2000) != 1)
        ::_exit(0);
    const int peer = ::accept(fd, nullptr, nullptr);
    int total = 0;
    char buffer[100];
    // Reads until the client closes, an error occurs or two seconds pass in silence. The total may
    // exceed 100, so it is capped on exit to fit an exit status.
    for (;;) {
        pollfd more{peer, POLLIN, 0};
        if (::poll(&more, 1, 2000) != 1)
            break;
        const ssize_t got = ::read(peer, buffer, sizeof buffer);
        if (got <= 0)
            break;
        total += int(got);
    }
    ::_exit(qMin(total, 100));
}
} // namespace

// This process is the primary: the suite runs it with a private runtime folder.
class tst_SingleApplication : public QObject
{
    Q_OBJECT
private:
    // The cast holds because main() creates a SingleApplication, which qApp then points to.
    SingleApplication *app() { return static_cast<SingleApplication *>(qApp); }

    QString serverPath() const
    {
        return platform::userRuntimeDir() + QLatin1Char('/') + SingleApplication::blockName();
    }

private slots:
    void blockName()
    {
        // The name becomes a file name in the runtime folder, so it must not contain a slash.
        // Making it again has to give the same text, or a later copy would look for the primary at
        // another path.
        const QString name = SingleApplication::blockName();
        QCOMPARE(name.size(), 44);
        QVERIFY(!name.contains(QLatin1Char('/')));
        QCOMPARE(SingleApplicationPrivate::makeBlockName(), name);
    }

    // The rows fit a number in base 256 with one character per byte: values below 10 count from
    // '0', the others from 'a', cut to eight bits. So 35 gives 97 + 25 = 122, 'z', and 255 gives
    // 97 + 245 = 342, less 256 is 86, 'V'.
    void checksumText_data()
    {
        QTest::addColumn<int>("checksum");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("0") << 0 << QByteArray("0");
        QTest::newRow("9") << 9 << QByteArray("9");
        QTest::newRow("10") << 10 << QByteArray("a");
        QTest::newRow("35") << 35 << QByteArray("z");
        QTest::newRow("255") << 255 << QByteArray("V");
        QTest::newRow("256") << 256 << QByteArray("10");
        QTest::newRow("0xFFFF") << 0xFFFF << QByteArray("VV");
    }
    void checksumText()
    {
        QFETCH(int, checksum);
        QFETCH(QByteArray, text);
        QCOMPARE(SingleApplicationPrivate::checksumText(quint16(checksum)), text);
    }

    void primaryRefusesToSend()
    {
        QVERIFY(app()->isPrimary());
        QCOMPARE(app()->instanceId(), 0u);
        QVERIFY(!app()->sendMessage("hello"));
    }

    // A message that arrives in several pieces is delivered once, whole.
    void messageInPiecesDeliveredWhole()
    {
        QSignalSpy spy(app(), &SingleApplication::receivedMessage);
        QLocalSocket socket;
        socket.connectToServer(serverPath());
        QVERIFY(socket.waitForConnected(1000));
        // The id 3 in the handshake has to come back as the signal's first argument.
        socket.write(SingleApplicationPrivate::handshake(SingleApplication::blockName(), 'R', 3));
        socket.flush();
        // Flushing and pausing after each piece lets the primary read it separately; written in
        // one go, the pieces could arrive together and the test would prove nothing.
        QTest::qWait(30);
        for (const char *piece : {"startArg&&10.0", ".0.5&&tv", "mirror"}) {
            socket.write(piece);
            socket.flush();
            QTest::qWait(30);
        }
        socket.disconnectFromServer();
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toUInt(), 3u);
        QCOMPARE(spy.at(0).at(1).toByteArray(), QByteArray("startArg&&10.0.0.5&&tvmirror"));
        // QTRY_COMPARE stops at the first signal, so this extra wait gives a wrongly repeated one
        // time to show.
        QTest::qWait(50);
        QCOMPARE(spy.count(), 1);
    }

    // A sender that stays connected still has its message delivered.
    void messageFromSilentSender()
    {
        QSignalSpy spy(app(), &SingleApplication::receivedMessage);
        QLocalSocket socket;
        socket.connectToServer(serverPath());
        QVERIFY(socket.waitForConnected(1000));
        socket.write(SingleApplicationPrivate::handshake(SingleApplication::blockName(), 'R', 1) + "restore");
        socket.flush();
        // The socket is still open here, so delivery can't depend on the sender closing it.
        QVERIFY(spy.wait(3000));
        QCOMPARE(spy.at(0).at(1).toByteArray(), QByteArray("restore"));
    }

    // Another user's copy cannot hand over a command, even with a valid handshake.
    void otherUserRefused()
    {
        if (::geteuid() != 0)
            QSKIP("changing to another user needs root");
        QSignalSpy spy(app(), &SingleApplication::receivedMessage);
        const QByteArray bytes =
            SingleApplicationPrivate::handshake(SingleApplication::blockName(), 'R', 1) + "startArg&&10.9.9.9";
        const int result = connectAsOtherUser(serverPath().toLocal8Bit(), bytes);
        // Both results are fine: 1 if the user could not even connect, 0 if the bytes were sent
        // and the primary has to drop them. Anything else means the attempt itself was not made.
        QVERIFY2(result == 0 || result == 1, qPrintable(QString::number(result)));
        QVERIFY(!spy.wait(1500));
    }

    // A copy never hands its command to a listener of another user, even
    // one found at the channel's path.
    void otherUsersListenerGetsNothing()
    {
        if (::geteuid() != 0)
            QSKIP("changing to another user needs root");
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/peer-XXXXXX"));
        QVERIFY(dir.isValid());
        // The other user needs write permission to create the socket file in this folder and
        // execute permission to reach it.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                      | QFileDevice::WriteOther | QFileDevice::ExeOther));
        const QString path = dir.filePath(QStringLiteral("channel"));
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = listenAsOtherUser(path.toLocal8Bit(), ready[1]);
        QVERIFY(child > 0);
        char byte = 0;
        // Blocks until the child reports that it listens, so the connection attempt below can't
        // come too early.
        QCOMPARE(::read(ready[0], &byte, 1), ssize_t(1));
        ::close(ready[0]);
        ::close(ready[1]);

        SingleApplicationPrivate secondary(app(), SingleApplication::User);
        // The server path is the runtime folder joined with the block name, so a relative name
        // that climbs out of that folder leads the secondary to the foreign listener.
        secondary.blockName = QDir(platform::userRuntimeDir()).relativeFilePath(path);
        QCOMPARE(secondary.serverPath(), QDir(platform::userRuntimeDir()).filePath(secondary.blockName));
        secondary.connectToPrimaryServer(500, SingleApplicationPrivate::Reconnect);
        QVERIFY(secondary.socket);
        QCOMPARE(secondary.socket->state(), QLocalSocket::UnconnectedState);

        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        // Zero means that no byte arrived, whether or not a connection was made for a moment.
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // The peer check itself, on a socket anybody may reach.
    void peerCredentials()
    {
        QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/peer-XXXXXX"));
        QVERIFY(dir.isValid());
        // Others get only execute permission here: enough to open the socket by its known name,
        // not to list or change the folder.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ExeGroup | QFileDevice::ExeOther);
        QLocalServer server;
        // Has to be set before listen(), which creates the socket file with these permissions.
        server.setSocketOptions(QLocalServer::WorldAccessOption);
        QVERIFY(server.listen(dir.filePath(QStringLiteral("s"))));

        QLocalSocket own;
        own.connectToServer(server.fullServerName());
        QVERIFY(server.waitForNewConnection(2000));
        QLocalSocket *ownPeer = server.nextPendingConnection();
        QVERIFY(platform::localPeerIsSameUser(ownPeer->socketDescriptor()));
        // A descriptor that is not valid must count as a stranger, not as the same user.
        QVERIFY(!platform::localPeerIsSameUser(-1));

        // Without root the case is reported as skipped, though the checks above have already run.
        if (::geteuid() != 0)
            QSKIP("changing to another user needs root");
        // Unlike in otherUserRefused(), only 0 will do: the connection has to succeed for its peer
        // to be checked. The child has already ended when the server picks the connection up.
        QCOMPARE(connectAsOtherUser(server.fullServerName().toLocal8Bit(), "x"), 0);
        QVERIFY(server.waitForNewConnection(2000));
        QLocalSocket *otherPeer = server.nextPendingConnection();
        QVERIFY(otherPeer);
        QVERIFY(!platform::localPeerIsSameUser(otherPeer->socketDescriptor()));
    }

    void badHandshakeDropped_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = SingleApplicationPrivate::handshake(SingleApplication::blockName(), 'R', 1);
        QByteArray badSum = good;
        // Flipping the lowest bit guarantees that the last byte differs from the correct one,
        // whatever its value.
        badSum[badSum.size() - 1] = char(badSum.at(badSum.size() - 1) ^ 1);
        QByteArray badType = good;
        // The name fills bytes 0 to 43, so index 44 is the type byte right after it.
        badType[44] = 'X';
        QTest::newRow("wrong checksum") << badSum + "restore";
        QTest::newRow("unknown type") << badType + "restore";
        QTest::newRow("wrong name") << QByteArray(44, 'a') + "R\x01\0\0\0" + "restore";
        // Nothing is sent at all, so the primary has to give up on this connection by itself.
        QTest::newRow("nothing") << QByteArray();
    }
    void badHandshakeDropped()
    {
        QFETCH(QByteArray, bytes);
        QSignalSpy spy(app(), &SingleApplication::receivedMessage);
        QLocalSocket socket;
        socket.connectToServer(serverPath());
        QVERIFY(socket.waitForConnected(1000));
        socket.write(bytes);
        socket.flush();
        // The test never closes its end, so reaching this state shows that the primary dropped the
        // connection.
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QLocalSocket::UnconnectedState, 3000);
        QCOMPARE(spy.count(), 0);
    }
};

int main(int argc, char *argv[])
{
    // The suite needs this class as its application object, so it has its own main() instead of a
    // QTest macro. The test object is declared later and is therefore destroyed first.
    SingleApplication app(argc, argv, true, SingleApplication::User, 100);
    tst_SingleApplication test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_SingleApplication.moc"
