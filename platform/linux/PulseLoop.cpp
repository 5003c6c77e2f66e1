/*
 * Drives a PulseAudio context on the caller's own thread. The constructor only allocates the loop
 * and the context; connect() starts the connection and pumps iterate() until the context is ready,
 * has failed or the time is up. After that, wait() pumps the same way for one operation, so
 * PulseAudio callbacks run inside these calls.
 */
#include "platform/linux/PulseLoop.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <pulse/error.h>

Q_LOGGING_CATEGORY(lcPulse, "client.platform.audio")

namespace platform {

PulseLoop::PulseLoop()
{
    m_loop = pa_mainloop_new();
    if (m_loop)
        m_context = pa_context_new(pa_mainloop_get_api(m_loop), "vexocastClient");
}

PulseLoop::~PulseLoop()
{
    // The context works through the loop's API, so it goes before the loop is freed.
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    if (m_loop)
        pa_mainloop_free(m_loop);
}

bool PulseLoop::isReady() const
{
    return m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY;
}

QString PulseLoop::lastError() const
{
    return m_context ? QString::fromUtf8(pa_strerror(pa_context_errno(m_context))) : QStringLiteral("no context");
}

bool PulseLoop::connect(int timeoutMs)
{
    if (!m_context) {
        qCWarning(lcPulse) << "PulseAudio: cannot create a context";
        return false;
    }
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        qCWarning(lcPulse) << "PulseAudio: cannot connect:" << lastError();
        return false;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(m_context);
        if (state == PA_CONTEXT_READY)
            return true;
        if (!PA_CONTEXT_IS_GOOD(state)) {
            qCWarning(lcPulse) << "PulseAudio: connection failed:" << lastError();
            return false;
        }
        // Recomputed each round, so a stream of events cannot stretch the total limit.
        const qint64 left = timeoutMs - elapsed.elapsed();
        if (left <= 0) {
            qCWarning(lcPulse) << "PulseAudio: no connection within" << timeoutMs << "ms";
            return false;
        }
        if (!iterate(int(left)))
            return false;
    }
}

bool PulseLoop::iterate(int timeoutMs)
{
    if (!m_loop)
        return false;
    // The poll takes microseconds: 3000 ms becomes 3000000. A negative time waits without limit.
    if (pa_mainloop_prepare(m_loop, timeoutMs < 0 ? -1 : timeoutMs * 1000) < 0)
        return false;
    if (pa_mainloop_poll(m_loop) < 0)
        return false;
    return pa_mainloop_dispatch(m_loop) >= 0;
}

// Ends one poll only: connect() and wait() see their condition unmet and start another round.
void PulseLoop::wakeup()
{
    if (m_loop)
        pa_mainloop_wakeup(m_loop);
}

bool PulseLoop::wait(pa_operation *operation, int timeoutMs)
{
    if (!operation)
        return false;
    QElapsedTimer elapsed;
    elapsed.start();
    bool ok = true;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        const qint64 left = timeoutMs - elapsed.elapsed();
        if (left <= 0 || !isReady() || !iterate(int(left))) {
            ok = false;
            break;
        }
    }
    // The loop also ends on a cancelled operation, which counts as failure.
    if (ok && pa_operation_get_state(operation) != PA_OPERATION_DONE)
        ok = false;
    // After a cancel the operation's callback no longer runs, so its user data may go once this
    // returns.
    if (!ok)
        pa_operation_cancel(operation);
    pa_operation_unref(operation);
    return ok;
}

} // namespace platform
