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
    // Whoever clears the waiting start reports its first frame, once.
    const int waiting = m_waitingGeneration.loadAcquire();
    if (waiting != 0 && m_waitingGeneration.testAndSetOrdered(waiting, 0)) {
        if (QThread::currentThread() == thread())
            firstFrameArrived(waiting);
        else
            QMetaObject::invokeMethod(this, "firstFrameArrived", Qt::QueuedConnection,
                                      Q_ARG(int, waiting));
    }
    if (!frame.isValid())
        return;
    const QImage image = m_converter.toRgb32(frame, m_renderer->targetSize());
    if (!image.isNull())
        m_renderer->setImage(image);
}

void VideoPreviewImpl::firstFrameArrived(int generation)
{
    // A frame of a start that was superseded meanwhile reports nothing.
    if (generation != m_generation)
        return;
    m_loadingTimer->stop();
    emit VideoLoadingStatus(kFirstFrame);
}

void VideoPreviewImpl::VideoLoadingTimeout()
{
    // The wait may have ended on the decoder thread just before: no status 0
    // after a status 2 of the same start.
    if (m_waitingGeneration.loadAcquire() != m_generation)
        return;
    QLOG_ERROR() << "Video Loading Timeout.";
    emit VideoLoadingStatus(kLoadingTimeout);
}

void VideoPreviewImpl::setActive(bool active)
{
    m_active.storeRelease(active ? 1 : 0);
    RenderFrame(VideoFrame());   // ends a start still waiting: status 2
    ++m_generation;
    if (m_generation <= 0)
        m_generation = 1;
    m_loadingTimer->stop();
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
