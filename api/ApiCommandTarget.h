// What the API's dispatcher hands commands to: an object on the GUI thread
// that runs one command at a time and emits every reply line through
// sendMsg(). The controller is the one in the program; tests use their own.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <memory>

class ApiCommandTarget : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // What the commands of one poster that wait to run cost: added when one
    // is posted, taken off when it has run (any thread).
    using QueuedCost = std::shared_ptr<std::atomic<qint64>>;

    // Queues the command to the target's thread; commands posted from one
    // thread run in the order they were posted. cost, when given, is added
    // to queued until the command has run. Any thread.
    void postCommand(const QString &name, const QVariantMap &parameters, const QueuedCost &queued = {},
                     qint64 cost = 0)
    {
        if (queued)
            *queued += cost;
        QMetaObject::invokeMethod(
            this,
            [this, name, parameters, queued, cost] {
                if (queued)
                    *queued -= cost;
                runCommand(name, parameters);
            },
            Qt::QueuedConnection);
    }

    // Runs one command now; the target's thread only.
    virtual void runCommand(const QString &name, const QVariantMap &parameters) = 0;

signals:
    // One finished reply line ("\n" at its end), for every client.
    void sendMsg(QByteArray line);
};
