// The pushed-stream viewer: asks the receiver over its command port to push
// its screen ("TVMirrorStart"), lets that receiver through the stream hub's
// allow-list, and shows the decoded stream in a VideoPreview that fills the
// window. Watches the display's loading status: no first picture within the
// display's time-out restarts the session (twice per session, the third
// time it stops); the receiver ending its screen stream (status 4) stops the
// session and is reported with previewStopByServerSignal().
//
// The main window keeps a second, never shown instance that only hosts the
// camera bridge (setCameraRunning / isCameraRunning).
//
// Full screen: a frameless window at (0, 0) of the primary screen's width by
// its height + 1. GUI thread only.
#pragma once

#include "preview/desktop_preview_base.h"

#include <QTimer>

class QHBoxLayout;
class QLabel;
class VideoPreview;
class VideoPreviewServer;

class desktop_preview_v2 : public desktop_preview_base
{
    Q_OBJECT
public:
    enum LoadingStatus {
        LoadingTimedOut = 0,
        LoadingStarted = 1,
        LoadingFirstFrame = 2,
        LoadingStopped = 3,
        LoadingEndedByReceiver = 4,
    };
    static constexpr int kReconnectWaitMs = 1000;
    static constexpr int kMaxReconnects = 2;

    // server: the stream hub of the display; the process-wide one when null.
    explicit desktop_preview_v2(QWidget *parent = nullptr, VideoPreviewServer *server = nullptr);
    ~desktop_preview_v2() override;

    void startPreview(const QString &ip, const QString &localIp, bool hideMenu) override;
    void stopPreview() override;
    // Rotation changes during a session change nothing here.
    void resetServerRotation(int) override {}
    // True exactly while the window is visible.
    bool isPreviewing() const override { return isVisible(); }

    // The camera bridge: starts (or stops) feeding the virtual webcam from
    // the camera stream of receiverIp; true when opened (or closed).
    bool setCameraRunning(const QString &receiverIp, bool run);
    bool isCameraRunning() const;

    VideoPreview *videoPreview() const { return m_video; }
    QLabel *loadingLabel() const { return m_loadingLabel; }
    int reconnectCount() const { return m_reconnectCount; }
    bool isReconnectPending() const { return m_reconnectTimer.isActive(); }

signals:
    void previewStopByServerSignal();
    void previewByomRequestAgainSignal();

public slots:
    void toggleFullscreen() override;
    void SLOT_VideoLoadingStatus(int status);
    void SLOT_ByomRequestAgain();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void reconnect();
    void finishReconnect();
    void allowReceiver(bool allow);

    QHBoxLayout *m_layout = nullptr;
    VideoPreview *m_video = nullptr;
    QLabel *m_loadingLabel = nullptr;
    int m_reconnectCount = 0;
    QString m_ip;
    QString m_allowedIp;
    QTimer m_reconnectTimer;
};
