/*
 * Makes the immutable byte block behind a packet; the padding is zeroed by the vector's fill and
 * not counted in m_size.
 */
#include "preview/Packet.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cstring>

Packet::Packet(const uint8_t *payload, int length, int type)
    : m_type(type)
{
    if (!payload || length <= 0)
        return;
    auto bytes = std::make_shared<std::vector<uint8_t>>(
        static_cast<size_t>(length) + AV_INPUT_BUFFER_PADDING_SIZE, uint8_t(0));
    std::memcpy(bytes->data(), payload, static_cast<size_t>(length));
    m_bytes = std::move(bytes);
    m_size = length;
}
