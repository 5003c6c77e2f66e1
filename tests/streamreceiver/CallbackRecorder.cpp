/*
 * Records what a stream receiver reports through a table of C callbacks, so that tests can look at
 * it afterwards. The callbacks are free functions that reach the recorder through its single
 * instance and turn each call into a packet, a text event, an audio block or a volume. These go
 * into four separate lists, so order is kept within a list but not between them. One mutex guards
 * all four, and readers get copies, which lets callbacks run on other threads while a test reads.
 * The instance lives as long as the process, so reset() is needed to start from empty lists.
 */
#include "tests/streamreceiver/CallbackRecorder.h"

namespace {

CallbackRecorder &rec()
{
    return CallbackRecorder::instance();
}

void videoSetup(const char *address) { rec().addEvent(QStringLiteral("video_setup %1").arg(address)); }
void videoClose(const char *address) { rec().addEvent(QStringLiteral("video_close %1").arg(address)); }
void loading(void *, const char *address) { rec().addEvent(QStringLiteral("loading %1").arg(address)); }
void heartbeat(const char *address) { rec().addEvent(QStringLiteral("heartbeat %1").arg(address)); }
void packet(const char *address, const unsigned char *payload, int length, int type)
{
    // Copies the bytes, so the record stays valid after the caller reuses its buffer.
    rec().addPacket({QString::fromLatin1(address),
                     QByteArray(reinterpret_cast<const char *>(payload), length), type});
}
void *audioInit(void *, int bits, int channels, int rate)
{
    rec().addEvent(QStringLiteral("audio_init %1 %2 %3").arg(bits).arg(channels).arg(rate));
    // There is no session state to hand back; the other audio callbacks ignore the pointers they
    // are given.
    return nullptr;
}
void audioProcess(void *, void *, const char *, const unsigned char *data, int length, int)
{
    rec().addAudio(QByteArray(reinterpret_cast<const char *>(data), length));
}
void audioDestroy(void *, void *) { rec().addEvent(QStringLiteral("audio_destroy")); }
void audioFlush(void *, void *) { rec().addEvent(QStringLiteral("audio_flush")); }
void audioVolume(void *, void *, float volume) { rec().addVolume(volume); }
void audioMetadata(void *, void *, const void *, int length)
{
    // Keeps only the length, not the content, as the cover art callback does too.
    rec().addEvent(QStringLiteral("audio_set_metadata %1").arg(length));
}
void audioCoverart(void *, void *, const void *, int length)
{
    rec().addEvent(QStringLiteral("audio_set_coverart %1").arg(length));
}

} // namespace

CallbackRecorder &CallbackRecorder::instance()
{
    static CallbackRecorder recorder;
    return recorder;
}

ridevez_callbacks CallbackRecorder::table()
{
    // Value-initialised, so any callback not set below is null instead of garbage.
    ridevez_callbacks table{};
    table.video_setup = videoSetup;
    table.video_close = videoClose;
    table.loading = loading;
    table.heartbeat = heartbeat;
    table.packet = packet;
    table.audio_init = audioInit;
    table.audio_process = audioProcess;
    table.audio_destroy = audioDestroy;
    table.audio_flush = audioFlush;
    table.audio_set_volume = audioVolume;
    table.audio_set_metadata = audioMetadata;
    table.audio_set_coverart = audioCoverart;
    return table;
}

void CallbackRecorder::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_packets.clear();
    m_events.clear();
    m_audio.clear();
    m_volumes.clear();
}

QList<RecordedPacket> CallbackRecorder::packets() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_packets;
}

int CallbackRecorder::packetCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_packets.size();
}

QStringList CallbackRecorder::events() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events;
}

int CallbackRecorder::audioBlockCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_audio.size();
}

// Reduces each block to its first byte, so a test that numbers its blocks can check order and
// gaps. The cast to quint8 keeps 0xFF as 255, apart from the -1 that marks an empty block.
QList<int> CallbackRecorder::audioSequence() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QList<int> firstBytes;
    for (const QByteArray &block : m_audio)
        firstBytes << (block.isEmpty() ? -1 : int(quint8(block[0])));
    return firstBytes;
}

QList<float> CallbackRecorder::volumes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_volumes;
}

void CallbackRecorder::addPacket(const RecordedPacket &packet)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_packets << packet;
}

void CallbackRecorder::addEvent(const QString &event)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events << event;
}

void CallbackRecorder::addAudio(const QByteArray &block)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_audio << block;
}

void CallbackRecorder::addVolume(float volume)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_volumes << volume;
}
