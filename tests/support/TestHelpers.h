// Small helpers shared by the tests.
#pragma once

#include "tests/support/ProgramSkip.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QProcess;
class QTemporaryDir;

namespace testhelpers {

// The folder a picture gallery writes to: the first program argument (made
// when missing), else the temporary folder given. Empty (and the reason on
// standard error) when neither can be used.
QString galleryFolder(int argc, char **argv, const QTemporaryDir &fallback);

// Runs render once with each shipped catalogue installed (":/lang/en.qm",
// then ":/lang/zh.qm"), passing its language code. False (the reason on
// standard error) when a catalogue cannot be loaded.
bool forEachCatalogue(const std::function<void(const QString &lang)> &render);

// The build's own executable of the client.
QString clientExecutable();

// Settings for the client started from this test, in the test's private
// data folder: it keeps its connections although the test network has no
// real adapter with an address ("network_check" 0 in settings.ini), and it
// has a name already ("client_name" in vexocast.ini), so it does not ask
// for one at start.
bool prepareClientSettings();

// What a test of the real program needs before it starts the client: the
// isolated network of the test runner (else skip), the client's executable
// and an X server (else fail); with ownNetwork a network namespace of the
// test's own as well, which the client started later shares, so the
// receiver's fixed ports are free whatever else runs (else skip); then the
// client's settings (prepareClientSettings). Call first, before any socket
// is made. Empty when all is ready, else why, and *skip tells whether the
// test is to be skipped rather than failed.
// Inside the isolated network of the test runner, a network namespace of
// this process's own (threads and clients started later share it), so fixed
// ports are free whatever else runs. Empty when taken, else why not: the
// test is then to be skipped.
QString takeOwnNetwork();
#define TAKE_OWN_NETWORK_OR_SKIP()                                  \
    do {                                                            \
        const QString notOwn_ = testhelpers::takeOwnNetwork();      \
        if (!notOwn_.isEmpty())                                     \
            QSKIP(qPrintable(notOwn_));                             \
    } while (false)

QString prepareClientTest(bool ownNetwork, bool *skip);
// The same in initTestCase(): skips the whole program or fails it when not
// ready.
#define PREPARE_CLIENT_TEST(ownNetwork)                                                  \
    do {                                                                                 \
        bool skip_ = false;                                                              \
        const QString notReady_ = testhelpers::prepareClientTest((ownNetwork), &skip_); \
        if (skip_)                                                                       \
            testhelpers::skipProgram(notReady_);                                         \
        QVERIFY2(notReady_.isEmpty(), qPrintable(notReady_));                            \
    } while (false)

// The log file of the client started from this test (in the test's
// private data folder), and a wait until a text stands in it count times.
QByteArray clientLog();
bool waitForClientLog(const QByteArray &needle, int count = 1, int timeoutMs = 15000);

// Reads a whole file; empty when it cannot be read.
QByteArray readFile(const QString &path);

// A file's permission bits (st_mode & 0777); -1 when it does not exist.
int fileMode(const QString &path);

// A port on 127.0.0.1 where nothing listens, so connects to it are refused
// at once (it was free a moment ago; the system hands out ports in turn, so
// it stays free for the length of a test).
quint16 refusedPort();

// Whether this process runs in a network namespace whose only link is
// loopback (or one the test runner vouched for).
bool inIsolatedNetwork();

// The top-left corner, on the X server of DISPLAY, of the client's main
// window: the largest mapped top-level window whose WM_CLASS is wmClass
// twice (whatever its title; found through xwininfo), so the cards the
// client shows and hides beside it are never taken for it. (-1, -1) when
// none shows.
QPoint clientWindowPosition(const QString &wmClass = QStringLiteral("vexocastClient"));

// Brings the client's main window back from the task bar (or from behind
// others) as a task bar does: _NET_ACTIVE_WINDOW to the window manager.
// True once the window shows.
bool restoreClientWindow(const QString &wmClass = QStringLiteral("vexocastClient"));

// A press and release of the left button at a point of the client's main
// window (relative to its top-left corner), the pointer coming from a
// little aside as a hand's would. False when the window or XTest is missing.
bool clickInClientWindow(QPoint point);

// Starts the build's client with the arguments, its output forwarded to the
// test's. Its system bus is systemBus, or none when empty (the sleep notice
// is then simply not heard). False when it did not start.
bool startClient(QProcess &client, const QStringList &arguments, const QString &systemBus = QString());
// Ends a running client: asked first, killed when it has not ended in 5 s.
void stopClient(QProcess &client);

// This process's resident memory in KiB (VmRSS of /proc/self/status); -1
// when unknown.
qint64 residentKiB();

// What a cast leaves behind: a thread allocates mebibytes in 4 KiB blocks
// (in its own arena, as the encoder's threads do) and frees all but a last
// small block, which keeps the allocator from shrinking that heap by itself.
// Returns that block; free it afterwards.
void *leaveFreedHeap(int mebibytes);

// One HTTP/1.1 request ("Connection: close") sent from a chosen loopback
// source address to 127.0.0.1:port, read until the server closes. Blocks
// (the server must answer from another thread); status 0 when no answer.
struct HttpAnswer
{
    int status = 0;
    QByteArray body;
};
HttpAnswer httpRequestFrom(const QString &fromAddress, quint16 port, const QByteArray &path,
                           const QByteArray &method = "GET");

// The bytes waiting unread in the receive queue of this process's UDP
// socket on a local port (any local address, IPv4 or IPv6, from
// /proc/net/udp and udp6); -1 when no such socket is found.
qint64 udpReceiveQueueBytes(quint16 localPort);

// Sends a datagram from a stranger (127.0.0.2) to 127.0.0.1:port, then the
// same to a socket of its own; once that one has it, the first was handled
// too. The receive queue of the socket on port afterwards (as above): a
// socket connected to its peer has dropped the stranger's datagram.
qint64 queueAfterStrangerDatagram(quint16 port);

} // namespace testhelpers
