// One audio stream of a control connection: control, timing and data UDP
// sockets on free ports and one receive thread that orders the RTP packets
// (audio_jitter_buffer) and hands each block to the audio entries of the
// callback table. Volume, flush, metadata and cover picture are posted from
// the control server's thread and delivered by the receive thread.
#pragma once

struct raop_logger;
struct ridevez_callbacks;
struct raop_rtp;

// Codec kinds a stream is created with.
enum raop_codec_kind {
    RAOP_CODEC_ALAC = 1,
    RAOP_CODEC_AAC = 2,
    RAOP_CODEC_PCM = 4,
};

raop_rtp *raop_rtp_create(raop_logger *logger, const ridevez_callbacks *callbacks, int codec);
// Only datagrams from this address are taken (none set: any sender).
void raop_rtp_set_remote(raop_rtp *rtp, const unsigned char *address, int length);
// Opens the sockets and starts the receive thread. The ports stay unchanged
// when the sockets can't be opened. The TCP variant is carried but unused.
void raop_rtp_open(raop_rtp *rtp, int use_udp, unsigned short control_rport,
                   unsigned short timing_rport, unsigned short *control_lport,
                   unsigned short *timing_lport, unsigned short *data_lport);
// Stops the receive thread and closes the sockets.
void raop_rtp_close(raop_rtp *rtp);
void raop_rtp_free(raop_rtp *rtp);
int raop_rtp_is_running(raop_rtp *rtp);

// Posts, delivered by the receive thread at its next pass.
void raop_rtp_post_volume(raop_rtp *rtp, float volume); // clamped to [-144, 0]
void raop_rtp_request_flush(raop_rtp *rtp, int next_seq); // -1: empty the buffer
void raop_rtp_post_metadata(raop_rtp *rtp, const void *data, int length);
void raop_rtp_post_coverart(raop_rtp *rtp, const void *data, int length);
void raop_rtp_post_progress(raop_rtp *rtp, unsigned start, unsigned current, unsigned end);
void raop_rtp_post_remote_id(raop_rtp *rtp, const char *dacp_id, const char *active_remote);
