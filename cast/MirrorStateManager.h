// Listens on the receiver's mirror-state port while a cast runs. The
// receiver writes plain text; the one command understood is "STOP_MIRROR"
// (case-sensitive, anywhere in the text), which clears needReconnect so the
// owner can tell a stop ordered by the receiver from a broken connection.
// The client never writes, and nothing reconnects after a drop.
//
// Threads: the object is a QThread that lives on itself; the socket and
// both slots run there. needReconnect only goes from 1 to 0 and may be read
// from any thread. Construct and destroy on the owner's thread; the
// destructor ends the event loop and joins the thread.
//
// Received text is kept across reads, so a command split over two segments
// is still seen; lines longer than kMaxLineBytes are logged and dropped.
#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>

class QTcpSocket;

class MirrorStateManager : public QThread
{
    Q_OBJECT
public:
    static constexpr int kMaxLineBytes = 4096;
    static constexpr int kLoggedTextChars = 200;

    // port < 0: the mirror-state entry of the port table.
    explicit MirrorStateManager(const QString &host, int port = -1);
    ~MirrorStateManager() override;

    std::atomic<int> needReconnect{1};

    quint16 port() const { return m_port; }

signals:
    void SignalStateMessag(QString cmd);

public slots:
    void getMessage();
    void dealStateMessage(QString cmd);

protected:
    void run() override;

private:
    void work();
    void takeText(const QByteArray &text);

    QTcpSocket *m_socket = nullptr;
    QString m_host;
    quint16 m_port = 0;
    QByteArray m_pending; // text after the last line break (own thread only)
};
