// Puts an audio stream's RTP packets back in sequence order: 32 entries
// indexed by the 16-bit sequence number modulo 32, compared in serial order
// so the numbers wrap from 65535 to 0. Used by one receive thread only.
#pragma once

struct audio_jitter_buffer;

constexpr int AUDIO_JITTER_ENTRIES = 32;
constexpr int AUDIO_BLOCK_BYTES = 2048;
constexpr int RTP_MIN_PACKET_BYTES = 12;
constexpr int RTP_MAX_PACKET_BYTES = 32768;

// Codec kind 2 (AAC) gets a decoder slot whose decoding yields nothing, so
// its blocks stay empty; other kinds keep the payload bytes.
audio_jitter_buffer *audio_jitter_buffer_init(int codec);
void audio_jitter_buffer_free(audio_jitter_buffer *buffer);

// 1 stored, 0 dropped (late or a duplicate), -1 rejected (length outside
// 12 to 32768). Without `use_seqnum` the packet takes the first number held.
int audio_jitter_buffer_put(audio_jitter_buffer *buffer, const unsigned char *packet, int length,
                            int use_seqnum);
// The next block in order, or null. Without `no_wait` a missing packet is
// waited for while fewer than 32 numbers are outstanding; with it the gap
// is skipped (that take returns null). The block stays valid until the
// next put or reset.
const unsigned char *audio_jitter_buffer_take(audio_jitter_buffer *buffer, int *length, int no_wait);
// Empties the entries; a number outside 0..65535 (such as -1) empties the
// buffer, otherwise `seqnum` is the next number expected.
void audio_jitter_buffer_reset(audio_jitter_buffer *buffer, int seqnum);
// Reports the run of missing numbers at the head as (first, count).
void audio_jitter_buffer_request_missing(audio_jitter_buffer *buffer,
                                         void (*request)(void *context, unsigned short first,
                                                         unsigned short count),
                                         void *context);
