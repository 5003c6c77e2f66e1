// Cuts one data connection's byte stream into frames. Each frame is a
// 128-byte little-endian header (payload length u32 at 0, type at 4 read as
// a signed 16-bit value; the rest is ignored) followed by its payload, and
// goes to the packet entry of the callback table, once per frame, in order.
// Used only by the data server's thread.
#pragma once

struct ridevez_callbacks;
struct mirror_frame_reader;

// Room for one frame: header plus payload must fit.
constexpr int DATA_MEMORY_LEN = 2 * 1024 * 1024;

mirror_frame_reader *mirror_frame_reader_init(const ridevez_callbacks *callbacks);
void mirror_frame_reader_free(mirror_frame_reader *reader);

// Consumes one received chunk and delivers every frame it completes. The
// payload handed to the packet entry is valid only during the call.
// Returns 0, or -1 when the stream can't go on (a frame longer than the
// buffer announced itself); the caller then closes the connection.
int mirror_frame_reader_feed(mirror_frame_reader *reader, const char *address,
                             const unsigned char *bytes, int count);

// Bytes held for the frame in progress.
int mirror_frame_reader_buffered(const mirror_frame_reader *reader);
