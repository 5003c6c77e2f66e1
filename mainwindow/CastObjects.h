// The objects that live for one cast: the cast session and the mirror-state
// channel beside it. reset() stops the session (TEARDOWN, then its senders)
// before the channel goes.
//
// GUI thread only.
#pragma once

#include <memory>

class desktop_rtsp;
class MirrorStateManager;

class CastObjects
{
public:
    CastObjects();
    ~CastObjects();
    CastObjects(const CastObjects &) = delete;
    CastObjects &operator=(const CastObjects &) = delete;

    std::unique_ptr<desktop_rtsp> session;
    std::unique_ptr<MirrorStateManager> mirrorState;

    bool isCasting() const { return session != nullptr; }
    // Stops and drops the session only; the mirror-state channel stays until
    // the next cast replaces it (its stop flag is read after a lost stream).
    void stopSession();
    void reset();
};
