// What the stream receiver hands its owner (the stream hub): every mirror
// payload and every audio block. Both calls come from the receiver's server
// threads (payloads from the data server's, audio from a receive thread),
// so an owner must be callable from them. A payload is valid only during
// the call; the data server reads nothing while the call blocks.
#pragma once

class StreamReceiverOwner
{
public:
    virtual ~StreamReceiverOwner() = default;
    virtual void dispatchPacket(const char *address, const unsigned char *payload, int length,
                                int type) = 0;
    // The program plays no sound: an owner may drop the block.
    virtual void receiveAudio(const char *address, const unsigned char *data, int length,
                              int codec) = 0;
};
