// The stream hub: owns the PC-side stream receiver, takes every payload it
// delivers and routes camera payloads (512, 513) to the camera feed and all
// others to the screen decoder, whose pictures go to every active preview
// bridge. One per process, created by the first VideoPreview.
//
// The hub also owns the receiver's allow-list: the camera source is allowed
// while the camera runs, a viewer's receiver while it views; payloads of
// anybody else are dropped.
#pragma once

#include "preview/StreamReceiverLink.h"
#include "preview/VideoFrame.h"

#include <QAtomicInt>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVector>

#include <memory>

class CameraH264Thread;
class QTimer;
class VideoPreviewImpl;
class decoderThread;

class VideoPreviewServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int kByomPollMs = 3000;
    // The Zelmor.ini key of the decode-log switch.
    static const char *const kByomLogOutKey;

    // The process-wide hub; created (with its threads and the receiver) on
    // the first call, never destroyed. GUI thread.
    static VideoPreviewServer *instance();
    // The factory instance() and later hubs create the receiver with; set it
    // before the first VideoPreview is built. Unset (or set empty): the
    // program's stream receiver on its default ports. A factory returning
    // null leaves the hub without a receiver.
    static void setStreamReceiverFactory(StreamReceiverFactory factory);

    // A hub of its own (tests, benchmark); instance() is the program's.
    explicit VideoPreviewServer(QObject *parent = nullptr);
    ~VideoPreviewServer() override;

    // GUI thread. A bridge is listed at most once; unregister before it dies.
    void registerPreview(VideoPreviewImpl *bridge);
    void unregisterPreview(VideoPreviewImpl *bridge);

    // Stream receiver's data thread: copies the payload before returning;
    // holds the caller while the target queue is full.
    void dispatchPacket(const QString &address, const unsigned char *payload, int length, int type);
    // The loading entry: status 4 to every bridge. Any thread.
    static void previewLoadingCallback(void *server);
    // The audio-block entry: audio is not played, the block is discarded.
    void receiveAudio(const QString &address, const unsigned char *data, int length, int kind);

    // GUI thread. Allows the camera source and restarts the camera feed's
    // no-picture clock (the camera was switched on).
    void setCameraSourceIp(const QString &address);
    // The camera was switched off: its source is no longer allowed.
    void clearCameraSource();
    // A viewer starts (allow) or ends viewing the receiver at address.
    void allowViewerSource(const QString &address, bool allow);

    // GUI thread. Whether the stream receiver listens on its ports; after a
    // failed start (another program held them) it is started again first.
    bool ensureReceiving();

    // Whether BYOMLogOut in the per-user Zelmor.ini is exactly 1.
    static bool readByomLogOut();
    bool byomLogOut() const { return m_byomLogOut.loadAcquire() != 0; }

    decoderThread *screenFeed() const { return m_decoder.get(); }
    CameraH264Thread *cameraFeed() const { return m_camera.get(); }
    // The table handed to the receiver (its entries reach this hub).
    const StreamReceiverCallbacks &callbacks() const { return m_callbacks; }

signals:
    void signal_request_byom();

public slots:
    // Decoder thread, direct: hands the frame to every active bridge.
    void RenderFrame(const VideoFrame &frame);
    void slot_request_byom();
    void checkByomLogOutSlot();

private:
    bool senderAllowed(const QString &address, int type) const;
    void updateAllowList();
    void logDispatch(const QString &address, int length, int type);

    mutable QMutex m_bridgesMutex;   // GUI writes; decoder and receiver threads read
    QVector<VideoPreviewImpl *> m_bridges;
    std::unique_ptr<decoderThread> m_decoder;
    std::unique_ptr<CameraH264Thread> m_camera;
    std::unique_ptr<StreamReceiverLink> m_receiver;
    bool m_receiving = false;
    StreamReceiverCallbacks m_callbacks{};

    mutable QMutex m_allowMutex;
    QString m_cameraSource;
    QSet<QString> m_viewerSources;

    QAtomicInt m_byomLogOut{0};
    QTimer *m_byomTimer = nullptr;
    qint64 m_lastLogMs = -1000000;    // data thread only; far enough back for the first line
};
