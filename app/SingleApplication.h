// The application object: the first copy of the client on this account is the
// primary and listens on a local socket; later copies send it their command
// string and end.
#pragma once

#include <QApplication>
#include <QByteArray>

class SingleApplicationPrivate;

class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    enum Mode {
        User = 1,                    // local server reachable by this user only
        SecondaryNotification = 4,   // a new secondary announces itself
    };

    // May end the process (exit code 0) when this copy can neither become the
    // primary nor join as a secondary.
    SingleApplication(int &argc, char *argv[], bool allowSecondary = false, int options = User,
                      int timeoutMs = 100);
    ~SingleApplication() override;

    bool isPrimary() const;
    bool isSecondary() const;
    quint32 instanceId() const;

    // Secondary only: connects to the primary (handshake first) and writes the
    // message. False in the primary or when the bytes could not be flushed.
    bool sendMessage(const QByteArray &message, int timeoutMs = 100);

    // The name shared by every copy: the block key and the local server's name.
    static QString blockName();

signals:
    void instanceStarted();
    // Emitted once per message with all of its bytes.
    void receivedMessage(quint32 instanceId, QByteArray message);

private:
    friend class SingleApplicationPrivate;
    SingleApplicationPrivate *d;
};
