// The periodic network check behind the network line of the receiver pages:
// the active network's name and this PC's IPv4 address, asked for on one
// long-lived worker thread (the network manager may take its time) every
// interval, the first at start(). A check that outlasts the interval delays
// the next one; checks never overlap.
//
// Threads: construct, start(), stop() and destroy on the owner's thread;
// the probe runs on the worker; checked() reaches the owner queued.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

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
    // Runs on the worker thread; the default is systemFacts().
    using Probe = std::function<Facts()>;
    // HardInfoManager's network name and local address, from one look at
    // the adapters (and the network manager where one answers).
    static Facts systemFacts();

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
