// The receiver-screen viewer as the main window drives it: start and stop
// the TV mirror, touch forwarding, rotation. `ViewerControl` implements it
// over the viewer the connection chose (preview/); the layout table's tests
// record the calls instead.
//
// GUI thread only.
#pragma once

#include <QString>

class ReceiverViewer
{
public:
    virtual ~ReceiverViewer() = default;
    // flag: the older receivers' product flag (true for a B2B product).
    virtual void startPreview(const QString &receiverIp, const QString &localIp, bool flag) = 0;
    virtual void stopPreview() = 0;
    virtual bool isPreviewing() const = 0;
    virtual void setTouchEnabled(bool enabled) = 0;
    virtual void setRotation(int degrees) = 0;
    virtual void resetServerRotation(int degrees) = 0;
    virtual void checkTouchDisabled() = 0;
    virtual void showPreviewNormal() = 0;
    // Raises the viewer's window above others (not kept on top).
    virtual void bringToFront() = 0;
};
