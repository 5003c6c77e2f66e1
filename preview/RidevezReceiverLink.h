// The hub's link to the PC-side stream receiver (the ridevez service): it
// creates the service with the hub as owner, passes the service's payloads,
// audio blocks and loading notices to the hub's entries, and keeps the
// service's allow-list equal to the senders the hub names.
//
// The service fills its own table (its entries 1, 2, 4, 6 and 8 to 12 log
// like the hub's); the link stands in as the service's owner so that the
// packet, audio-block and loading entries reach the hub's table, with the
// hub's owner value as the loading entry's first argument.
#pragma once

#include "preview/StreamReceiverLink.h"
#include "streamreceiver/StreamReceiverOwner.h"
#include "streamreceiver/ridevez_service.h"

#include <QMutex>
#include <QSet>
#include <QString>

class RidevezReceiverLink : public StreamReceiverLink, private StreamReceiverOwner
{
public:
    // GUI thread. The table's packet, audio-block and loading entries must
    // be set; `owner` is handed to the loading entry.
    RidevezReceiverLink(const StreamReceiverCallbacks &table, void *owner, const ridevez_config &config);
    // Stops both servers (their threads end) and frees the service.
    ~RidevezReceiverLink() override;
    RidevezReceiverLink(const RidevezReceiverLink &) = delete;
    RidevezReceiverLink &operator=(const RidevezReceiverLink &) = delete;

    int start() override;
    void setAllowedSenders(const QStringList &addresses) override;

    // The bound ports once started (tests start on port 0).
    unsigned short controlPort() const;
    unsigned short dataPort() const;

    // A factory creating links with `config`; *created (when given) receives
    // the last link made.
    static StreamReceiverFactory factory(const ridevez_config &config, RidevezReceiverLink **created = nullptr);
    // The program's receiver: the identity from the settings (key file and
    // hardware address, this PC's MAC when none is set), the default ports.
    static StreamReceiverFactory defaultFactory();

private:
    void dispatchPacket(const char *address, const unsigned char *payload, int length, int type) override;
    void receiveAudio(const char *address, const unsigned char *data, int length, int codec) override;
    static void loadingEntry(void *owner, const char *address);

    StreamReceiverCallbacks m_table;
    void *m_owner;
    ridevez_service *m_service = nullptr;
    QMutex m_allowedMutex;
    QSet<QString> m_allowed;
};
