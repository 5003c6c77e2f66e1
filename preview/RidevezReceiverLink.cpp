/*
 * Adapts the stream receiver service to the hub's callback table. Payloads and audio blocks arrive
 * through the StreamReceiverOwner overrides and loading notices through a static entry; each is
 * passed on only if the table has that entry. In the other direction the link starts the service
 * and edits its allow-list.
 */
#include "preview/RidevezReceiverLink.h"

#include "app/HardInfoManager.h"
#include "app/QsLog.h"
#include "preview/StreamReceiverIdentity.h"
#include "streamreceiver/ridevez_callbacks.h"

#include <cstddef>

// The hub's table mirrors the receiver's entry by entry: a change to one
// must be made to the other.
static_assert(sizeof(StreamReceiverCallbacks) == sizeof(ridevez_callbacks),
              "the hub's callback table and the stream receiver's have the same size");
// Compares three offsets, not each entry, so keeping the others in the same order is up to whoever
// edits the tables.
static_assert(offsetof(StreamReceiverCallbacks, packet) == offsetof(ridevez_callbacks, packet)
                  && offsetof(StreamReceiverCallbacks, audio_process) == offsetof(ridevez_callbacks, audio_process)
                  && offsetof(StreamReceiverCallbacks, audio_set_coverart)
                         == offsetof(ridevez_callbacks, audio_set_coverart),
              "the hub's callback entries sit where the stream receiver's do");

RidevezReceiverLink::RidevezReceiverLink(const StreamReceiverCallbacks &table, void *owner,
                                         const ridevez_config &config)
    : m_table(table)
    , m_owner(owner)
{
    // The service hands this owner to the loading entry; loadingEntry turns
    // it back into the link.
    m_service = ridevez_init(this, loadingEntry, config);
}

RidevezReceiverLink::~RidevezReceiverLink()
{
    // Freed in the destructor's body, while m_table still exists, so a callback that arrives
    // before the service's threads end still finds its data.
    ridevez_free(m_service);
}

int RidevezReceiverLink::start()
{
    const int result = m_service ? ridevez_start(m_service) : -1;
    if (result < 0) {
        QLOG_WARN() << "Stream receiver not started: control port" << controlPort() << "or data port" << dataPort()
                    << "cannot be listened on (held by another program?)";
    }
    return result;
}

// With A and B allowed and B and C wanted, A is disallowed, C is allowed and B is not touched.
void RidevezReceiverLink::setAllowedSenders(const QStringList &addresses)
{
    // Only the difference changes, so a sender allowed before and after is
    // never refused in between.
    QMutexLocker lock(&m_allowedMutex);
    const QSet<QString> wanted(addresses.cbegin(), addresses.cend());
    for (const QString &address : qAsConst(m_allowed)) {
        if (!wanted.contains(address))
            ridevez_disallow_address(m_service, address.toLatin1().constData());
    }
    for (const QString &address : wanted) {
        if (!m_allowed.contains(address))
            ridevez_allow_address(m_service, address.toLatin1().constData());
    }
    // Recorded under the same lock as the calls, so the next difference starts from what the
    // service was last told.
    m_allowed = wanted;
}

unsigned short RidevezReceiverLink::controlPort() const
{
    return ridevez_control_port(m_service);
}

unsigned short RidevezReceiverLink::dataPort() const
{
    return ridevez_data_port(m_service);
}

void RidevezReceiverLink::dispatchPacket(const char *address, const unsigned char *payload, int length, int type)
{
    if (m_table.packet)
        m_table.packet(address, payload, length, type);
}

// The hub's audio entry gets the table's context here; m_owner goes to the loading entry alone.
void RidevezReceiverLink::receiveAudio(const char *address, const unsigned char *data, int length, int codec)
{
    if (m_table.audio_process)
        m_table.audio_process(m_table.context, nullptr, address, data, length, codec);
}

// The cast needs both steps: StreamReceiverOwner is the second base, so its address can differ
// from the link's, and a direct cast from void would then give a wrong pointer.
void RidevezReceiverLink::loadingEntry(void *owner, const char *address)
{
    // The service passes the owner it was given: this link, as its owner base.
    auto *link = static_cast<RidevezReceiverLink *>(static_cast<StreamReceiverOwner *>(owner));
    if (link && link->m_table.loading_notice)
        link->m_table.loading_notice(link->m_owner, address);
}

// The configuration is captured by value, but created as a bare pointer: its target must outlive
// the factory's last call. The link stored there is owned by the returned pointer.
StreamReceiverFactory RidevezReceiverLink::factory(const ridevez_config &config, RidevezReceiverLink **created)
{
    return [config, created](const StreamReceiverCallbacks &table, void *owner) {
        auto link = std::make_unique<RidevezReceiverLink>(table, owner, config);
        if (created)
            *created = link.get();
        return std::unique_ptr<StreamReceiverLink>(std::move(link));
    };
}

StreamReceiverFactory RidevezReceiverLink::defaultFactory()
{
    // The settings are read, and a missing key made, when the factory is called, not when it is
    // obtained.
    return [](const StreamReceiverCallbacks &table, void *owner) -> std::unique_ptr<StreamReceiverLink> {
        const HardInfoManager identity;
        const ridevez_config config = streamreceiveridentity::configFromSettings(identity.getMacAddress());
        return std::make_unique<RidevezReceiverLink>(table, owner, config);
    };
}
