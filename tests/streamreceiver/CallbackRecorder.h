// A callback table whose entries record what the stream receiver reports.
// Entries 1 to 5 take no context, so the records live in one process-wide
// recorder; reset() clears it between cases. Thread safe: the servers call
// the entries from their own threads.
#pragma once

#include "streamreceiver/ridevez_callbacks.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <mutex>

struct RecordedPacket
{
    QString address;
    QByteArray payload;
    int type = 0;
};

class CallbackRecorder
{
public:
    static CallbackRecorder &instance();

    // A table with every entry filled (13 and 14 null).
    ridevez_callbacks table();
    void reset();

    QList<RecordedPacket> packets() const;
    int packetCount() const;
    // "video_setup 127.0.0.1", "loading 127.0.0.1", "audio_init 16 2 44100", ...
    QStringList events() const;
    int audioBlockCount() const;
    QList<int> audioSequence() const; // first payload byte of each audio block
    QList<float> volumes() const;

    void addPacket(const RecordedPacket &packet);
    void addEvent(const QString &event);
    void addAudio(const QByteArray &block);
    void addVolume(float volume);

private:
    mutable std::mutex m_mutex;
    QList<RecordedPacket> m_packets;
    QStringList m_events;
    QList<QByteArray> m_audio;
    QList<float> m_volumes;
};
