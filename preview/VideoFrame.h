// A decoded picture: a reference to libavcodec's frame (av_frame_ref), so
// copies share the planes without copying them. Copyable across threads as
// a queued-signal value (registered as "VideoFrame").
#pragma once

#include <QMetaType>

#include <memory>

struct AVFrame;

class VideoFrame
{
public:
    VideoFrame() = default;
    // Takes a new reference to the frame's buffers; a null frame gives an empty one.
    explicit VideoFrame(const AVFrame *frame);

    bool isValid() const { return m_frame != nullptr; }
    int width() const;
    int height() const;
    int pixelFormat() const;   // AVPixelFormat, -1 when empty
    const AVFrame *avFrame() const { return m_frame.get(); }

    static void registerMetaType();

private:
    std::shared_ptr<AVFrame> m_frame;
};

Q_DECLARE_METATYPE(VideoFrame)
