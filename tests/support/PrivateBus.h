// A private D-Bus daemon that stands in for the system bus in a test: every
// client may own any name and send and receive anything. Tests point
// DBUS_SYSTEM_BUS_ADDRESS (read once per process) at address().
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class PrivateBus
{
public:
    PrivateBus() = default;
    ~PrivateBus() { stop(); }
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // False (with the reason in why) when no daemon could be started.
    bool start(QString *why);
    void stop();
    QString address() const { return m_address; }

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
};
