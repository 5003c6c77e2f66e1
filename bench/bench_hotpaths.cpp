// Small paths that run every frame or every ask, timed against the code they
// replaced, side by side in one run (rounds alternate between the two, and
// the median round is printed): the window capture's opaque fourth byte, the
// settings file path every per-frame settings ask starts with, a cached
// settings ask, the facts of the periodic network check, and the log's
// redaction of a line without a secret. Figures are
// indicative: the machine's load moves them.
//
// Usage: bench_hotpaths [rounds]; the network check reads this PC's
// adapters, so run it in a network namespace of its own:
//   tests/support/run-test.sh --net -- build/bench/bench_hotpaths
#include "app/HardInfoManager.h"
#include "app/QsLog.h"
#include "app/SettingsFiles.h"
#include "connect/NetworkCheck.h"
#include "platform/linux/XcbPictureReader.h"
#include "protocol/HttpRequest.h"

#include <QCoreApplication>
#include <QDir>
#include <QMutex>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Nanoseconds per call of one round of calls calls.
double timeRound(const std::function<void()> &fn, int calls)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        fn();
    return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / calls;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void compare(const char *what, const char *unit, double perUnit, const std::function<void()> &before,
             const std::function<void()> &after, int calls, int rounds)
{
    std::vector<double> b, a;
    before();
    after();
    for (int r = 0; r < rounds; ++r) {
        b.push_back(timeRound(before, calls));
        a.push_back(timeRound(after, calls));
    }
    const double mb = median(b) / perUnit, ma = median(a) / perUnit;
    std::printf("  %-44s before %10.1f %s  after %10.1f %s  (%.2fx)\n", what, mb, unit, ma, unit, mb / ma);
}

// --- before: the pass after each read that made the fourth byte 0xff.
void opaquePassBefore(unsigned char *pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        pixels[i * 4 + 3] = 0xff;
}

// --- before: the settings paths, compared with the names under a mutex at every ask.
struct PathsBefore
{
    QString organization, application;
    bool testMode = false;
    QString data, settingsIni;
};

QString settingsIniPathBefore()
{
    static QMutex mutex;
    static PathsBefore cached;
    static bool made = false;
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    const bool testMode = QStandardPaths::isTestModeEnabled();
    QMutexLocker locker(&mutex);
    if (!made || cached.organization != organization || cached.application != application
        || cached.testMode != testMode) {
        PathsBefore p;
        p.organization = organization;
        p.application = application;
        p.testMode = testMode;
        p.data = QStandardPaths::writableLocation(QStandardPaths::DataLocation);
        p.settingsIni = p.data + QStringLiteral("/settings.ini");
        cached = p;
        made = true;
    }
    return cached.settingsIni;
}

// --- before: the redaction's look for the key words, a case-blind regular
// expression run on every line.
QString redactSecretsBefore(const QString &line)
{
    static const QRegularExpression worth(QStringLiteral("pin|pass|pwd|token|secret"),
                                          QRegularExpression::CaseInsensitiveOption);
    if (!line.contains(worth))
        return line;
    return QsLogging::redactSecrets(line);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vexocastClient"));
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    // The cached ask reads a settings file of this run's own.
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());

    std::printf("window capture of 1920 x 1080, the opaque fourth byte (per frame):\n");
    const size_t count = 1920u * 1080u;
    std::vector<unsigned char> reply(count * 4, 0x40), pixels(count * 4);
    compare("server wrote the buffer: pass in place", "us", 1000.0,
            [&] { opaquePassBefore(pixels.data(), count); },
            [&] { platform::XcbPictureReader::copyOpaque(pixels.data(), pixels.data(), count); }, 20, rounds);
    compare("reply through the connection: copy + pass", "us", 1000.0,
            [&] {
                std::memcpy(pixels.data(), reply.data(), count * 4);
                opaquePassBefore(pixels.data(), count);
            },
            [&] { platform::XcbPictureReader::copyOpaque(reply.data(), pixels.data(), count); }, 20, rounds);

    std::printf("settings asks (per ask):\n");
    volatile int sink = 0;
    compare("settings.ini path", "ns", 1.0, [&] { sink = sink + settingsIniPathBefore().size(); },
            [&] { sink = sink + settingsfiles::settingsIniPath().size(); }, 200000, rounds);
    settingsfiles::ensureDataFolder();
    QSettings(settingsfiles::settingsIniPath(), QSettings::IniFormat).setValue(QLatin1String(settingsfiles::kVolumeKey), 42);
    std::vector<double> asks;
    for (int r = 0; r < rounds; ++r)
        asks.push_back(timeRound([&] { sink = sink + getVolumeSetting(); }, 100000));
    std::printf("  %-44s %10.1f ns (%d file reads)\n", "cached volume ask, path included", median(asks),
                settingsfiles::cachedValueReads());


    std::printf("the keep-alive's exchange, twice a second while connected (per exchange):\n");
    QSettings(settingsfiles::vexocastIniPath(), QSettings::IniFormat)
        .setValue(QLatin1String(settingsfiles::kClientNameKey), QStringLiteral("Room 12"));
    compare("client name: a QSettings / the cached ask", "ns", 1.0,
            [&] {
                const QSettings settings(settingsfiles::vexocastIniPath(), QSettings::IniFormat);
                sink = sink + settings.value(QLatin1String(settingsfiles::kClientNameKey)).toString().size();
            },
            [&] { sink = sink + getClientName().size(); }, 20000, rounds);
    compare("reply parser, with / without its spool file", "ns", 1.0,
            [&] {
                HttpRequest parser;
                QTemporaryFile spool(QDir::tempPath() + QStringLiteral("/vexocast-http-XXXXXX"));
                sink = sink + parser.getStatus();
            },
            [&] {
                HttpRequest parser;
                sink = sink + parser.getStatus();
            },
            20000, rounds);

    std::printf("network check, every 3 s while the window is open (per check):\n");
    compare("network name and local address", "us", 1000.0,
            [] {
                HardInfoManager facts;
                volatile int size = facts.getNetworkName().size() + facts.getLocalIP().size();
                (void)size;
            },
            [] {
                const NetworkCheck::Facts facts = NetworkCheck::systemFacts();
                volatile int size = facts.networkName.size() + facts.localIp.size();
                (void)size;
            },
            50, rounds);

    std::printf("log redaction, a line without a secret (per line):\n");
    const QString plain = QStringLiteral("TRACE 2026-12-18 12:00:00.000 desktop_heartbeat: keep-alive to "
                                         "192.168.1.20 port 8121 answered in 3 ms ");
    compare("look for the key words ahead of the rules", "ns", 1.0,
            [&] { sink = sink + redactSecretsBefore(plain).size(); },
            [&] { sink = sink + QsLogging::redactSecrets(plain).size(); }, 200000, rounds);
    return 0;
}
