#include "preview/PacketFeed.h"

void PacketFeed::setConfig(const uint8_t *bytes, int length)
{
    m_reopen = true;
    m_config = (bytes && length > 0) ? QByteArray(reinterpret_cast<const char *>(bytes), length)
                                     : QByteArray();
}

void PacketFeed::put(const uint8_t *payload, int length, int type)
{
    if (m_reopen) {
        m_queue.clear();
        m_decoder.open(reinterpret_cast<const uint8_t *>(m_config.constData()), m_config.size());
        m_reopen = false;
    }
    // Configuration packets are queued too: the decoder reads the parameter
    // sets in band as well.
    m_queue.put(Packet(payload, length, type));
}
