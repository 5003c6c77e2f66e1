// Memory benchmark of repeated casts: the real client with its local API
// on, driven as a local program would drive it, connects to a whole fake
// receiver, casts the screen until frames arrive, stops the cast and
// disconnects, again and again. The client's resident memory (VmRSS) is read
// after each cycle, once the stop has settled; the figure is the growth from
// the first cycle to the last.
//
// Usage: bench_memory [cycles]   (40 by default)
// Run through "scripts/bench.sh memory": it makes the network namespace,
// the X server and the sound server, and names the client in
// VEXOCAST_CLIENT_EXE. The run refuses to start on a network with more than
// loopback.
#include "bench/BenchLoop.h"
#include "protocol/ReceiverPorts.h"
#include "bench/BenchReceiver.h"
#include "tests/support/FakeWholeReceiver.h"
#include "tests/support/RtpAudioPort.h"
#include "tests/support/TestHelpers.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QProcess>
#include <QSettings>
#include <QTcpSocket>
#include <QTimer>

#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

constexpr quint16 kApiPort = 47111;
constexpr quint16 kFrameType = 257;
// Frames of each cast before it is stopped.
constexpr int kFramesPerCast = 10;
constexpr int kStepTimeoutMs = 20000;
// After a stop, before the memory is read: the senders' threads end and the
// session object goes.
constexpr int kSettleMs = 1500;
constexpr qint64 kGrowthGoalKiB = 10 * 1024;

using bench::runUntil;

// A process's VmRSS and the part of it that is anonymous memory (RssAnon),
// in KiB; -1 when unknown.
struct Resident
{
    qint64 totalKiB = -1;
    qint64 anonKiB = -1;
};

Resident resident(qint64 pid)
{
    Resident r;
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const auto value = [&line](const char *key) { return line.mid(int(std::strlen(key))).trimmed().split(' ').value(0).toLongLong(); };
        if (line.startsWith("VmRSS:"))
            r.totalKiB = value("VmRSS:");
        else if (line.startsWith("RssAnon:"))
            r.anonKiB = value("RssAnon:");
    }
    return r;
}

// The local API's line protocol: one JSON object a line each way.
class ApiClient
{
public:
    bool connectTo(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        return runUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 5000);
    }

    void send(const QByteArray &line)
    {
        m_socket.write(line + '\n');
        m_socket.flush();
    }

    // The next reply holding key; empty when none came in time.
    QJsonObject replyWith(const QString &key)
    {
        QJsonObject found;
        runUntil(
            [&] {
                m_received += m_socket.readAll();
                int end;
                while (found.isEmpty() && (end = m_received.indexOf('\n')) >= 0) {
                    const QJsonObject object = QJsonDocument::fromJson(m_received.left(end)).object();
                    m_received.remove(0, end + 1);
                    if (object.contains(key))
                        found = object;
                }
                return !found.isEmpty();
            },
            kStepTimeoutMs);
        return found;
    }

private:
    QTcpSocket m_socket;
    QByteArray m_received;
};

int videoFrames(FakeWholeReceiver &receiver)
{
    int n = 0;
    for (const FakeCastReceiver::Frame &f : receiver.cast()->frames())
        n += f.type == kFrameType ? 1 : 0;
    return n;
}

