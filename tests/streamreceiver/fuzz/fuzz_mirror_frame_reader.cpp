// libFuzzer entry point: a data connection's bytes, cut into reads at
// points the input chooses, through the frame reader.
#include "streamreceiver/mirror_frame_reader.h"
#include "streamreceiver/ridevez_callbacks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
void packet(const char *, const unsigned char *payload, int length, int)
{
    if (length <= 0 || length > DATA_MEMORY_LEN - 128)
        abort();
    volatile unsigned char sink = payload[0] ^ payload[length - 1];
    (void)sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t piece = size_t(data[0]) * 8 + data[1] % 8 + 1;
    ridevez_callbacks table{};
    table.packet = packet;
    mirror_frame_reader *reader = mirror_frame_reader_init(&table);
    for (size_t offset = 2; offset < size && reader; offset += piece) {
        const size_t count = size - offset < piece ? size - offset : piece;
        if (mirror_frame_reader_feed(reader, "127.0.0.1", data + offset, int(count)) < 0)
            break;
        if (mirror_frame_reader_buffered(reader) > DATA_MEMORY_LEN)
            abort();
    }
    mirror_frame_reader_free(reader);
    return 0;
}
