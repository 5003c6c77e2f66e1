// What the cast session needs of its audio sender: start and stop the
// speaker capture that feeds the AAC-ELD/RTP stream to the receiver's audio
// data port, and pause and resume it with the cast.
//
// The session creates one through desktop_rtsp::createAudioSender() right
// after the audio SETUP named a data port, calls startRecorder() at once,
// and stopRecorder() during its stop (after the video sender, before the
// remote input and the cursor). All calls come from the session thread,
// except pauseAudio()/resumeAudio(), which come from the owner's thread.
#pragma once

#include <QByteArray>

class CastAudioSender
{
public:
    virtual ~CastAudioSender() = default;
    virtual void startRecorder() = 0;
    virtual void stopRecorder() = 0;
    virtual void pauseAudio() = 0;
    virtual void resumeAudio() = 0;
};
