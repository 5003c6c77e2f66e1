// A receiver-screen viewer as the main window drives it: the stills viewer
// (desktop_preview) for older receivers, the pushed-stream viewer
// (desktop_preview_v2) for receivers with the second-version viewer feature.
// GUI thread only.
#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

class desktop_preview_control
{
public:
    virtual ~desktop_preview_control() = default;

    // Starts viewing the receiver at ip and shows the window. Keys are not
    // captured when ip equals localIp (the receiver runs on this PC).
    // hideMenu hides the side menu (the pushed-stream viewer only).
    virtual void startPreview(const QString &ip, const QString &localIp, bool hideMenu) = 0;
    // Whether the receiver allows remote control from this PC (initially true).
    virtual void setTouchEnabled(bool enabled) = 0;
    virtual void setRotation(int degrees) = 0;
    // A rotation announced during a session.
    virtual void resetServerRotation(int degrees) = 0;
    virtual void stopPreview() = 0;
    virtual void setMainWindow(QWidget *mainWindow) = 0;
    virtual bool isPreviewing() const = 0;
    // Closes the drawing overlay with a notice when remote control was withdrawn.
    virtual void checkTouchDisabled() = 0;
    virtual void showPreviewNormal() = 0;
    // The window's native id.
    virtual quintptr previewWinId() = 0;
};
