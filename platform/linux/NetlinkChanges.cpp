#include "platform/linux/NetlinkChanges.h"

#include <QLoggingCategory>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

Q_DECLARE_LOGGING_CATEGORY(lcNetworkChanges)

namespace platform {

std::unique_ptr<NetlinkChanges> NetlinkChanges::open()
{
    const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC | SOCK_NONBLOCK, NETLINK_ROUTE);
    if (fd < 0)
        return nullptr;
    sockaddr_nl address = {};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_IFADDR;
    if (bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0) {
        const int error = errno;
        close(fd);
        errno = error;
        return nullptr;
    }
    return std::make_unique<NetlinkChanges>(fd);
}

NetlinkChanges::NetlinkChanges(int fd)
    : m_fd(fd)
{
}

NetlinkChanges::~NetlinkChanges()
{
    close(m_fd);
}

quint32 NetlinkChanges::portId() const
{
    sockaddr_nl address = {};
    socklen_t length = sizeof(address);
    if (getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
        return 0;
    return address.nl_pid;
}

bool NetlinkChanges::changedSinceLastAsk()
{
    bool changed = m_first;
    m_first = false;
    m_lastAskRead = 0;
    char buffer[8192];
    while (m_lastAskRead < kBatchDatagrams) {
        sockaddr_nl sender = {};
        iovec part = {buffer, sizeof(buffer)};
        msghdr message = {};
        message.msg_name = &sender;
        message.msg_namelen = sizeof(sender);
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        const ssize_t n = recvmsg(m_fd, &message, MSG_DONTWAIT);
        if (n >= 0) {
            ++m_lastAskRead;
            // Only the kernel speaks for the network; another process of
            // the namespace may write to this port as well.
            if (message.msg_namelen >= sizeof(sender) && sender.nl_family == AF_NETLINK
                && sender.nl_pid == 0)
                changed = true;
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == ENOBUFS) {
            // Notices were lost: anything may have changed. The error is
            // reported once; what came after it is read on.
            changed = true;
            ++m_lastAskRead;
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            qCDebug(lcNetworkChanges) << "reading the notices failed:" << std::strerror(errno);
            changed = true;
        }
        return changed;
    }
    // The batch is full: the rest waits for the next ask, and a notice may be
    // among it.
    return true;
}

} // namespace platform
