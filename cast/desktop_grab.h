// Grabs the whole screen at a fixed frame rate on a thread of its own and
// hands out the newest picture through a double buffer: the grab thread
// writes the back buffer, getFrame copies it to the front buffer for its
// caller. Nothing in the client uses it yet; it is the timed companion of
// the frame sources that the video sender drives itself.
//
// startGrab and stopGrab from one controlling thread (serialised by a
// mutex); getFrame from any one reader thread. The buffers are owned by the
// object; the front buffer stays valid until it is destroyed.
#pragma once

#include <QMutex>
#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct GdiScreenGrabber;

class desktop_grab : public QObject
{
    Q_OBJECT
public:
    // Makes the grabber on the grab thread; the default grabs the desktop.
    using GrabberFactory = std::function<GdiScreenGrabber *()>;

    explicit desktop_grab(int fps, GrabberFactory factory = GrabberFactory());
    ~desktop_grab() override;

    void startGrab();
    void stopGrab();
    // The newest picture once (width * height * 4 bytes, see
    // GdiScreenGrabber), or null when none came since the last call. A grab
    // the display refused brings no picture.
    unsigned char *getFrame();

    int width() const { return m_width; }
    int height() const { return m_height; }
    int frameCount() const { return m_frameCount.load(); } // pictures grabbed
    bool isRunning() const { return m_running.load() != 0; }

public slots:
    void doWork();

private:
    std::unique_ptr<QThread> m_grabThread;
    QMutex m_controlMutex;
    QMutex m_frameMutex;
    std::vector<unsigned char> m_frontBuffer;
    std::vector<unsigned char> m_backBuffer;
    bool m_newFrame = false;
    std::atomic<int> m_frameCount{0};
    std::atomic<int> m_running{0};
    std::atomic<int> m_stopRequest{0};
    bool m_drawCursor = false;
    int m_fps = 0;
    GrabberFactory m_factory;
    int m_width = 0;
    int m_height = 0;
};
