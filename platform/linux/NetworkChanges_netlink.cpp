// The kernel's routing notices (a netlink socket in the link, address and
// route groups), drained without waiting at each ask.
#include "platform/NetworkChanges.h"

#include <QLoggingCategory>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

Q_LOGGING_CATEGORY(lcNetworkChanges, "client.platform.netchanges")

namespace platform {

namespace {

class AlwaysChanged : public NetworkChanges
{
public:
    bool changedSinceLastAsk() override { return true; }
};

class NetlinkChanges : public NetworkChanges
{
public:
    explicit NetlinkChanges(int fd)
        : m_fd(fd)
    {
    }
    ~NetlinkChanges() override { close(m_fd); }

    bool changedSinceLastAsk() override
    {
        bool changed = m_first;
        m_first = false;
        char buffer[8192];
        for (;;) {
            const ssize_t n = recv(m_fd, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n > 0) {
                changed = true;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == ENOBUFS) {
                // Notices were lost: anything may have changed. The error
                // is reported once; what came after it is read on.
                changed = true;
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                qCDebug(lcNetworkChanges) << "reading the notices failed:" << std::strerror(errno);
                changed = true;
            }
            return changed;
        }
    }

private:
    const int m_fd;
    bool m_first = true;
};

} // namespace

std::unique_ptr<NetworkChanges> NetworkChanges::create()
{
    const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd >= 0) {
        sockaddr_nl address = {};
        address.nl_family = AF_NETLINK;
        address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_IFADDR;
        if (bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0)
            return std::make_unique<NetlinkChanges>(fd);
        close(fd);
    }
    qCWarning(lcNetworkChanges) << "no network change notices:" << std::strerror(errno)
                                << "- the adapters are listed at every check";
    return std::make_unique<AlwaysChanged>();
}

} // namespace platform
