/*
 * Holds one libavcodec picture through a shared reference of its own; without one, the size reads
 * 0 and the format -1.
 */
#include "preview/VideoFrame.h"

extern "C" {
#include <libavutil/frame.h>
}

VideoFrame::VideoFrame(const AVFrame *frame)
{
    if (!frame)
        return;
    AVFrame *ref = av_frame_alloc();
    if (!ref)
        return;
    if (av_frame_ref(ref, frame) < 0) {
        av_frame_free(&ref);
        return;
    }
    // Copies share this one reference; the last to go frees it, on whichever thread that happens.
    m_frame.reset(ref, [](AVFrame *f) { av_frame_free(&f); });
}

int VideoFrame::width() const { return m_frame ? m_frame->width : 0; }
int VideoFrame::height() const { return m_frame ? m_frame->height : 0; }
int VideoFrame::pixelFormat() const { return m_frame ? m_frame->format : -1; }

void VideoFrame::registerMetaType()
{
    qRegisterMetaType<VideoFrame>("VideoFrame");
}
