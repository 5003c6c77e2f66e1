// The kernel's routing notices on a netlink socket (link, address and route
// groups), read without waiting at each ask.
//
// Any process of the network namespace can send datagrams to the socket's
// port id: only the kernel's (sender port id 0) count as notices, and one ask
// reads at most kBatchDatagrams datagrams, so a flood costs each ask a bounded
// amount of work. What is left stays for the next ask, and an ask that stopped
// at the limit says "changed", as a notice may be among what is left.
//
// Threads: one asking thread, as NetworkChanges.
#pragma once

#include "platform/NetworkChanges.h"

#include <QtGlobal>

namespace platform {

class NetlinkChanges : public NetworkChanges
{
public:
    static constexpr int kBatchDatagrams = 64;

    // A non-blocking socket bound to the notice groups; null when none can be
    // made (errno tells why).
    static std::unique_ptr<NetlinkChanges> open();
    // Takes the socket, a non-blocking NETLINK_ROUTE one.
    explicit NetlinkChanges(int fd);
    ~NetlinkChanges() override;
    NetlinkChanges(const NetlinkChanges &) = delete;
    NetlinkChanges &operator=(const NetlinkChanges &) = delete;

    bool changedSinceLastAsk() override;

    // The socket's port id, where datagrams to it are addressed.
    quint32 portId() const;
    // Datagrams the last ask read, the kernel's and others'.
    int lastAskRead() const { return m_lastAskRead; }

private:
    const int m_fd;
    bool m_first = true;
    int m_lastAskRead = 0;
};

} // namespace platform
