/*
 * Passes the calls on to the viewer with their arguments unchanged; only bringToFront() goes
 * through the platform layer, using the viewer's window id. The viewer pointer is borrowed and not
 * deleted here, so it has to be non-null and outlive the calls made through this object.
 */
#include "mainwindow/ViewerControl.h"

#include "platform/WindowFront.h"
#include "preview/desktop_preview_control.h"

void ViewerControl::startPreview(const QString &receiverIp, const QString &localIp, bool flag)
{
    m_viewer->startPreview(receiverIp, localIp, flag);
}

void ViewerControl::stopPreview()
{
    m_viewer->stopPreview();
}

bool ViewerControl::isPreviewing() const
{
    return m_viewer->isPreviewing();
}

void ViewerControl::setTouchEnabled(bool enabled)
{
    m_viewer->setTouchEnabled(enabled);
}

void ViewerControl::setRotation(int degrees)
{
    m_viewer->setRotation(degrees);
}

void ViewerControl::resetServerRotation(int degrees)
{
    m_viewer->resetServerRotation(degrees);
}

void ViewerControl::checkTouchDisabled()
{
    m_viewer->checkTouchDisabled();
}

void ViewerControl::showPreviewNormal()
{
    m_viewer->showPreviewNormal();
}

void ViewerControl::bringToFront()
{
    platform::bringWindowToFront(m_viewer->previewWinId(), false);
}
