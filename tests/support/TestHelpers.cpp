/*
 * Runs a client program for tests and watches it from outside: its windows through xwininfo and
 * Xlib, its log as a plain file. A test first calls prepareClientTest, which checks the
 * environment, may take a network namespace and writes the settings; startClient then launches the
 * program and stopClient ends it. Settings and log share one folder below XDG_DATA_HOME, so that
 * variable must stay the same throughout. Window lookups start from classWindows, whose list both
 * the position and the restore helper search. Separate helpers cover HTTP, UDP queues and memory.
 */
#include "tests/support/TestHelpers.h"

#include "tests/support/NetnsPeer.h"
#include "tests/support/XTestPointer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUdpSocket>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <X11/Xlib.h>

namespace testhelpers {

QString galleryFolder(int argc, char **argv, const QTemporaryDir &fallback)
{
    if (argc > 1) {
        const QString dir = QString::fromLocal8Bit(argv[1]);
        if (QDir().mkpath(dir))
            return dir;
        std::fprintf(stderr, "%s: cannot make %s\n", argv[0], argv[1]);
        return QString();
    }
    return fallback.isValid() ? fallback.path() : QString();
}

// Stops at the first catalogue that fails to load: when zh is missing, render has already run for
// en.
bool forEachCatalogue(const std::function<void(const QString &lang)> &render)
{
    for (const char *lang : {"en", "zh"}) {
        QTranslator translator;
        const QString path = QStringLiteral(":/lang/%1.qm").arg(QLatin1String(lang));
        if (!translator.load(path)) {
            std::fprintf(stderr, "cannot load %s\n", qPrintable(path));
            return false;
        }
        QCoreApplication::installTranslator(&translator);
        render(QLatin1String(lang));
        QCoreApplication::removeTranslator(&translator);
    }
    return true;
}

QString clientExecutable()
{
    return QString::fromUtf8(qgetenv("VEXOCAST_CLIENT_EXE"));
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// The mask drops the file type and the set-id and sticky bits: st_mode 0100600 gives 0600. stat
// follows symbolic links, so a link reports its target's mode.
int fileMode(const QString &path)
{
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    return int(st.st_mode & 0777);
}

quint16 refusedPort()
{
    QTcpServer probe;
    // No port is given, so the system picks a free one; probe stops listening when it is destroyed
    // on return, after the number has been read.
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    return probe.serverPort();
}

bool inIsolatedNetwork()
{
    return !qEnvironmentVariableIsEmpty("VEXOCAST_TEST_NETNS");
}

namespace {

QString xwininfo(const QStringList &arguments)
{
    QProcess info;
    info.start(QStringLiteral("xwininfo"), arguments);
    // False also when xwininfo could not be started, so a missing program reads as empty output
    // and callers then find no window.
    if (!info.waitForFinished(5000))
        return QString();
    return QString::fromUtf8(info.readAllStandardOutput());
}

struct ClassWindow
{
    QString id; // as xwininfo writes it ("0x...")
    qint64 area = 0;
    QPoint position;
};

// The top-level windows whose WM_CLASS is wmClass twice, mapped or not,
// from the whole window tree (a window manager's frames hold them).
QList<ClassWindow> classWindows(const QString &wmClass)
{
    const QString tree = xwininfo({QStringLiteral("-root"), QStringLiteral("-tree")});
    const QString quoted = QRegularExpression::escape(QLatin1Char('"') + wmClass + QLatin1Char('"'));
    const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-fA-F]+) .*: \\(") + quoted + QLatin1Char(' ') + quoted
                                  + QStringLiteral("\\)\\s+(\\d+)x(\\d+)[+-]\\d+[+-]\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)"),
                                  QRegularExpression::MultilineOption);
    QList<ClassWindow> windows;
    for (auto it = line.globalMatch(tree); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        windows.append({m.captured(1), m.captured(2).toLongLong() * m.captured(3).toLongLong(),
                        QPoint(m.captured(4).toInt(), m.captured(5).toInt())});
    }
    return windows;
}

bool isViewable(const QString &id)
{
    // IsViewable means that the window and all its ancestors are mapped, so a mapped window inside
    // an unmapped frame does not count.
    return xwininfo({QStringLiteral("-id"), id}).contains(QStringLiteral("Map State: IsViewable"));
}

} // namespace

QPoint clientWindowPosition(const QString &wmClass)
{
    // The client keeps its cards as X windows of their own, with the same
    // WM_CLASS, and a card once shown stays in the list, unmapped, above the
    // main window. So: the largest of the class's windows that is mapped.
    QPoint best(-1, -1);
    qint64 bestArea = -1;
    for (const ClassWindow &w : classWindows(wmClass)) {
        // The area is compared first because isViewable starts a process for each window asked
        // about.
        if (w.area <= bestArea || !isViewable(w.id))
            continue;
        bestArea = w.area;
        best = w.position;
    }
    return best;
}

