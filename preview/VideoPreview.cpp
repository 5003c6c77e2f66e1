/*
 * Ties one bridge to the hub for the widget's lifetime and passes loading statuses and BYOM
 * requests on as the widget's own signals. Screen starts and stops go to the bridge alone, while a
 * camera switch changes the hub's allowed source first and then the bridge.
 */
#include "preview/VideoPreview.h"

#include "preview/VideoPreviewImpl.h"
#include "preview/VideoPreviewServer.h"
#include "preview/VideoRendererWidget.h"

#include <QVBoxLayout>

VideoPreview::VideoPreview(QWidget *parent, VideoPreviewServer *server)
    : QWidget(parent)
    , m_server(server ? server : VideoPreviewServer::instance())
    , m_impl(new VideoPreviewImpl(this))
{
    m_server->registerPreview(m_impl);
    connect(m_server, &VideoPreviewServer::signal_request_byom, this, &VideoPreview::SLOT_RequestByom);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_impl->renderer());
    connect(m_impl, &VideoPreviewImpl::VideoLoadingStatus, this, &VideoPreview::SLOT_VideoLoadingStatus);
}

VideoPreview::~VideoPreview()
{
    // After this no frame reaches the bridge or its surface.
    m_server->unregisterPreview(m_impl);
    // Deleted by hand because the bridge has no parent; its surface is a child of this widget.
    delete m_impl;
}

void VideoPreview::setActive(bool active)
{
    m_impl->setActive(active);
}

bool VideoPreview::isActive() const
{
    return m_impl->isActive();
}

bool VideoPreview::setCameraRunning(const QString &address, bool run)
{
    // Stopping a preview whose camera is not running leaves the hub's source alone, as another
    // preview may have set it.
    if (run)
        m_server->setCameraSourceIp(address);
    else if (m_impl->isCameraRunning())
        m_server->clearCameraSource();
    return m_impl->setCameraRunning(run);
}

bool VideoPreview::isCameraRunning() const
{
    return m_impl->isCameraRunning();
}

void VideoPreview::SLOT_VideoLoadingStatus(int status)
{
    emit VideoLoadingStatus(status);
}

void VideoPreview::SLOT_RequestByom()
{
    emit ByomRequestAgain();
}
