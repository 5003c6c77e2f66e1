// One payload of a pushed stream, copied out of the stream receiver's buffer
// (which it reuses for the next frame) with the zeroed tail that libavcodec's
// bitstream readers may read past the end.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class Packet
{
public:
    Packet() = default;
    // Copies length bytes; a null payload or length <= 0 gives an empty packet.
    Packet(const uint8_t *payload, int length, int type);

    const uint8_t *data() const { return m_bytes ? m_bytes->data() : nullptr; }
    int size() const { return m_size; }
    int type() const { return m_type; }
    bool isEmpty() const { return m_size <= 0; }

private:
    // Shared, so queued copies cost no allocation; never written after construction.
    std::shared_ptr<const std::vector<uint8_t>> m_bytes;
    int m_size = 0;
    int m_type = 0;
};
