// The video half of a cast: on a thread of its own it connects to the
// receiver's video data port, then captures, encodes (H.264) and sends one
// frame per period, each payload behind a MirrorFrameHeader. It follows the
// receiver's wishes handed down by the cast session (size, frame rate, bit
// rate, key-frame interval and requests), rebuilds encoder and frame source
// when the picture size changes, follows a full-screen slide show started
// from a shared presentation window, and substitutes the secure-desktop
// pictures another process of this user publishes in shared memory.
//
// Outcome: errorCode() (0, or CastStatus::VideoConnectFailed, StreamLost,
// WindowClosed or NoScreenSize) and firstFrameSent(), read by the session
// when the news listener tells it that one of them may have changed.
//
// Threads: startMirror()/stopMirror() are called from one controlling
// thread (the session's); the setters may be called from any thread and
// take effect at the next pass. Frame sources and encoders live on the
// video thread only.
#pragma once

#include "cast/CastEnvironment.h"
#include "cast/CastStatus.h"
#include "cast/FramePacer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QTcpSocket;

class desktop_namager : public QObject
{
    Q_OBJECT
public:
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kWriteTimeoutMs = 3000;
    static constexpr int kPieceBytes = 600;
    static constexpr int kSendBufferBytes = 800;
    static constexpr int kDefaultFps = 25;
    // The highest frame rate taken from the receiver or the settings: above
    // what any display refreshes at (FramePacer keeps the period in µs).
    static constexpr int kMaxFps = 240;
    // Pauses before making a missing encoder or frame source again.
    static constexpr int kFirstRetryDelayMs = 250;
    static constexpr int kMaxRetryDelayMs = 4000;
    // How long the whole screen may be without a size (no monitor known)
    // before the cast ends with CastStatus::NoScreenSize.
    static constexpr int kNoScreenSizeLimitMs = 5000;
    static constexpr int kLargeFrameBytes = 153600;
    static constexpr const char *kSecureVisibleName = "zelmor_desktop_uac_visible";
    static constexpr const char *kSecureFrameName = "zelmor_desktop_uac";
    // While no secure-desktop flag segment can be opened, it is looked for
    // again after this, not on every pass.
    static constexpr int kSecureLookIntervalMs = 1000;

    explicit desktop_namager(const QByteArray &host, CastEnvironment environment = CastEnvironment::system());
    ~desktop_namager() override;

    void startMirror();
    void stopMirror();

    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused.load(); }

    // 0 means the desktop window (the whole screen).
    void setCaptureWindow(quintptr window);
    void setDrawCursor(bool draw) { m_drawCursor = draw; }
    // Ignored unless width, height and fps are > 0, and when nothing changed.
    void updateEncodeParams(int width, int height, int fps, int bitrate);
    void setIdrInterval(int ms) { m_idrInterval = ms; }
    void requestIdr() { m_idrPending = 1; }

    int errorCode() const { return m_errorCode.load(); }
    // Extended casting was on, but its virtual monitor could not be made:
    // this sender casts the primary screen instead. Set at construction.
    bool extendedScreenFailed() const { return m_extendedScreenFailed; }
    bool firstFrameSent() const { return m_firstFrameSent.load(); }
    // The shared window counts as shown (the session sends the negation as
    // "WindowSharePause").
    bool windowShown() const { return m_windowShown.load(); }
    // "%d/%d/%d/%d/%d/%d/%d": encode width and height, KiB sent in the last
    // second, grab ms, encode ms, frames sent in the last second, fps.
    QString statisticsText() const;
    int fps() const;
    // The segment names of the secure-desktop pictures (tests use their own).
    void setSecureDesktopNames(const QString &visibleName, const QString &frameName);
    // How many times the video thread tried to open the secure-desktop flag
    // segment.
    int secureDesktopLookups() const { return m_secureLookups.load(); }
    // Called on the video thread once the first frame was sent and when the
    // thread ends (a failure, a closed window, a stop). Set before
    // startMirror().
    void setNewsListener(std::function<void()> news) { m_news = std::move(news); }

    // How the video data port sends a frame; public for tests of the framing.
    static QByteArray frameHeader(int payloadBytes, int type);
    // First offset i < length - 4 holding 00 00 00 01; -1 when none.
    static int findStartCode(const unsigned char *buffer, int length);
    // length >= 5, starts with 00 00 00 01 and the NAL type is 5 (IDR).
    static bool isIdrAccessUnit(const unsigned char *buffer, int length);
    // A process whose full-screen window is followed as a slide show.
    static bool isSlideShowProcess(const QString &processName);
    // The foreground window when it belongs to such a process and covers
    // exactly the area a cast of the desktop shows; else 0.
    static quintptr slideShowWindow(const CastEnvironment &env);

