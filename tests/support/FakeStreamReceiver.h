// Stand-in for the PC-side stream receiver in the hub's own tests: it takes
// the hub's callback table like the real link does, records the senders the
// hub allows, and lets a test call the packet entry as any address (the real
// receiver would turn strangers away at connect, which would hide the hub's
// own filter) and the loading entry as a TEARDOWN of type 119 would.
// The road through the real receiver is tested with StreamPusher.
#pragma once

#include "preview/StreamReceiverLink.h"

#include <QByteArray>
#include <QMutex>
#include <QStringList>

class FakeStreamReceiver : public StreamReceiverLink
{
public:
    FakeStreamReceiver(const StreamReceiverCallbacks &table, void *owner);

    int start() override { return 1; }
    void setAllowedSenders(const QStringList &addresses) override;

    QStringList allowedSenders() const;
    // Calls the loading entry as a TEARDOWN of stream type 119 would.
    void teardownLoading(const QString &address);
    // Calls the packet entry from the calling thread, as the data thread does.
    void deliver(const QString &address, const QByteArray &payload, int type);

    // A factory for VideoPreviewServer::setStreamReceiverFactory; *created
    // receives the receiver it made.
    static StreamReceiverFactory factory(FakeStreamReceiver **created);

private:
    StreamReceiverCallbacks m_table;
    void *m_owner;
    mutable QMutex m_mutex;
    QStringList m_allowed;
};