// One connect, cast, stop and disconnect; false (the step on standard error)
// when a step did not answer.
bool cycle(ApiClient &api, FakeWholeReceiver &receiver)
{
    const auto fail = [](const char *step) {
        std::fprintf(stderr, "bench_memory: no answer to %s\n", step);
        return false;
    };
    api.send("{\"connectDevice\":\"N\",\"IP\":\"127.0.0.1\"}");
    if (api.replyWith(QStringLiteral("replyConnectDevice")).value(QStringLiteral("result")).toInt(-1) != 1)
        return fail("connectDevice");
    const int framesBefore = videoFrames(receiver);
    api.send("{\"startShareScreen\":\"N\",\"IP\":\"127.0.0.1\"}");
    if (api.replyWith(QStringLiteral("replyStartShareScreen")).value(QStringLiteral("result")).toInt(-1) != 1)
        return fail("startShareScreen");
    if (!runUntil([&] { return videoFrames(receiver) >= framesBefore + kFramesPerCast; }, kStepTimeoutMs))
        return fail("startShareScreen with frames");
    const int teardowns = receiver.cast()->methods().count("TEARDOWN");
    api.send("{\"stopShareScreen\":\"N\"}");
    if (api.replyWith(QStringLiteral("replyStopShareScreen")).isEmpty())
        return fail("stopShareScreen");
    if (!runUntil([&] { return receiver.cast()->methods().count("TEARDOWN") > teardowns; }, kStepTimeoutMs))
        return fail("stopShareScreen with a TEARDOWN");
    api.send("{\"disconnectDevice\":\"N\"}");
    if (api.replyWith(QStringLiteral("replyDisconnectDevice")).isEmpty())
        return fail("disconnectDevice");
    runUntil([] { return false; }, kSettleMs);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    const int cycles = argc > 1 ? std::max(2, std::atoi(argv[1])) : 40;
    signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    if (!bench::clientRunReady("bench_memory", "memory"))
        return 2;
    {
        QSettings settings(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/vexocastClient/settings.ini"),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("api_port"), kApiPort);
    }

    FakeWholeReceiver receiver;
    if (!bench::startOpenReceiver(receiver))
        return 1;
    bench::letCastWithoutAsking(receiver);
    RtpAudioPort audio;
    receiver.cast()->setAudioSetupReply(audio.port(), 0, ReceiverPorts::kCursor);

    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    client.setProcessEnvironment(env);
    client.setStandardOutputFile(QProcess::nullDevice());
    client.setStandardErrorFile(QProcess::nullDevice());
    client.start(testhelpers::clientExecutable(), QStringList());
    const auto stopClient = [&client] {
        client.terminate();
        if (!runUntil([&] { return client.state() == QProcess::NotRunning; }, 5000)) {
            client.kill();
            client.waitForFinished(5000);
        }
    };
    ApiClient api;
    if (!runUntil([] { return testhelpers::clientLog().contains("the local API listens on 127.0.0.1"); }, 20000)
        || !api.connectTo(kApiPort)) {
        std::fprintf(stderr, "bench_memory: the client's local API did not open\n");
        stopClient();
        return 1;
    }
    const qint64 pid = client.processId();
    std::printf("Resident memory of the client (pid %lld) over %d connect / cast / stop / disconnect cycles "
                "through the local API (%d frames a cast)\n",
                pid, cycles, kFramesPerCast);
    std::printf("  before the first cast: VmRSS %lld KiB\n", resident(pid).totalKiB);
    Resident first;
    Resident last;
    for (int i = 1; i <= cycles; ++i) {
        if (!cycle(api, receiver)) {
            std::fprintf(stderr, "bench_memory: cycle %d failed; the client's log ends:\n%s\n", i,
                         testhelpers::clientLog().right(3000).constData());
            stopClient();
            return 1;
        }
        last = resident(pid);
        if (i == 1)
            first = last;
        if (i == 1 || i % 10 == 0 || i == cycles)
            std::printf("  after cycle %2d: VmRSS %lld KiB (anonymous %lld KiB)\n", i, last.totalKiB, last.anonKiB);
        std::fflush(stdout);
    }
    stopClient();
    const qint64 growth = last.totalKiB - first.totalKiB;
    std::printf("\nsummary\n  VmRSS after cycle %d minus after cycle 1: %+.1f MiB (at most %.0f MiB: %s)\n", cycles,
                growth / 1024.0, kGrowthGoalKiB / 1024.0, growth <= kGrowthGoalKiB ? "met" : "NOT met");
    return 0;
}
