// libavcodec's H.264 decoder as a judge of what the video sender sent:
// payloads go in as they came off the data connection (codec configuration
// and frames), decoded pictures come out with their size; any decoder error
// is counted.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QSize>

#include <memory>

class H264Check
{
public:
    H264Check();
    ~H264Check();

    bool isOpen() const;
    // Feeds one payload; false when the decoder refused it.
    bool feed(const QByteArray &annexB);
    // Takes a payload as it came off the video data connection: a codec
    // configuration (type 256) is held and goes in ahead of the next frame,
    // as a receiver hands both to its decoder together.
    bool feedPayload(int type, const QByteArray &payload);
    bool flush();

    int frames = 0;
    int errors = 0;
    QSize lastSize;
    // Y, U and V of the last decoded picture at (x, y).
    int y = -1, u = -1, v = -1;
    QPoint probe{0, 0};

private:
    bool drain();
    QByteArray m_config;
    struct Private;
    std::unique_ptr<Private> d;
};

// NAL unit types of an Annex B buffer, in order.
QList<int> nalTypes(const QByteArray &annexB);
