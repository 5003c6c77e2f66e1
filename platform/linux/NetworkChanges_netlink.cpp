// The kernel's routing notices where a netlink socket can be had, else an
// answer of "changed" at every ask.
#include "platform/NetworkChanges.h"
#include "platform/linux/NetlinkChanges.h"

#include <QLoggingCategory>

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

} // namespace

std::unique_ptr<NetworkChanges> NetworkChanges::create()
{
    if (std::unique_ptr<NetlinkChanges> notices = NetlinkChanges::open())
        return notices;
    qCWarning(lcNetworkChanges) << "no network change notices:" << std::strerror(errno)
                                << "- the adapters are listed at every check";
    return std::make_unique<AlwaysChanged>();
}

} // namespace platform
