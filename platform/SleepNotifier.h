// Tells when the system is about to go to sleep. On Linux: logind's
// PrepareForSleep(true) on the system bus. Without a bus (or without logind)
// the notifier is unavailable: it logs why and never fires.
//
// GUI thread: create, connect and destroy on one thread; aboutToSleep is
// emitted on that thread.
#pragma once

#include <QObject>

#include <memory>

class SleepNotifier : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~SleepNotifier() override = default;

    virtual bool isAvailable() const = 0;

    // The system's own notifier for this platform.
    static std::unique_ptr<SleepNotifier> create(QObject *parent = nullptr);

signals:
    void aboutToSleep();
};
