// The desktop's screen-saver service on a private session bus: a
// dbus-daemon of the test's own, and a stand-in for
// org.freedesktop.ScreenSaver that records Inhibit and UnInhibit and hands
// out cookies. The stand-in answers on a thread of its own, as a separate
// process would, so code under test may call it blocking from any thread.
#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QThread>

class ScreenSaverService;

class FakeScreenSaver : public QObject
{
    Q_OBJECT
public:
    explicit FakeScreenSaver(QObject *parent = nullptr);
    ~FakeScreenSaver() override;

    // Starts the bus and points DBUS_SESSION_BUS_ADDRESS at it: call before
    // anything in the process uses the session bus. False when dbus-daemon
    // is missing or did not start.
    bool start();
    // Takes or gives up the service's name on the bus.
    bool registerService();
    void unregisterService();

    // "Inhibit <application>|<reason> -> <cookie>" and "UnInhibit <cookie>",
    // in the order they came.
    QStringList calls() const;
    // Inhibitions not lifted yet.
    int activeInhibitions() const;

private:
    QProcess m_daemon;
    QThread m_thread;
    QDBusConnection m_connection;
    ScreenSaverService *m_service = nullptr;
};
