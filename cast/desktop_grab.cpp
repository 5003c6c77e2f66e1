/*
 * Paces a grab loop and publishes its pictures under m_frameMutex. Start and stop are a handshake
 * over two atomics: doWork sets m_running before its loop, stopGrab sets m_stopRequest and waits
 * until doWork has cleared it. The grabber is made, used and destroyed inside doWork and so stays
 * on the grab thread.
 */
#include "cast/desktop_grab.h"

#include "app/QsLog.h"
#include "app/WorkerThread.h"
#include "cast/GdiScreenGrabber.h"
#include "platform/DisplayLayout.h"
#include "platform/WindowState.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstring>

desktop_grab::desktop_grab(int fps, GrabberFactory factory)
    : m_fps(fps)
    , m_factory(std::move(factory))
{
    const QSize screen = platform::screenSize();
    m_width = screen.width();
    m_height = screen.height();
    const size_t bytes = static_cast<size_t>(m_width) * m_height * 4;
    m_frontBuffer.assign(bytes, 0);
    m_backBuffer.assign(bytes, 0);
}

desktop_grab::~desktop_grab()
{
    stopGrab();
}

void desktop_grab::startGrab()
{
    QMutexLocker locker(&m_controlMutex);
    debugLog("desktop_grab startGrab begin \n");
    if (m_grabThread)
        return;
    m_grabThread = std::make_unique<QThread>();
    moveToThread(m_grabThread.get());
    m_stopRequest = 0;
    workerthread::start(m_grabThread.get(), QStringLiteral("DesktopGrab"), [this] { doWork(); },
                        [this] { return m_running.load() != 0; });
    debugLog("desktop_grab startGrab over \n");
}

void desktop_grab::stopGrab()
{
    QMutexLocker locker(&m_controlMutex);
    if (!m_grabThread)
        return;
    debugLog("desktop_grab stopGrab \n");
    if (m_running.load()) {
        m_stopRequest = 1;
        // doWork clears the request after it has destroyed the grabber, so the thread can be ended
        // once this loop is left.
        while (m_stopRequest.load())
            QThread::msleep(20);
        m_running = 0;
    }
    m_grabThread->quit();
    m_grabThread->wait();
    m_grabThread.reset();
    debugLog("desktop_grab stopGrab over  \n");
}

unsigned char *desktop_grab::getFrame()
{
    QMutexLocker locker(&m_frameMutex);
    if (!m_newFrame)
        return nullptr;
    // Copied under the lock so that doWork cannot change the back buffer halfway. The caller then
    // reads the front buffer without a lock until its next getFrame.
    std::memcpy(m_frontBuffer.data(), m_backBuffer.data(), m_backBuffer.size());
    m_newFrame = false;
    return m_frontBuffer.data();
}

void desktop_grab::doWork()
{
    debugLog("desktop_grab doWork begin \n");
    const int period = m_fps > 0 ? 1000 / m_fps : 0;
    GdiScreenGrabber *grabber = m_factory ? m_factory() : gdiGrabberCreate(platform::desktopWindowId());
    if (grabber)
        grabber->drawCursor = m_drawCursor;
    m_running = 1;
    QElapsedTimer clock;
    clock.start();
    // One period in the past, so the first pass grabs without a pause.
    qint64 last = -period;
    while (m_running.load() && !m_stopRequest.load()) {
        const qint64 elapsed = clock.elapsed() - last;
        // At 25 fps the period is 40 ms: after 15 ms the loop sleeps 25, after 32 ms it goes on at
        // once because 10 ms or less is not slept.
        if (elapsed < period && period - elapsed > 10)
            QThread::msleep(static_cast<unsigned long>(period - elapsed));
        last = clock.elapsed();
        if (!grabber) {
            continue;  // no display: keep the pace, publish nothing
        }
        const unsigned char *pixels = gdiGrabberGrab(grabber);
        if (!pixels)
            continue;  // refused by the display: no new picture
        // Locked after the grab, so a reader waits for the copy at most and not for the display.
        QMutexLocker locker(&m_frameMutex);
        ++m_frameCount;
        // The screen may have changed size since; never copy past either buffer.
        const size_t bytes = std::min(m_backBuffer.size(),
                                      static_cast<size_t>(grabber->width) * grabber->height * 4);
        std::memcpy(m_backBuffer.data(), pixels, bytes);
        m_newFrame = true;
    }
    gdiGrabberDestroy(grabber);
    m_stopRequest = 0;
    debugLog("desktop_grab doWork over \n");
}
