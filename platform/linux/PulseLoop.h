// A PulseAudio connection driven by the calling thread: a pa_mainloop and a
// context, with bounded waits. Used by one thread at a time; wakeup() may be
// called from any thread.
#pragma once

#include <QString>

#include <pulse/context.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

namespace platform {

class PulseLoop
{
public:
    PulseLoop();
    ~PulseLoop();
    PulseLoop(const PulseLoop &) = delete;
    PulseLoop &operator=(const PulseLoop &) = delete;

    // Connects to the user's sound server (PULSE_SERVER or the default
    // place; never spawns one). False, logged, when not ready in time.
    bool connect(int timeoutMs = kConnectTimeoutMs);
    pa_context *context() const { return m_context; }
    bool isReady() const;
    // The server's error text of the last failure.
    QString lastError() const;

    // Runs the loop until the operation is done; unrefs it. False when the
    // operation is null, the connection broke or the time ran out.
    bool wait(pa_operation *operation, int timeoutMs = kCallTimeoutMs);
    // One poll-and-dispatch round that waits at most timeoutMs for an event.
    bool iterate(int timeoutMs);
    // Ends a wait in iterate() early.
    void wakeup();

    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kCallTimeoutMs = 3000;

private:
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
};

} // namespace platform
