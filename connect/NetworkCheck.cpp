#include "connect/NetworkCheck.h"

#include "app/WorkerThread.h"
#include "platform/NetworkChanges.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <QTimer>

namespace {
// The system's own answers; no change notices (every ask lists).
NetworkCheck::System realSystem()
{
    NetworkCheck::System system;
    system.listAdapters = [] { return platform::listNetworkAdapters().value_or(HardInfoManager::AdapterList()); };
    system.networkManager = [] { return platform::queryNetworkManager(HardInfoManager::kNetworkManagerTimeoutMs); };
    system.wirelessName = &platform::wirelessNetworkName;
    system.changed = [] { return true; };
    return system;
}
} // namespace

NetworkCheck::Facts NetworkCheck::systemFacts()
{
    return systemProbe(realSystem())();
}

NetworkCheck::Probe NetworkCheck::systemProbe(System system, int relistMs)
{
    struct Kept
    {
        HardInfoManager::AdapterList adapters;
        std::optional<platform::NetworkState> fromAdapters; // made when no network manager answers
        QElapsedTimer listed;                               // invalid: never listed
    };
    auto kept = std::make_shared<Kept>();
    return [system = std::move(system), relistMs, kept] {
        // Asked every time, so that the notices read stay current.
        const bool changed = system.changed();
        if (changed || !kept->listed.isValid() || kept->listed.elapsed() >= relistMs) {
            kept->adapters = system.listAdapters();
            kept->fromAdapters.reset();
            kept->listed.start();
        }
        std::optional<platform::NetworkState> state = system.networkManager();
        if (!state) {
            if (!kept->fromAdapters)
                kept->fromAdapters = HardInfoManager::networkStateFromAdapters(kept->adapters, system.wirelessName);
            state = kept->fromAdapters;
        }
        return Facts{HardInfoManager::selectNetworkName(*state), HardInfoManager::selectLocalIP(kept->adapters)};
    };
}

NetworkCheck::Probe NetworkCheck::systemProbe()
{
    // The notices are read on the worker thread: the socket is made there,
    // at the first check.
    auto changes = std::make_shared<std::unique_ptr<platform::NetworkChanges>>();
    System system = realSystem();
    system.changed = [changes] {
        if (!*changes)
            *changes = platform::NetworkChanges::create();
        return (*changes)->changedSinceLastAsk();
    };
    return systemProbe(std::move(system));
}

NetworkCheck::Line NetworkCheck::lineFor(const Facts &facts, bool checkEnabled)
{
    const bool missing = facts.localIp.isEmpty() || facts.networkName == QLatin1String("NULL");
    if (missing)
        return checkEnabled ? Line::NetworkError : Line::Nothing;
    if (facts.networkName == QLatin1String("Ethernet"))
        return Line::Ethernet;
    return Line::NetworkName;
}

NetworkCheck::NetworkCheck(Probe probe, QObject *parent)
    : QObject(parent)
    , m_probe(probe ? std::move(probe) : systemProbe())
{
}

NetworkCheck::~NetworkCheck()
{
    stop();
}

void NetworkCheck::start(int intervalMs)
{
    if (!m_thread) {
        m_thread = new QThread;
        m_worker = new QObject;
        m_worker->moveToThread(m_thread);
        connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        // Its event loop runs the checks; nothing to wait for here.
        workerthread::start(m_thread, QStringLiteral("NetworkCheck"), {}, {}, QThread::LowPriority);
    }
    QPointer<NetworkCheck> self(this);
    const Probe probe = m_probe;
    QObject *worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, intervalMs, probe, self] {
        // The timer is the worker's child, on its thread; a second start
        // only changes its interval.
        auto *timer = worker->findChild<QTimer *>();
        const auto check = [probe, self] {
            const Facts facts = probe();
            QMetaObject::invokeMethod(self.data(), [self, facts] {
                if (self)
                    emit self->checked(facts.networkName, facts.localIp);
            }, Qt::QueuedConnection);
        };
        if (!timer) {
            timer = new QTimer(worker);
            QObject::connect(timer, &QTimer::timeout, worker, check);
        }
        timer->start(intervalMs);
        check();
    }, Qt::QueuedConnection);
}

void NetworkCheck::stop()
{
    if (!m_thread)
        return;
    m_thread->quit();
    m_thread->wait();
    delete m_thread; // its finished() has queued the worker's deletion
    m_thread = nullptr;
    m_worker = nullptr;
}
