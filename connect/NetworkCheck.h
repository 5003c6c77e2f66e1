// The periodic network check behind the network line of the receiver pages:
// the active network's name and this PC's IPv4 address, asked for on one
// long-lived worker thread (the network manager may take its time) every
// interval, the first at start(). A check that outlasts the interval delays
// the next one; checks never overlap.
//
// Threads: construct, start(), stop() and destroy on the owner's thread;
// the probe runs on the worker; checked() reaches the owner queued.
#pragma once

#include "app/HardInfoManager.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QThread;

class NetworkCheck : public QObject
{
    Q_OBJECT
public:
    struct Facts
    {
        QString networkName; // "Ethernet", a wireless network's name, or "NULL" when offline
        QString localIp;     // empty when the PC has no usable address
    };
    // Runs on the worker thread; the default is systemProbe().
    using Probe = std::function<Facts()>;
    // HardInfoManager's network name and local address, from one look at
    // the adapters (and the network manager where one answers).
    static Facts systemFacts();

    // What a probe needs of the system, apart for tests.
    struct System
    {
        std::function<HardInfoManager::AdapterList()> listAdapters;
        // The network name and bearer where a network manager answers.
        std::function<std::optional<platform::NetworkState>()> networkManager;
        // The name of the wireless network an adapter is on.
        std::function<QString(const QString &)> wirelessName;
        // Whether the adapters may have changed since the last ask.
        std::function<bool()> changed;
    };
    // systemFacts() for a check that runs again and again: the adapters are
    // listed again only after a change notice, and at least every relistMs
    // (a wireless network's name can change without one); the network
    // manager, where one answers, is asked every time. Not thread-safe: one
    // probe per worker.
    static Probe systemProbe(System system, int relistMs = kRelistMs);
    static Probe systemProbe();
    static constexpr int kRelistMs = 30000;

    // What the line under the list says for a check's facts.
    enum class Line { Ethernet, NetworkName, NetworkError, Nothing };
    // With the check switched off ("network_check" 0) a missing network or
    // address is no error to show: the line stays empty.
    static Line lineFor(const Facts &facts, bool checkEnabled);

    explicit NetworkCheck(Probe probe = {}, QObject *parent = nullptr);
    ~NetworkCheck() override;

    // Checks at once, then every intervalMs, until stop(). Starting again
    // changes the interval.
    void start(int intervalMs);
    // Ends the checks; one running finishes first (its result is dropped).
    void stop();

signals:
    void checked(const QString &networkName, const QString &localIp);

private:
    Probe m_probe;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr; // lives on m_thread
};
