// Stand-in for the PC-side stream receiver until the real one is wired: it
// takes the hub's callback table like the receiver does, listens for mirror
// data on an ephemeral loopback port (128-byte little-endian header: payload
// length, type, ... then the payload) and calls the packet entry for every
// complete frame on its own thread, as the receiver's data thread would. It
// refuses nobody, so the hub's own allow-list is what a test sees.
#pragma once

#include "preview/StreamReceiverLink.h"

#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QStringList>
#include <QThread>

class QTcpServer;

class FakeStreamReceiver : public StreamReceiverLink
{
public:
    static constexpr int kHeaderBytes = 128;

    FakeStreamReceiver(const StreamReceiverCallbacks &table, void *owner);
    ~FakeStreamReceiver() override;

    int start() override;
    void setAllowedSenders(const QStringList &addresses) override;

    quint16 dataPort() const { return m_port; }
    QStringList allowedSenders() const;
    // Calls the loading entry as a TEARDOWN of stream type 119 would.
    void teardownLoading(const QString &address);
    // Calls the packet entry directly from the calling thread.
    void deliver(const QString &address, const QByteArray &payload, int type);

    // One framed payload for the data port.
    static QByteArray frame(const QByteArray &payload, int type);
    // A factory for VideoPreviewServer::setStreamReceiverFactory; *created
    // receives the receiver it made.
    static StreamReceiverFactory factory(FakeStreamReceiver **created);

private:
    StreamReceiverCallbacks m_table;
    void *m_owner;
    QThread m_thread;
    QObject m_anchor;                 // lives on m_thread
    QTcpServer *m_server = nullptr;   // lives on m_thread
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    QStringList m_allowed;
};
