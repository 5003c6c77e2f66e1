// Change events of one sink or source through pa_context_subscribe on a
// pa_threaded_mainloop; each event is answered by a fresh info query whose
// result goes to the listener when the volume or the mute switch changed.
#include "platform/AudioVolumeWatch.h"

#include <QLoggingCategory>
#include <QMutex>

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/rtclock.h>
#include <pulse/subscribe.h>
#include <pulse/thread-mainloop.h>
#include <pulse/volume.h>

Q_DECLARE_LOGGING_CATEGORY(lcPulse)

namespace platform {

namespace {
constexpr int kConnectTimeoutMs = 3000;
}

// State shared between the caller's threads and the PulseAudio loop thread. The static callbacks
// run on the loop thread with the loop lock held, and each one that may end a wait signals the
// loop.
struct AudioVolumeWatch::Private
{
    pa_threaded_mainloop *loop = nullptr;
    pa_context *context = nullptr;
    Flow flow = Flow::Playback;
    QByteArray name;
    // Events carry only an index, so the one found by the name query is kept here for onEvent() to
    // filter with.
    uint32_t index = PA_INVALID_INDEX;
    Listener listener;
    // Written on the loop thread under the loop lock; read under it too.
    bool known = false;
    float volume = 0;
    bool muted = false;
    // Set only by report(). A query for an unknown name also completes as done, but without info,
    // so start() needs this to notice that the device is missing.
    bool found = false;

    // Takes in one query result on the loop thread. The first result only fills in the starting
    // values; later ones reach the listener if the volume or the mute switch differs, so a change
    // event about some other property stays silent. The signal at the end wakes start() while it
    // waits for its first query.
    void report(float newVolume, bool newMuted, uint32_t newIndex)
    {
        found = true;
        index = newIndex;
        const bool changed = !known || newVolume != volume || newMuted != muted;
        volume = newVolume;
        muted = newMuted;
        const bool first = !known;
        known = true;
        if (changed && !first && listener)
            listener(volume, muted);
        pa_threaded_mainloop_signal(loop, 0);
    }

    static void onSink(pa_context *, const pa_sink_info *info, int eol, void *user)
    {
        auto *p = static_cast<Private *>(user);
        if (eol == 0 && info)
            p->report(float(pa_cvolume_max(&info->volume)) / float(PA_VOLUME_NORM), info->mute != 0, info->index);
        else
            pa_threaded_mainloop_signal(p->loop, 0);
    }

    static void onSource(pa_context *, const pa_source_info *info, int eol, void *user)
    {
        auto *p = static_cast<Private *>(user);
        if (eol == 0 && info)
            p->report(float(pa_cvolume_max(&info->volume)) / float(PA_VOLUME_NORM), info->mute != 0, info->index);
        else
            pa_threaded_mainloop_signal(p->loop, 0);
    }

    pa_operation *query()
    {
        if (flow == Flow::Playback)
            return pa_context_get_sink_info_by_name(context, name.constData(), onSink, this);
        return pa_context_get_source_info_by_name(context, name.constData(), onSource, this);
    }

    static void onEvent(pa_context *, pa_subscription_event_type_t type, uint32_t idx, void *user)
    {
        auto *p = static_cast<Private *>(user);
        // One value packs both the kind of object and what happened to it, so each part is masked
        // out before comparing.
        const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto kind = type & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        const auto wanted = p->flow == Flow::Playback ? PA_SUBSCRIPTION_EVENT_SINK : PA_SUBSCRIPTION_EVENT_SOURCE;
        if (facility != wanted || idx != p->index)
            return;
        // The last known values stay in place and the listener is not called.
        if (kind == PA_SUBSCRIPTION_EVENT_REMOVE) {
            qCInfo(lcPulse) << "AudioVolumeWatch: the watched device" << p->name << "went away";
            return;
        }
        if (kind == PA_SUBSCRIPTION_EVENT_CHANGE) {
            // Dropping the reference does not cancel the request; its answer still arrives in
            // report(). Waiting here is impossible, as this is the loop thread that has to deliver
            // the answer.
            if (pa_operation *op = p->query())
                pa_operation_unref(op);
        }
    }

    // Completion of an operation that reports only success (the
    // subscription): wakes the waiter, which then sees the operation done.
    static void onDone(pa_context *, int, void *user)
    {
        pa_threaded_mainloop_signal(static_cast<Private *>(user)->loop, 0);
    }

    static void onState(pa_context *, void *user)
    {
        pa_threaded_mainloop_signal(static_cast<Private *>(user)->loop, 0);
    }

    // Waits under the loop lock until op is done or the time is up. The
    // operation's callback must signal the loop, or the wait lasts until
    // the deadline.
    bool waitLocked(pa_operation *op, int timeoutMs)
    {
        if (!op)
            return false;
        // pa_rtclock_now() counts microseconds, while the deadlines here are in milliseconds.
        const qint64 deadline = qint64(pa_rtclock_now() / 1000) + timeoutMs;
        // The state is checked again after each wake-up, because any callback's signal, not just
        // the one of this operation, ends a wait.
        while (pa_operation_get_state(op) == PA_OPERATION_RUNNING) {
            if (qint64(pa_rtclock_now() / 1000) >= deadline)
                break;
            waitFor(deadline);
        }
        const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
        if (!done)
            pa_operation_cancel(op);
        pa_operation_unref(op);
        return done;
    }

