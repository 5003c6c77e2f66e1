// The widget that shows the receiver's pushed screen, and the switch of the
// camera bridge. Its bridge (VideoPreviewImpl) is registered with the stream
// hub for the widget's lifetime.
#pragma once

#include <QString>
#include <QWidget>

class VideoPreviewImpl;
class VideoPreviewServer;

class VideoPreview : public QWidget
{
    Q_OBJECT
public:
    // server: the hub to register with; the process-wide one when null.
    explicit VideoPreview(QWidget *parent = nullptr, VideoPreviewServer *server = nullptr);
    ~VideoPreview() override;

    // A start (true): status 1 and the loading time-out; a stop: status 3.
    void setActive(bool active);
    bool isActive() const;
    // Camera on: allows the camera source, restarts the camera feed's clock
    // and opens the virtual webcam; false when it cannot be opened. Off:
    // closes the webcam and returns true.
    bool setCameraRunning(const QString &address, bool run);
    bool isCameraRunning() const;
    VideoPreviewImpl *impl() const { return m_impl; }
    VideoPreviewServer *server() const { return m_server; }

signals:
    void VideoLoadingStatus(int status);
    void ByomRequestAgain();

public slots:
    void SLOT_VideoLoadingStatus(int status);
    void SLOT_RequestByom();

private:
    VideoPreviewServer *m_server;
    VideoPreviewImpl *m_impl;
};
