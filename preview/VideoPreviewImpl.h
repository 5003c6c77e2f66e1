// The bridge between the stream hub and one VideoPreview: receives decoded
// frames on the decoder thread and hands them to the painter-based surface
// (which converts them as it paints), and reports the loading status of
// each start.
#pragma once

#include "preview/VideoFrame.h"

#include <QAtomicInt>
#include <QObject>

class QTimer;
class QWidget;
class VideoRendererWidget;

class VideoPreviewImpl : public QObject
{
    Q_OBJECT
public:
    // The values of VideoLoadingStatus(int).
    enum LoadingStatus {
        kLoadingTimeout = 0,   // no frame within the loading time-out of a start
        kLoadingStarted = 1,
        kFirstFrame = 2,       // first frame of a start, or a waiting start ended
        kStopped = 3,
        kStreamEnded = 4,      // the receiver's TEARDOWN of the stream
    };
    static constexpr int kLoadingTimeoutMs = 10000;

    // The surface becomes a child of view; the bridge itself has no parent.
    explicit VideoPreviewImpl(QWidget *view);
    ~VideoPreviewImpl() override;

    VideoRendererWidget *renderer() const { return m_renderer; }

    // GUI thread: a start (true) or a stop (false), see VideoPreview::setActive.
    void setActive(bool active);
    bool isActive() const { return m_active.loadAcquire() != 0; }
    bool setCameraRunning(bool run);
    bool isCameraRunning() const { return m_cameraRunning; }
    // Any thread: status 4.
    void notifyLoading();
    // Tests shorten the time-out.
    void setLoadingTimeoutMs(int ms) { m_loadingTimeoutMs = ms; }

signals:
    void VideoLoadingStatus(int status);
    void signalRenderFrame(const VideoFrame &frame);

public slots:
    // Decoder thread (direct); an empty frame (GUI thread) only ends a wait.
    void RenderFrame(const VideoFrame &frame);
    void VideoLoadingTimeout();

private slots:
    void firstFrameArrived(int generation);

private:
    void reportFirstFrame();

    VideoRendererWidget *m_renderer;
    QTimer *m_loadingTimer;
    QAtomicInt m_active{1};
    // The start (generation) waiting for its first frame; its negative once
    // the decoder thread saw the frame and the report is on its way to the
    // GUI thread; 0 when nothing is pending.
    QAtomicInt m_waitingGeneration{0};
    int m_generation = 0;          // GUI thread
    bool m_cameraRunning = false;  // GUI thread
    int m_loadingTimeoutMs = kLoadingTimeoutMs;
};
