#include "connect/NetworkCheck.h"

#include "app/HardInfoManager.h"
#include "app/WorkerThread.h"

#include <QPointer>
#include <QThread>
#include <QTimer>

NetworkCheck::Facts NetworkCheck::systemFacts()
{
    // The rules of HardInfoManager's getNetworkName() and getLocalIP() over
    // one look at the adapters: each getter would list them again.
    const HardInfoManager::AdapterList adapters =
        platform::listNetworkAdapters().value_or(HardInfoManager::AdapterList());
    std::optional<platform::NetworkState> state =
        platform::queryNetworkManager(HardInfoManager::kNetworkManagerTimeoutMs);
    if (!state)
        state = HardInfoManager::networkStateFromAdapters(adapters, &platform::wirelessNetworkName);
    return {HardInfoManager::selectNetworkName(*state), HardInfoManager::selectLocalIP(adapters)};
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
    , m_probe(probe ? std::move(probe) : Probe(systemFacts))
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