    // pa_threaded_mainloop_wait has no time-out; a timer event signals the
    // loop so a wait cannot last beyond the deadline.
    void waitFor(qint64 deadlineMs)
    {
        // Uses the same clock as pa_rtclock_now(), so the deadline only needs turning back into
        // microseconds.
        pa_time_event *timer = pa_context_rttime_new(
            context, pa_usec_t(deadlineMs) * 1000,
            [](pa_mainloop_api *, pa_time_event *, const struct timeval *, void *u) {
                pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop *>(u), 0);
            },
            loop);
        // Gives up the loop lock while waiting, which lets the loop thread run the callbacks, and
        // holds it again on return. The caller must hold the lock exactly once.
        pa_threaded_mainloop_wait(loop);
        if (timer)
            pa_threaded_mainloop_get_api(loop)->time_free(timer);
    }

    // Does nothing without a loop, so it can be repeated and also cleans up after a half-finished
    // start(). Stopping waits for the loop thread to end: the caller must not hold the loop lock,
    // and must not be on that thread, as a listener is.
    void shutdown()
    {
        if (!loop)
            return;
        pa_threaded_mainloop_stop(loop);
        // No callback can run any more, so the lock is not needed. The context goes before the
        // loop, whose API it uses.
        if (context) {
            pa_context_disconnect(context);
            pa_context_unref(context);
            context = nullptr;
        }
        pa_threaded_mainloop_free(loop);
        loop = nullptr;
        listener = nullptr;
        known = false;
        found = false;
        index = PA_INVALID_INDEX;
    }
};

AudioVolumeWatch::AudioVolumeWatch()
    : d(new Private)
{
}

AudioVolumeWatch::~AudioVolumeWatch()
{
    stop();
}

// Blocks until the device is known and subscribed. Connecting, the first query and the
// subscription each get their own 3000 ms, so the worst case is about 9 seconds. On failure
// everything is torn down again and isWatching() is false.
bool AudioVolumeWatch::start(Flow flow, const QString &deviceName, Listener listener)
{
    stop();
    if (deviceName.isEmpty())
        return false;
    d->flow = flow;
    d->name = deviceName.toUtf8();
    d->loop = pa_threaded_mainloop_new();
    if (!d->loop)
        return false;
    d->context = pa_context_new(pa_threaded_mainloop_get_api(d->loop), "vexocastClient volume watch");
    if (!d->context) {
        d->shutdown();
        return false;
    }
    // Both callbacks are set before connecting, so no state change is missed. The loop thread does
    // not run yet, so no lock is needed.
    pa_context_set_state_callback(d->context, Private::onState, d.get());
    pa_context_set_subscribe_callback(d->context, Private::onEvent, d.get());
    // PA_CONTEXT_NOAUTOSPAWN keeps the attempt from launching a sound server when none is running.
    if (pa_context_connect(d->context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
        || pa_threaded_mainloop_start(d->loop) < 0) {
        qCWarning(lcPulse) << "AudioVolumeWatch: cannot connect:" << pa_strerror(pa_context_errno(d->context));
        d->shutdown();
        return false;
    }

    pa_threaded_mainloop_lock(d->loop);
    const qint64 deadline = qint64(pa_rtclock_now() / 1000) + kConnectTimeoutMs;
    bool ok = false;
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(d->context);
        if (state == PA_CONTEXT_READY) {
            ok = true;
            break;
        }
        // A failed or terminated context cannot become ready any more, so there is no point in
        // waiting for the deadline.
        if (!PA_CONTEXT_IS_GOOD(state) || qint64(pa_rtclock_now() / 1000) >= deadline)
            break;
        d->waitFor(deadline);
    }
    if (ok) {
        // The current state first, so later events compare against it.
        ok = d->waitLocked(d->query(), kConnectTimeoutMs) && d->found;
        if (!ok)
            qCInfo(lcPulse) << "AudioVolumeWatch: no device named" << deviceName;
    } else {
        qCWarning(lcPulse) << "AudioVolumeWatch: no connection:" << pa_strerror(pa_context_errno(d->context));
    }
    if (ok) {
        const auto mask = flow == Flow::Playback ? PA_SUBSCRIPTION_MASK_SINK : PA_SUBSCRIPTION_MASK_SOURCE;
        ok = d->waitLocked(pa_context_subscribe(d->context, mask, Private::onDone, d.get()), kConnectTimeoutMs);
    }
    // Handed over last and under the lock, since report() reads it on the loop thread. Until then
    // changes only update the stored values.
    if (ok)
        d->listener = std::move(listener);
    // Must come before shutdown(), which waits for a loop thread that may itself need this lock to
    // finish.
    pa_threaded_mainloop_unlock(d->loop);
    if (!ok)
        d->shutdown();
    return ok;
}

void AudioVolumeWatch::stop()
{
    d->shutdown();
}

bool AudioVolumeWatch::isWatching() const
{
    return d->loop != nullptr;
}

// Returns the values stored by the latest report() without asking the server; either pointer may
// be null. It takes the loop lock, which is not allowed on the loop thread, so a listener must use
// its own arguments instead.
bool AudioVolumeWatch::current(float *volume, bool *muted) const
{
    if (!d->loop)
        return false;
    pa_threaded_mainloop_lock(d->loop);
    const bool known = d->known;
    if (volume)
        *volume = d->volume;
    if (muted)
        *muted = d->muted;
    pa_threaded_mainloop_unlock(d->loop);
    return known;
}

} // namespace platform
