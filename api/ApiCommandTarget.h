// What the API's dispatcher hands commands to: an object on the GUI thread
// that runs one command at a time and emits every reply line through
// sendMsg(). The controller is the one in the program; tests use their own.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

class ApiCommandTarget : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Queues the command to the target's thread; commands posted from one
    // thread run in the order they were posted. Any thread.
    void postCommand(const QString &name, const QVariantMap &parameters)
    {
        QMetaObject::invokeMethod(
            this, [this, name, parameters] { runCommand(name, parameters); }, Qt::QueuedConnection);
    }

    // Runs one command now; the target's thread only.
    virtual void runCommand(const QString &name, const QVariantMap &parameters) = 0;

signals:
    // One finished reply line ("\n" at its end), for every client.
    void sendMsg(QByteArray line);
};