bool restoreClientWindow(const QString &wmClass)
{
    // The largest of the class's windows, mapped or not: the main window.
    ClassWindow main;
    for (const ClassWindow &w : classWindows(wmClass)) {
        if (w.area > main.area)
            main = w;
    }
    bool ok = false;
    // Base 16 accepts the 0x prefix. With no window found the id is empty, the conversion fails
    // and no display is opened.
    const Window window = main.id.toULong(&ok, 16);
    if (!ok)
        return false;
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // from a pager or task bar
    event.xclient.data.l[1] = CurrentTime;
    // A request that meets the window's own minimising half-way is lost;
    // as a user would, ask again.
    bool shown = false;
    // shown starts false, so a window that is already mapped still gets one request, which can
    // raise it from behind others. Ten waits of 500 ms bound the whole to about 5 s, plus the time
    // xwininfo takes.
    for (int attempt = 0; attempt < 10 && !shown; ++attempt) {
        // Sent to the root window with the substructure masks, which is how the request reaches
        // the window manager rather than the client.
        XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                   &event);
        XFlush(display);
        shown = QTest::qWaitFor([&] { return clientWindowPosition(wmClass).x() >= 0; }, 500);
    }
    XCloseDisplay(display);
    return shown;
}

bool clickInClientWindow(QPoint point)
{
    const QPoint origin = clientWindowPosition();
    XTestPointer pointer;
    if (origin.x() < 0 || !pointer.isReady())
        return false;
    const QPoint at = origin + point;
    // With the window at (100, 50) and point (20, 30) the target is (120, 80), approached from
    // (80, 120).
    pointer.moveTo(at + QPoint(-40, 40));
    QTest::qWait(50);
    pointer.moveTo(at);
    QTest::qWait(50);
    pointer.click(at);
    return true;
}

bool startClient(QProcess &client, const QStringList &arguments, const QString &systemBus)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the variable unset the client could fall back to the default system bus, so an empty
    // systemBus still sets an address.
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
               systemBus.isEmpty() ? QStringLiteral("unix:path=/nonexistent/bus") : systemBus);
    client.setProcessEnvironment(env);
    client.setProcessChannelMode(QProcess::ForwardedChannels);
    client.start(clientExecutable(), arguments);
    return client.waitForStarted();
}

void stopClient(QProcess &client)
{
    if (client.state() == QProcess::NotRunning)
        return;
    client.terminate();
    if (!client.waitForFinished(5000)) {
        client.kill();
        client.waitForFinished(3000);
    }
}

