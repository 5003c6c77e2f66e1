#include "preview/VideoPreviewImpl.h"

#include "app/QsLog.h"
#include "preview/CameraManager.h"
#include "preview/VideoRendererWidget.h"

#include <QThread>
#include <QTimer>

VideoPreviewImpl::VideoPreviewImpl(QWidget *view)
    : QObject(nullptr)
    , m_renderer(new VideoRendererWidget(view))
    , m_loadingTimer(new QTimer(this))
{
    VideoFrame::registerMetaType();
    m_loadingTimer->setSingleShot(true);
    m_loadingTimer->setTimerType(Qt::PreciseTimer);
    connect(m_loadingTimer, &QTimer::timeout, this, &VideoPreviewImpl::VideoLoadingTimeout);
    connect(this, &VideoPreviewImpl::signalRenderFrame, this, &VideoPreviewImpl::RenderFrame,
            Qt::DirectConnection);
}

VideoPreviewImpl::~VideoPreviewImpl() = default;

void VideoPreviewImpl::RenderFrame(const VideoFrame &frame)
{
    if (QThread::currentThread() == thread()) {
        // GUI thread (an empty frame from setActive): report a start still
        // waiting, or one whose first frame is on its way, now.
        const int waiting = m_waitingGeneration.fetchAndStoreOrdered(0);
        if (waiting != 0)
            reportFirstFrame();
    } else {
        // Decoder thread: mark the start's first frame as arrived (the
        // negative generation) and let the GUI thread report it.
        const int waiting = m_waitingGeneration.loadAcquire();
        if (waiting > 0 && m_waitingGeneration.testAndSetOrdered(waiting, -waiting))
            QMetaObject::invokeMethod(this, "firstFrameArrived", Qt::QueuedConnection, Q_ARG(int, waiting));
    }
    if (!frame.isValid())
        return;
    // Converted while it is painted, straight into the window's pixels.
    m_renderer->setFrame(frame);
}

void VideoPreviewImpl::firstFrameArrived(int generation)
{
    // Reported already when a start or stop came first.
    if (m_waitingGeneration.testAndSetOrdered(-generation, 0))
        reportFirstFrame();
}

void VideoPreviewImpl::reportFirstFrame()
{
    m_loadingTimer->stop();
    emit VideoLoadingStatus(kFirstFrame);
}

void VideoPreviewImpl::VideoLoadingTimeout()
{
    // Only while this start still waits: once its first frame has arrived
    // (also when its status 2 is still on the way) no status 0 follows.
    if (m_waitingGeneration.loadAcquire() != m_generation)
        return;
    QLOG_ERROR() << "Video Loading Timeout.";
    emit VideoLoadingStatus(kLoadingTimeout);
}

void VideoPreviewImpl::setActive(bool active)
{
    m_active.storeRelease(active ? 1 : 0);
    RenderFrame(VideoFrame());   // ends a start still waiting: status 2
    m_loadingTimer->stop();
    m_generation = m_generation >= 0x3fffffff ? 1 : m_generation + 1;
    m_waitingGeneration.storeRelease(active ? m_generation : 0);
    if (active) {
        emit VideoLoadingStatus(kLoadingStarted);
        m_loadingTimer->start(m_loadingTimeoutMs);
    } else {
        emit VideoLoadingStatus(kStopped);
    }
}

bool VideoPreviewImpl::setCameraRunning(bool run)
{
    m_cameraRunning = run;
    if (!run) {
        CameraManager::instance()->uninit();
        return true;
    }
    return CameraManager::instance()->init() >= 0;
}

void VideoPreviewImpl::notifyLoading()
{
    emit VideoLoadingStatus(kStreamEnded);
}
