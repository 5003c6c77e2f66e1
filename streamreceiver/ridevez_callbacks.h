// The table through which the stream receiver reports to its owner. Fifteen
// pointer-sized entries in a fixed order; entries 1 to 5 take no context,
// entries 6 to 12 take `context` as their first argument. An address text is
// the sender's IPv4 address in dotted decimal.
//
// Threads: entries 1 to 4 run on the control server's thread, entry 5 on the
// data server's thread, entries 6 to 13 on an audio receive thread. A payload
// or block handed to an entry is valid only during the call.
#pragma once

struct ridevez_callbacks
{
    void *context;                                                          // 0
    void (*video_setup)(const char *address);                               // 1
    void (*video_close)(const char *address);                               // 2
    void (*loading)(void *owner, const char *address);                      // 3
    void (*heartbeat)(const char *address);                                 // 4
    void (*packet)(const char *address, const unsigned char *payload,
                   int length, int type);                                   // 5
    void *(*audio_init)(void *context, int bits, int channels, int rate);   // 6
    void (*audio_process)(void *context, void *handle, const char *address,
                          const unsigned char *data, int length, int codec);// 7
    void (*audio_destroy)(void *context, void *handle);                     // 8
    void (*audio_flush)(void *context, void *handle);                       // 9
    void (*audio_set_volume)(void *context, void *handle, float volume);    // 10
    void (*audio_set_metadata)(void *context, void *handle,
                               const void *data, int length);               // 11
    void (*audio_set_coverart)(void *context, void *handle,
                               const void *data, int length);               // 12
    void (*audio_remote_control_id)(void *context, const char *dacp_id,
                                    const char *active_remote);             // 13
    void *reserved;                                                         // 14
};

static_assert(sizeof(ridevez_callbacks) == 15 * sizeof(void *),
              "the callback table has 15 pointer-sized entries");
