/*
 * Keeps a sliding window of audio packets that runs from the next number to hand out, `first`, to
 * the highest number stored, `last`. audio_jitter_buffer_put files a packet under its number and
 * may push the window forward, audio_jitter_buffer_take hands out the block at `first` and steps
 * on, and audio_jitter_buffer_request_missing reports the gap that holds `first` back. Storing
 * keeps the window within 32 numbers, so two numbers in it never share an entry. Nothing here
 * locks, so calls on one buffer must not overlap.
 */
#include "streamreceiver/audio_jitter_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// a before b in 16-bit serial order.
bool before(uint16_t a, uint16_t b)
{
    // The sign of the wrapped difference decides: before(65535, 0) gives 65535, read as -1, so
    // true; before(0, 65535) gives 1, so false. A plain a < b would reverse the order at the wrap.
    return int16_t(uint16_t(a - b)) < 0;
}

uint16_t read16(const unsigned char *p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

uint32_t read32(const unsigned char *p)
{
    // Each byte is widened before its shift, because p[0] << 24 done as int would overflow from
    // 128 up.
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The decoder of compressed kinds: this program plays no sound, so it
// turns every payload into an empty block.
void decodeNothing(const unsigned char *, int, unsigned char *, int *length)
{
    *length = 0;
}

} // namespace

struct audio_jitter_entry
{
    bool available = false;
    unsigned char flags = 0;
    unsigned char type = 0;
    uint16_t seqnum = 0;
    uint32_t timestamp = 0;
    uint32_t ssrc = 0;
    int capacity = AUDIO_BLOCK_BYTES;
    int length = 0;
    // Points into the shared `blocks` allocation, so it is not freed by itself.
    unsigned char *block = nullptr;
};

struct audio_jitter_buffer
{
    // Null means that payloads are copied unchanged.
    void (*decode)(const unsigned char *payload, int length, unsigned char *block, int *blockLength) = nullptr;
    // Set until a packet is stored; while set, any number may start the window. Draining the
    // buffer does not set it again: `last` is then first - 1.
    bool empty = true;
    uint16_t first = 0;
    uint16_t last = 0;
    audio_jitter_entry entries[AUDIO_JITTER_ENTRIES];
    unsigned char *blocks = nullptr;
};

audio_jitter_buffer *audio_jitter_buffer_init(int codec)
{
    auto *buffer = new (std::nothrow) audio_jitter_buffer;
    if (!buffer)
        return nullptr;
    buffer->blocks = static_cast<unsigned char *>(calloc(AUDIO_JITTER_ENTRIES, AUDIO_BLOCK_BYTES));
    if (!buffer->blocks) {
        delete buffer;
        return nullptr;
    }
    for (int i = 0; i < AUDIO_JITTER_ENTRIES; ++i)
        buffer->entries[i].block = buffer->blocks + i * AUDIO_BLOCK_BYTES;
    if (codec == 2)
        buffer->decode = decodeNothing;
    return buffer;
}

void audio_jitter_buffer_free(audio_jitter_buffer *buffer)
{
    if (!buffer)
        return;
    free(buffer->blocks);
    delete buffer;
}

void audio_jitter_buffer_reset(audio_jitter_buffer *buffer, int seqnum)
{
    if (!buffer)
        return;
    for (auto &entry : buffer->entries) {
        entry.available = false;
        entry.length = 0;
    }
    if (seqnum < 0 || seqnum > 0xFFFF) {
        buffer->empty = true;
        return;
    }
    buffer->first = uint16_t(seqnum);
    // One behind `first` means nothing is held. For 0 this wraps to 65535, which still compares as
    // before 0.
    buffer->last = uint16_t(seqnum - 1);
}

int audio_jitter_buffer_put(audio_jitter_buffer *buffer, const unsigned char *packet, int length,
                            int use_seqnum)
{
    if (!buffer || !packet || length < RTP_MIN_PACKET_BYTES || length > RTP_MAX_PACKET_BYTES)
        return -1;
    const uint16_t seqnum = use_seqnum ? read16(packet + 2) : buffer->first;
    // Must come before the distance test: with first = 100 a late 99 is 65535 away unsigned and
    // would otherwise empty the buffer.
    if (!buffer->empty && before(seqnum, buffer->first))
        return 0;
    // Too far ahead for the window: with first = 100, number 131 still fits, while 132 drops all
    // that is held and restarts the window at 132.
    if (uint16_t(seqnum - buffer->first) >= AUDIO_JITTER_ENTRIES)
        audio_jitter_buffer_reset(buffer, seqnum);

    audio_jitter_entry &entry = buffer->entries[seqnum % AUDIO_JITTER_ENTRIES];
    if (entry.available && entry.seqnum == seqnum)
        return 0;
    entry.flags = packet[0];
    entry.type = packet[1];
    entry.seqnum = seqnum;
    entry.timestamp = read32(packet + 4);
    entry.ssrc = read32(packet + 8);
    entry.available = true;
    const unsigned char *payload = packet + RTP_MIN_PACKET_BYTES;
    const int payloadLength = length - RTP_MIN_PACKET_BYTES;
    if (buffer->decode) {
        buffer->decode(payload, payloadLength, entry.block, &entry.length);
    } else {
        // A payload longer than the block is cut to 2048 bytes.
        entry.length = payloadLength < entry.capacity ? payloadLength : entry.capacity;
        memcpy(entry.block, payload, size_t(entry.length));
    }

    if (buffer->empty) {
        buffer->first = seqnum;
        buffer->last = seqnum;
        buffer->empty = false;
    } else if (before(buffer->last, seqnum)) {
        // A packet that fills a gap leaves `last` alone; only a newer one moves it.
        buffer->last = seqnum;
    }
    return 1;
}

const unsigned char *audio_jitter_buffer_take(audio_jitter_buffer *buffer, int *length, int no_wait)
{
    if (length)
        *length = 0;
    if (!buffer || buffer->empty || before(buffer->last, buffer->first))
        return nullptr;
    audio_jitter_entry &entry = buffer->entries[buffer->first % AUDIO_JITTER_ENTRIES];
    const bool present = entry.available && entry.seqnum == buffer->first;
    // Counts both ends: first = 10 and last = 41 give 32. The window is then full, so a missing 10
    // is given up even without no_wait.
    const int outstanding = uint16_t(buffer->last - buffer->first) + 1;
    if (!present && outstanding < AUDIO_JITTER_ENTRIES && !no_wait)
        return nullptr;
    // Steps on for a skipped gap too, so the caller's next take looks at the following number.
    buffer->first++;
    if (!present)
        return nullptr;
    entry.available = false;
    if (length)
        *length = entry.length;
    entry.length = 0;
    return entry.block;
}

void audio_jitter_buffer_request_missing(audio_jitter_buffer *buffer,
                                         void (*request)(void *context, unsigned short first,
                                                         unsigned short count),
                                         void *context)
{
    if (!buffer || !request || buffer->empty || !before(buffer->first, buffer->last))
        return;
    unsigned short count = 0;
    // Stops at the first packet present: with first = 10, last = 14 and 12 stored, the report is
    // (10, 2). Later gaps wait until they reach the head.
    for (uint16_t seqnum = buffer->first; before(seqnum, buffer->last); ++seqnum) {
        const audio_jitter_entry &entry = buffer->entries[seqnum % AUDIO_JITTER_ENTRIES];
        if (entry.available && entry.seqnum == seqnum)
            break;
        ++count;
    }
    if (count > 0)
        request(context, buffer->first, count);
}
