/*
 * Collects one connection's bytes in a single buffer and hands complete payloads to the packet
 * callback straight from there. mirror_frame_reader_feed appends as much of a chunk as fits and
 * calls deliverFrames, which walks the headers, delivers the payloads and moves the unfinished
 * rest to the front. The buffer therefore starts with a header, or a part of one, whenever new
 * bytes are appended. A result of -1 is final for the stream.
 */
#include "streamreceiver/mirror_frame_reader.h"

#include "protocol/MirrorFrameHeader.h"
#include "streamreceiver/ridevez_callbacks.h"
#include "streamreceiver/stream_log.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kHeaderBytes = MirrorFrameHeader::kSize;
constexpr uint64_t kMaxPayloadBytes = DATA_MEMORY_LEN - kHeaderBytes;

// Little-endian: 10 02 00 00 gives 528. The casts keep the shift by 24 unsigned, where an int
// could overflow.
uint32_t readLength(const unsigned char *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The cast to int16_t makes the value signed: FF FF gives -1, not 65535.
int readType(const unsigned char *p)
{
    return int(int16_t(uint16_t(p[4]) | uint16_t(p[5]) << 8));
}

} // namespace

struct mirror_frame_reader
{
    unsigned char *buffer = nullptr; // DATA_MEMORY_LEN bytes
    // Borrowed, not copied: the table has to outlive the reader.
    const ridevez_callbacks *callbacks = nullptr;
    int buffered = 0;
};

mirror_frame_reader *mirror_frame_reader_init(const ridevez_callbacks *callbacks)
{
    auto *reader = new (std::nothrow) mirror_frame_reader;
    if (!reader)
        return nullptr;
    reader->buffer = static_cast<unsigned char *>(malloc(DATA_MEMORY_LEN));
    if (!reader->buffer) {
        delete reader;
        return nullptr;
    }
    reader->callbacks = callbacks;
    return reader;
}

void mirror_frame_reader_free(mirror_frame_reader *reader)
{
    if (!reader)
        return;
    free(reader->buffer);
    delete reader;
}

int mirror_frame_reader_buffered(const mirror_frame_reader *reader)
{
    return reader ? reader->buffered : 0;
}

// Delivers the complete frames at the start of the buffer and moves the rest
// to the front. -1 when the frame at the head can never fit.
static int deliverFrames(mirror_frame_reader *reader, const char *address)
{
    int offset = 0;
    int result = 0;
    for (;;) {
        const int available = reader->buffered - offset;
        if (available < kHeaderBytes)
            break;
        const unsigned char *head = reader->buffer + offset;
        const uint64_t length = readLength(head);
        if (length == 0) {
            // An empty header goes only once something stands behind it.
            if (available > kHeaderBytes) {
                // Skipped without a callback. With 129 bytes held the header goes and 1 byte
                // stays; with exactly 128 the header is kept until more arrives.
                offset += kHeaderBytes;
                continue;
            }
            break;
        }
        // Checked before waiting for the rest: the limit is 2097152 - 128 = 2097024 bytes, and a
        // longer frame would fill the buffer without ever completing.
        if (length > kMaxPayloadBytes) {
            qCWarning(lcStreamReceiver) << "mirror frame of" << length << "bytes from" << address
                                        << "exceeds the" << DATA_MEMORY_LEN
                                        << "byte buffer; closing the connection";
            result = -1;
            break;
        }
        if (uint64_t(available) < kHeaderBytes + length)
            break;
        // The payload pointer leads into the buffer, which the memmove below overwrites. The
        // callback must not feed or free this reader, as offset and buffered are in use.
        if (reader->callbacks && reader->callbacks->packet)
            reader->callbacks->packet(address, head + kHeaderBytes, int(length), readType(head));
        offset += kHeaderBytes + int(length);
    }
    if (offset > 0) {
        reader->buffered -= offset;
        if (reader->buffered > 0)
            memmove(reader->buffer, reader->buffer + offset, size_t(reader->buffered));
    }
    return result;
}

int mirror_frame_reader_feed(mirror_frame_reader *reader, const char *address,
                             const unsigned char *bytes, int count)
{
    if (!reader || !address) {
        qCWarning(lcStreamReceiver, "AirPlay Handler or Request ip is NULL");
        return 0;
    }
    if (count <= 0 || !bytes) {
        qCWarning(lcStreamReceiver, " data_length + bytes_length > DATA_MEMORY_LEN  %d,data_length %d", count,
                  reader->buffered);
        return 0;
    }
    // A chunk that does not fit whole is taken in parts: every frame that
    // fits the buffer completes before the buffer is full, so no byte of
    // the stream is ever dropped.
    while (count > 0) {
        // At least 1 here: deliverFrames leaves a lone empty header or an unfinished frame, and a
        // whole frame takes 2097152 bytes at most, so each round makes progress.
        const int room = DATA_MEMORY_LEN - reader->buffered;
        const int taken = count < room ? count : room;
        memcpy(reader->buffer + reader->buffered, bytes, size_t(taken));
        reader->buffered += taken;
        bytes += taken;
        count -= taken;
        if (deliverFrames(reader, address) < 0)
            return -1;
    }
    return 0;
}
