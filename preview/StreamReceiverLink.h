// What the stream hub needs from the PC-side stream receiver: the table of
// entries through which the receiver reports (same order and arguments as
// the receiver's own callback table, streamreceiver/ridevez_callbacks.h;
// RidevezReceiverLink.cpp checks the two stay the same size), and a handle to start it and to tell
// it which senders it may take streams from.
//
// The hub is the owner: it builds the table, creates the link through the
// installed factory (by default RidevezReceiverLink, the real receiver) and
// starts it. Tests install factories of their own.
#pragma once

#include <QStringList>

#include <functional>
#include <memory>

struct StreamReceiverCallbacks {
    void *context;                                                      // 0: passed to 6..12
    void (*video_setup)(const char *address);                           // 1
    void (*video_close)(const char *address);                           // 2
    void (*loading_notice)(void *owner, const char *address);           // 3: TEARDOWN of type 119
    void (*heartbeat)(const char *address);                             // 4
    void (*packet)(const char *address, const unsigned char *payload,   // 5: data thread
                   int length, int type);
    void *(*audio_init)(void *context, int bits, int channels, int sampleRate);              // 6
    void (*audio_process)(void *context, void *handle, const char *address,                 // 7
                          const unsigned char *data, int length, int codecKind);
    void (*audio_destroy)(void *context, void *handle);                                      // 8
    void (*audio_flush)(void *context, void *handle);                                        // 9
    void (*audio_set_volume)(void *context, void *handle, float volume);                     // 10
    void (*audio_set_metadata)(void *context, void *handle, const void *data, int length);   // 11
    void (*audio_set_coverart)(void *context, void *handle, const void *data, int length);   // 12
    void *reserved13;
    void *reserved14;
};

class StreamReceiverLink
{
public:
    virtual ~StreamReceiverLink() = default;
    // Starts both servers; 0 or more on success.
    virtual int start() = 0;
    // Any thread: the IPv4 addresses (dotted text) whose streams are taken;
    // connections from other addresses are refused. Empty: nobody.
    virtual void setAllowedSenders(const QStringList &addresses) = 0;
};

// Creates the receiver with the hub's table; owner is the value the loading
// entry receives as its first argument.
using StreamReceiverFactory =
    std::function<std::unique_ptr<StreamReceiverLink>(const StreamReceiverCallbacks &table, void *owner)>;