signals:
    void notifyStatus(int status);

public slots:
    void doWork();

private:
    struct EncodeParams
    {
        int width = 1920;
        int height = 1080;
        int fps = kDefaultFps;
        float bitrate = 0;
    };

    // What a pass of the frame loop does next.
    enum class Pass { Go, Skip, Stop };
    struct Pacing
    {
        explicit Pacing(FramePacer::Clock clock)
            : pacer(std::move(clock))
        {
        }
        FramePacer pacer;
        int lastSize = 0; // bytes of the last frame sent
    };

    void frameLoop();
    // The steps of one pass, in order.
    void pace(Pacing &pacing);
    void followExtendedScreenPlace();
    Pass checkCaptureTarget(quintptr window);
    Pass prepareSourceAndEncoder(const QSize &area);
    const unsigned char *takeFrame(const QSize &area);
    int encodeFrame(const unsigned char *frame);
    bool sendFrame(int size, std::vector<unsigned char> &header);
    void noteFrameSent(Pacing &pacing, int size);

    void screenCaptureInit();
    void screenCaptureUninit();
    void screenEncoderInit();
    std::unique_ptr<IScreenEncoder> makeEncoder(const QSize &area, const EncodeParams &p);
    void screenEncoderUninit();
    bool followSlideShow();
    bool windowVisibilityAllowsFrame();
    const unsigned char *secureDesktopFrame(int expectedBytes, bool *published);
    void noteSecureProblem(const QString &problem);
    int sendFramePacket(const unsigned char *data, int length, int type);
    void updateStatistics(int size, int grabMs, int encodeMs);
    EncodeParams params() const;
    qint64 nowMs() const;

    QByteArray m_host;
    CastEnvironment m_env;
    int m_dataPort;
    std::unique_ptr<QThread> m_thread;
    QMutex m_mutex;               // start and stop
    mutable QMutex m_paramMutex;  // m_params, m_statistics, names
    EncodeParams m_params;
    QString m_statistics;
    QString m_secureVisibleName;
    QString m_secureFrameName;

    std::atomic<int> m_errorCode{0};
    std::atomic<bool> m_firstFrameSent{false};
    std::atomic<bool> m_windowShown{false};
    std::atomic<int> m_running{0};
    std::atomic<int> m_started{0}; // doWork has begun (stays set after it ends)
    std::atomic<int> m_stopRequest{0};
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_drawCursor{false};
    std::atomic<bool> m_reinitRequest{false};
    std::atomic<int> m_idrInterval{0};
    std::atomic<int> m_idrPending{0};
    std::atomic<quintptr> m_captureWindow{0};
    std::atomic<int> m_secureLookups{0};
    std::function<void()> m_news;

    // Video thread only.
    QTcpSocket *m_socket = nullptr;
    std::unique_ptr<IScreenGrabber> m_frameSource;
    std::unique_ptr<IScreenEncoder> m_encoder;
    std::vector<unsigned char> m_output;
    QElapsedTimer m_clock;
    bool m_sendHeaderNext = true;
    bool m_hwEncoderBanned = false;
    QString m_processName;
    quintptr m_savedWindow = 0;
    bool m_virtualMonitorPrimary = true;
    bool m_extendApplied = false;  // the virtual monitor awaits its mode
    bool m_extendedScreenFailed = false;
    int m_showDelay = 0;
    qint64 m_lastIdrTime = 0;
    int m_frameCount = 0;
    qint64 m_byteCount = 0;
    qint64 m_lastStatisticsTime = 0;
    int m_lastGrabMs = 0;
    int m_lastEncodeMs = 0;
    int m_failedInits = 0;
    qint64 m_retryAtMs = 0;
    int m_retryDelayMs = kFirstRetryDelayMs;
    qint64 m_noScreenSizeSinceMs = -1;
    QString m_secureProblem; // the last secure-desktop problem logged
    qint64 m_secureLookAtMs = 0; // the next try to open the flag segment
};
