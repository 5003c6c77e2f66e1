// A frame source for the sender tests: a picture of a given size in one
// colour (B, G, R) with a block that moves every frame, or noise that does
// not compress. Lives on the video thread like a real one.
#pragma once

#include "cast/CastEnvironment.h"

#include <QMutex>
#include <QSize>

#include <atomic>
#include <memory>
#include <vector>

class SyntheticGrabber : public IScreenGrabber
{
public:
    SyntheticGrabber(QSize size, quint32 bgr, bool noise);
    unsigned char *grabFrame() override;
    unsigned char *frameBuffer() override { return m_pixels.data(); }
    int frameSize() override { return int(m_pixels.size()); }
    void setDrawCursor(bool) override {}

private:
    QSize m_size;
    quint32 m_bgr;
    bool m_noise;
    int m_number = 0;
    quint32 m_seed = 1;
    std::vector<unsigned char> m_pixels;
};

// The test's side of a sender's environment: the picture size and colour
// may change while the sender runs.
struct SyntheticScreen
{
    QMutex mutex;
    QSize size{640, 480};
    quint32 bgr = 0xff0000; // blue
    bool noise = false;
    std::atomic<int> grabbersMade{0};

    void set(QSize s)
    {
        QMutexLocker l(&mutex);
        size = s;
    }
    QSize get()
    {
        QMutexLocker l(&mutex);
        return size;
    }
    CastEnvironment environment(quintptr desktop = 1);
};
