// One cast started through the local API: the cast session with its
// mirror-state channel, and the keep-alive that tells the receiver a cast
// runs and carries the receiver's start and stop commands. Made running;
// deleting it ends everything it holds. ApiDesktopCast is the program's;
// tests drive the controller through their own.
//
// Threads: made, used and deleted on the controller's thread; the signals
// reach the controller queued.
#pragma once

#include <QObject>

class ApiCast : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Ends the session (TEARDOWN, then its senders) and tells the keep-alive
    // that no cast runs; the mirror-state channel and the keep-alive stay
    // until the cast object goes.
    virtual void stopSession() = 0;
    virtual bool hasSession() const = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // The receiver has said on the mirror-state channel that it ended the
    // cast.
    virtual bool receiverEndedCast() const = 0;

signals:
    // The session's CastStatus codes.
    void status(int code);
    // The mirror-state channel heard the receiver end the cast.
    void receiverEnded();
    // The keep-alive's receiver commands (desktop_heartbeat::LayoutState).
    void keepAliveState(int state);
};
