/*
 * Draws test pictures into one reused 32-bit buffer and wires them, with a real FFEncoder, into a
 * sender's environment. Each grabFrame() overwrites the picture returned before it, while the
 * frame number and the noise seed carry over from frame to frame. The environment's callbacks keep
 * a pointer to the SyntheticScreen, which must outlive them.
 */
#include "SyntheticGrabber.h"

#include "encoder/core/FFEncoder.h"

SyntheticGrabber::SyntheticGrabber(QSize size, quint32 bgr, bool noise)
    : m_size(size)
    , m_bgr(bgr)
    , m_noise(noise)
    , m_pixels(size_t(qMax(0, size.width() * size.height() * 4)))
{
}

unsigned char *SyntheticGrabber::grabFrame()
{
    const int w = m_size.width();
    const int h = m_size.height();
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        if (m_noise) {
            m_seed = m_seed * 1103515245u + 12345u;
            m_pixels[i] = uchar(m_seed >> 8);
            m_pixels[i + 1] = uchar(m_seed >> 16);
            m_pixels[i + 2] = uchar(m_seed >> 24);
        } else {
            m_pixels[i] = uchar(m_bgr >> 16);
            m_pixels[i + 1] = uchar(m_bgr >> 8);
            m_pixels[i + 2] = uchar(m_bgr);
        }
        m_pixels[i + 3] = 255;
    }
    if (!m_noise && w > 16 && h > 16) {
        const int block = 16;
        // Eight pixels per frame, wrapping before the right edge: at width 640 the start runs from
        // 0 to 616 and is 0 again at frame 78.
        const int x0 = (m_number * 8) % (w - block);
        for (int y = 0; y < block; ++y)
            for (int x = x0; x < x0 + block; ++x)
                m_pixels[(size_t(y) * w + x) * 4 + 1] = 255;
    }
    ++m_number;
    return m_pixels.data();
}

CastEnvironment SyntheticScreen::environment(quintptr desktop)
{
    CastEnvironment env;
    env.extendScreenEnabled = [] { return false; };
    env.captureSize = [this](quintptr) { return get(); };
    env.makeGrabber = [this](quintptr) {
        // The fields are read directly because get() would lock this non-recursive mutex a second
        // time and deadlock.
        QMutexLocker l(&mutex);
        ++grabbersMade;
        return std::unique_ptr<IScreenGrabber>(std::make_unique<SyntheticGrabber>(size, bgr, noise));
    };
    env.makeEncoder = [] { return std::unique_ptr<IScreenEncoder>(std::make_unique<FFEncoder>()); };
    env.desktopWindow = [desktop] { return desktop; };
    return env;
}
