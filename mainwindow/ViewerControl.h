// The main window's view of the current receiver viewer: the viewer chosen
// for the connection, driven through its viewer interface, brought to the
// front through the platform. GUI thread only.
#pragma once

#include "mainwindow/ReceiverViewer.h"

class desktop_preview_control;

class ViewerControl : public ReceiverViewer
{
public:
    explicit ViewerControl(desktop_preview_control *viewer) : m_viewer(viewer) {}

    desktop_preview_control *viewer() const { return m_viewer; }

    void startPreview(const QString &receiverIp, const QString &localIp, bool flag) override;
    void stopPreview() override;
    bool isPreviewing() const override;
    void setTouchEnabled(bool enabled) override;
    void setRotation(int degrees) override;
    void resetServerRotation(int degrees) override;
    void checkTouchDisabled() override;
    void showPreviewNormal() override;
    void bringToFront() override;

private:
    desktop_preview_control *m_viewer;
};