qint64 residentKiB()
{
    const QList<QByteArray> lines = readFile(QStringLiteral("/proc/self/status")).split('\n');
    for (const QByteArray &line : lines) {
        // "VmRSS:" is six characters; from "VmRSS:   12345 kB" the rest trims to "12345 kB" and
        // its first word gives 12345.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

void *leaveFreedHeap(int mebibytes)
{
    constexpr size_t kBlockBytes = 4096;
    void *kept = nullptr;
    std::thread worker([&] {
        // Widened to size_t before multiplying, as 2048 MiB would overflow an int; 64 MiB makes
        // 16384 blocks.
        std::vector<void *> blocks(size_t(mebibytes) * 1024 * 1024 / kBlockBytes);
        for (void *&block : blocks) {
            block = std::malloc(kBlockBytes);
            // Writing to the block makes its pages resident; malloc alone may only reserve
            // addresses.
            std::memset(block, 1, kBlockBytes);
        }
        // Allocated while the blocks are all still held, so it cannot reuse the space of a freed
        // one.
        kept = std::malloc(64);
        for (void *block : blocks)
            std::free(block);
    });
    worker.join();
    return kept;
}

HttpAnswer httpRequestFrom(const QString &fromAddress, quint16 port, const QByteArray &path,
                           const QByteArray &method)
{
    HttpAnswer answer;
    QTcpSocket socket;
    if (!socket.bind(QHostAddress(fromAddress)))
        return answer;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return answer;
    socket.write(method + ' ' + path + " HTTP/1.1\r\nHost: pc\r\nConnection: close\r\n\r\n");
    QByteArray bytes;
    // The loop ends when the server closes, on an error or after 5 s without data; the read below
    // it collects what arrived with the close.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(5000))
        bytes += socket.readAll();
    bytes += socket.readAll();
    // "HTTP/1.1 200 OK" splits into three parts, the second being the status. With no bytes at all
    // the split yields a single empty part, so status stays 0.
    const QList<QByteArray> statusLine = bytes.left(bytes.indexOf("\r\n")).split(' ');
    if (statusLine.size() >= 2)
        answer.status = statusLine.at(1).toInt();
    const int headEnd = bytes.indexOf("\r\n\r\n");
    if (headEnd >= 0)
        answer.body = bytes.mid(headEnd + 4);
    return answer;
}

} // namespace testhelpers

bool testhelpers::prepareClientSettings()
{
    const QString folder = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/vexocastClient");
    // Without XDG_DATA_HOME the folder would be /vexocastClient at the file system's root, so the
    // variable is tested before mkpath runs.
    if (qEnvironmentVariableIsEmpty("XDG_DATA_HOME") || !QDir().mkpath(folder))
        return false;
    QSettings settings(folder + QStringLiteral("/settings.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("network_check"), 0);
    settings.sync();
    QSettings names(folder + QStringLiteral("/vexocast.ini"), QSettings::IniFormat);
    names.setValue(QStringLiteral("client_name"), QStringLiteral("test-pc"));
    names.sync();
    return settings.status() == QSettings::NoError && names.status() == QSettings::NoError;
}

QString testhelpers::takeOwnNetwork()
{
    if (!inIsolatedNetwork())
        return QStringLiteral("needs the isolated network of the test runner");
    // The runner already gave the test a namespace of its own.
    if (!qEnvironmentVariableIsEmpty("VEXOCAST_TEST_OWN_NETNS"))
        return QString();
    QString why;
    if (!NetnsPeer::isolateProcess(&why))
        return why;
    return QString();
}

// skip must not be null. It is set to match each return: a missing isolated network or namespace
// skips, while a missing executable, display or settings file fails. Settings come last, so an
// earlier return leaves none written.
QString testhelpers::prepareClientTest(bool ownNetwork, bool *skip)
{
    *skip = true;
    if (!inIsolatedNetwork())
        return QStringLiteral("needs the isolated network of the test runner");
    *skip = false;
    if (clientExecutable().isEmpty())
        return QStringLiteral("VEXOCAST_CLIENT_EXE not set");
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("needs the X server of the test runner");
    if (ownNetwork) {
        const QString why = takeOwnNetwork();
        if (!why.isEmpty()) {
            *skip = true;
            return why;
        }
    }
    if (!prepareClientSettings())
        return QStringLiteral("cannot write the client's settings");
    return QString();
}

QByteArray testhelpers::clientLog()
{
    return readFile(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/vexocastClient/vexocast.txt"));
}

// Counts the occurrences in the whole log so far, not just new ones: to wait for a second one,
// pass count 2. The file is read anew each round, and qWait runs the event loop in between, so
// servers in this thread keep answering. A timeout of 0 returns false without looking.
bool testhelpers::waitForClientLog(const QByteArray &needle, int count, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        if (clientLog().count(needle) >= count)
            return true;
        QTest::qWait(50);
    }
    qWarning() << "not in the client's log" << needle << "x" << count << "found" << clientLog().count(needle);
    return false;
}

qint64 testhelpers::udpReceiveQueueBytes(quint16 localPort)
{
    // "sl local_address rem_address st tx_queue:rx_queue ...", addresses
    // and queues in hexadecimal.
    const QString portHex = QStringLiteral(":%1").arg(localPort, 4, 16, QLatin1Char('0')).toUpper();
    for (const char *table : {"/proc/net/udp", "/proc/net/udp6"}) {
        const QList<QByteArray> lines = readFile(QString::fromLatin1(table)).split('\n');
        for (const QByteArray &line : lines) {
            // The padding before the slot number collapses, so field 1 is the local address and
            // field 4 the queues: port 5000 is ":1388", and "00000000:00000300" means 768 unread
            // bytes.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() < 5 || !fields.at(1).toUpper().endsWith(portHex.toLatin1()))
                continue;
            bool ok = false;
            const qint64 rx = fields.at(4).split(':').value(1).toLongLong(&ok, 16);
            if (ok)
                return rx;
        }
    }
    return -1;
}

qint64 testhelpers::queueAfterStrangerDatagram(quint16 port)
{
    QUdpSocket stranger;
    QUdpSocket witness;
    if (!stranger.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0)
        || !witness.bind(QHostAddress(QHostAddress::LocalHost), 0))
        return -1;
    const QByteArray datagram("not from the receiver");
    if (stranger.writeDatagram(datagram, QHostAddress::LocalHost, port) != datagram.size()
        || stranger.writeDatagram(datagram, QHostAddress::LocalHost, witness.localPort()) != datagram.size())
        return -1;
    if (!QTest::qWaitFor([&witness] { return witness.hasPendingDatagrams(); }, 10000))
        return -1;
    // A port without a socket gives -1 here, the same value as a failed setup above.
    return udpReceiveQueueBytes(port);
}
