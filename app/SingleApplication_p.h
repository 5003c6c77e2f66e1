// Internals of SingleApplication: the per-user instance block, the primary's
// local server and a secondary's socket.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QTimer;
class SingleApplication;

namespace platform {
class InstanceBlock;
}

class SingleApplicationPrivate : public QObject
{
    Q_OBJECT
public:
    enum ConnectionType : char { NewInstance = 'N', SecondaryInstance = 'S', Reconnect = 'R' };

    // A message is collected until its sender closes the connection, or until
    // the sender has been silent this long.
    static constexpr int kMessageIdleMs = 1000;
    static constexpr int kMaxMessageBytes = 1024 * 1024;

    SingleApplicationPrivate(SingleApplication *q, int options);
    ~SingleApplicationPrivate() override;

    static QString makeBlockName(int timeoutMs = 0);
    static QByteArray checksumText(quint16 checksum);
    static QByteArray handshake(const QString &blockName, char type, quint32 instanceNumber);

    void startAsPrimary(bool reset);
    void connectToPrimaryServer(int timeoutMs, char connectionType);
    QString serverPath() const;

    std::unique_ptr<platform::InstanceBlock> memory;
    SingleApplication *application;
    QLocalSocket *socket = nullptr;
    QLocalServer *server = nullptr;
    quint32 instanceNumber = 0;
    QString blockName;
    int options;

public slots:
    void slotConnectionEstablished();
    void slotDataAvailable(QLocalSocket *socket, quint32 instanceId);
    void slotClientConnectionClosed(QLocalSocket *socket, quint32 instanceId);

private:
    struct Pending {
        QByteArray bytes;
        QTimer *idle = nullptr;
    };
    void deliver(QLocalSocket *socket, quint32 instanceId);
    QHash<QLocalSocket *, Pending> m_pending;
};
