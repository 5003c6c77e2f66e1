// Playback devices through the PulseAudio client API.
#include "platform/AudioDevices.h"

#include "platform/linux/PulseLoop.h"

#include <QLoggingCategory>

#include <pulse/introspect.h>
#include <pulse/volume.h>

Q_DECLARE_LOGGING_CATEGORY(lcPulse)

namespace platform {
namespace audio {

// Goes unquoted into the space-separated module arguments built by loadCastSink(), so it must not
// contain spaces or quotes. The description is quoted there and may hold spaces.
const char *const kCastSinkName = "vexocast_cast_audio";
const char *const kCastSinkDescription = "Cast Audio";

namespace {

// Copies what is needed out of info, which PulseAudio keeps valid only during the callback. The
// volume is that of the loudest channel as a share of PA_VOLUME_NORM (65536): channels at 32768
// and 65536 give 1.0, and an amplified sink gives more than 1.
AudioSink fromInfo(const pa_sink_info *info)
{
    AudioSink sink;
    sink.name = QString::fromUtf8(info->name);
    sink.description = QString::fromUtf8(info->description ? info->description : info->name);
    sink.monitorSource = QString::fromUtf8(info->monitor_source_name ? info->monitor_source_name : "");
    sink.index = info->index;
    sink.ownerModule = info->owner_module;
    sink.sampleRate = int(info->sample_spec.rate);
    sink.channels = int(info->sample_spec.channels);
    sink.volume = float(pa_cvolume_max(&info->volume)) / float(PA_VOLUME_NORM);
    sink.muted = info->mute != 0;
    return sink;
}

// Runs once per sink with eol 0, then a last time with a non-zero eol and no info, which marks the
// end or an error and must not be appended.
void collectSink(pa_context *, const pa_sink_info *info, int eol, void *user)
{
    if (eol == 0 && info)
        static_cast<QList<AudioSink> *>(user)->append(fromInfo(info));
}

void collectServer(pa_context *, const pa_server_info *info, void *user)
{
    if (info && info->default_sink_name)
        *static_cast<QString *>(user) = QString::fromUtf8(info->default_sink_name);
}

void collectSuccess(pa_context *, int success, void *user)
{
    *static_cast<int *>(user) = success;
}

void collectIndex(pa_context *, uint32_t index, void *user)
{
    *static_cast<quint32 *>(user) = index;
}

struct SinkInput
{
    quint32 index;
    quint32 sink;
};

void collectSinkInput(pa_context *, const pa_sink_input_info *info, int eol, void *user)
{
    if (eol == 0 && info)
        static_cast<QList<SinkInput> *>(user)->append({info->index, info->sink});
}

QString defaultSinkName(PulseLoop &loop)
{
    QString name;
    if (!loop.wait(pa_context_get_server_info(loop.context(), collectServer, &name)))
        return QString();
    return name;
}

// Drops a partly filled list when the query fails. An empty result with *ok true therefore means
// that the server has no sinks, while *ok false means that it could not be asked.
QList<AudioSink> listSinks(PulseLoop &loop, bool *ok)
{
    QList<AudioSink> list;
    const bool done = loop.wait(pa_context_get_sink_info_list(loop.context(), collectSink, &list));
    if (ok)
        *ok = done;
    return done ? list : QList<AudioSink>();
}

// Two things must hold: the operation ran to its end, and the server accepted the request, which
// collectSuccess stored in *success. The caller sets *success to 0 beforehand, so a callback that
// never ran counts as a refusal.
bool checked(PulseLoop &loop, pa_operation *op, int *success, const char *what, const QString &name)
{
    if (!loop.wait(op) || !*success) {
        qCWarning(lcPulse) << "PulseAudio:" << what << name << "failed:" << loop.lastError();
        return false;
    }
    return true;
}

} // namespace

bool serverAvailable()
{
    PulseLoop loop;
    return loop.connect();
}

QList<AudioSink> sinks(bool *ok)
{
    PulseLoop loop;
    if (!loop.connect()) {
        if (ok)
            *ok = false;
        return {};
    }
    return listSinks(loop, ok);
}

// Asks for the default's name first and then looks it up in the full list, both over one
// connection. A default-constructed AudioSink stands for "none" on each failure path.
AudioSink defaultSink()
{
    PulseLoop loop;
    if (!loop.connect())
        return {};
    const QString name = defaultSinkName(loop);
    if (name.isEmpty())
        return {};
    for (const AudioSink &sink : listSinks(loop, nullptr)) {
        if (sink.name == name)
            return sink;
    }
    return {};
}

AudioSink sinkByName(const QString &name)
{
    if (name.isEmpty())
        return {};
    for (const AudioSink &sink : sinks()) {
        if (sink.name == name)
            return sink;
    }
    return {};
}

namespace {
void collectSource(pa_context *, const pa_source_info *info, int eol, void *user)
{
    // Each sink also offers a monitor source that records what it plays. Those carry the index of
    // their sink here; a real input has PA_INVALID_INDEX and is kept.
    if (eol == 0 && info && info->monitor_of_sink == PA_INVALID_INDEX)
        static_cast<QStringList *>(user)->append(QString::fromUtf8(info->name));
}
} // namespace

QStringList recordingDevices(bool *ok)
{
    PulseLoop loop;
    QStringList names;
    const bool done = loop.connect() && loop.wait(pa_context_get_source_info_list(loop.context(), collectSource, &names));
    if (ok)
        *ok = done;
    return done ? names : QStringList();
}

// Changes the default and then takes along the streams that were playing on the old one. The
// result tells only whether the default was changed; a stream that stays behind is logged and does
// not turn it into a failure.
bool setDefaultSink(const QString &name)
{
    PulseLoop loop;
    if (name.isEmpty() || !loop.connect())
        return false;
    bool ok = false;
    const QList<AudioSink> all = listSinks(loop, &ok);
    // Has to be read before the default changes, or the old sink could no longer be told from the
    // new one.
    const QString previousName = defaultSinkName(loop);
    quint32 target = PA_INVALID_INDEX;
    quint32 previous = PA_INVALID_INDEX;
    for (const AudioSink &sink : all) {
        if (sink.name == name)
            target = sink.index;
        if (sink.name == previousName)
            previous = sink.index;
    }
    if (target == PA_INVALID_INDEX) {
        qCWarning(lcPulse) << "PulseAudio: no output named" << name;
        return false;
    }
    const QByteArray utf8 = name.toUtf8();
    int success = 0;
    if (!checked(loop, pa_context_set_default_sink(loop.context(), utf8.constData(), collectSuccess, &success),
                 &success, "making the default output", name))
        return false;
    // Without a known old default, or when it is already the requested sink, there are no streams
    // to move.
    if (previous == PA_INVALID_INDEX || previous == target)
        return true;

    QList<SinkInput> inputs;
    loop.wait(pa_context_get_sink_input_info_list(loop.context(), collectSinkInput, &inputs));
    for (const SinkInput &input : inputs) {
        // Streams on other sinks stay where they are. With the default going from sink 0 to sink
        // 3, a stream on 0 is moved and one on sink 5 is left alone.
        if (input.sink != previous)
            continue;
        // Reset for each stream, since the 1 left by an earlier success would hide a refused move.
        success = 0;
        if (!loop.wait(pa_context_move_sink_input_by_index(loop.context(), input.index, target, collectSuccess,
                                                           &success))
            || !success) {
            // A stream may end between the listing and the move.
            qCInfo(lcPulse) << "PulseAudio: stream" << input.index << "not moved to" << name << ":"
                            << loop.lastError();
        }
    }
    return true;
}

bool setSinkMute(const QString &name, bool muted)
{
    PulseLoop loop;
    if (name.isEmpty() || !loop.connect())
        return false;
    const QByteArray utf8 = name.toUtf8();
    int success = 0;
    return checked(loop, pa_context_set_sink_mute_by_name(loop.context(), utf8.constData(), muted ? 1 : 0,
                                                          collectSuccess, &success),
                   &success, "muting", name);
}

// Sets all channels to the same level, so a difference between left and right is lost. The sink is
// looked up first because the request has to carry its channel count.
bool setSinkVolume(const QString &name, float volume)
{
    PulseLoop loop;
    if (name.isEmpty() || !loop.connect())
        return false;
    const AudioSink sink = [&] {
        for (const AudioSink &s : listSinks(loop, nullptr))
            if (s.name == name)
                return s;
        return AudioSink();
    }();
    if (sink.isNull() || sink.channels <= 0)
        return false;
    pa_cvolume cv;
    // The conversion cuts off decimals, so adding 0.5 rounds to the nearest step: 0.3 becomes
    // 19660.8, then 19661.3, and ends as 19661. Negative volumes are raised to 0.
    pa_cvolume_set(&cv, unsigned(sink.channels), pa_volume_t(qMax(0.0f, volume) * PA_VOLUME_NORM + 0.5f));
    const QByteArray utf8 = name.toUtf8();
    int success = 0;
    return checked(loop, pa_context_set_sink_volume_by_name(loop.context(), utf8.constData(), &cv, collectSuccess,
                                                            &success),
                   &success, "setting the volume of", name);
}

// Loads a null sink, which discards its audio but offers it on its monitor source. The module
// stays in the server after this connection closes, so the caller has to keep the returned index
// and pass it to unloadModule().
quint32 loadCastSink()
{
    PulseLoop loop;
    if (!loop.connect())
        return kNoModule;
    // Fixed text only: nothing from outside reaches the module arguments.
    const QByteArray args = QByteArray("sink_name=") + kCastSinkName
        + " sink_properties='device.description=\"" + kCastSinkDescription + "\"'";
    // Still PA_INVALID_INDEX after the wait if the server refused the module, since a failed load
    // reports that same value. Callers get kNoModule for both kinds of failure.
    quint32 module = PA_INVALID_INDEX;
    if (!loop.wait(pa_context_load_module(loop.context(), "module-null-sink", args.constData(), collectIndex,
                                          &module))
        || module == PA_INVALID_INDEX) {
        qCWarning(lcPulse) << "PulseAudio: cannot load the cast audio device:" << loop.lastError();
        return kNoModule;
    }
    qCInfo(lcPulse) << "PulseAudio: cast audio device loaded as module" << module;
    return module;
}

bool unloadModule(quint32 module)
{
    if (module == kNoModule)
        return false;
    PulseLoop loop;
    if (!loop.connect())
        return false;
    int success = 0;
    return checked(loop, pa_context_unload_module(loop.context(), module, collectSuccess, &success), &success,
                   "unloading module", QString::number(module));
}

} // namespace audio
} // namespace platform
