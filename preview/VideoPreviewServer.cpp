/*
 * Connects the stream receiver's plain C entries with the preview bridges. An entry finds the hub
 * through g_owner or its owner argument; a packet is then checked against the allowed senders and
 * queued in the camera feed or the screen decoder, whose frames come back through RenderFrame and
 * go out to the active bridges. One mutex guards the bridge list and another the allowed senders,
 * as both are used from several threads. The feeds are started before the receiver, so the first
 * packet finds them running.
 */
#include "preview/VideoPreviewServer.h"

#include "app/QsLog.h"
#include "app/SettingsFiles.h"
#include "preview/CameraH264Thread.h"
#include "preview/PayloadType.h"
#include "preview/RidevezReceiverLink.h"
#include "preview/VideoPreviewImpl.h"
#include "preview/decoderThread.h"

#include <QAtomicPointer>
#include <QElapsedTimer>
#include <QSettings>
#include <QTimer>
#include <QtDebug>

const char *const VideoPreviewServer::kByomLogOutKey = "BYOMLogOut";

namespace {

// The receiver's entries without an owner argument reach the hub through
// this, written before the receiver starts.
QAtomicPointer<VideoPreviewServer> g_owner;

QMutex g_factoryMutex;
StreamReceiverFactory g_factory;

constexpr qint64 kDispatchLogGapMs = 1000;

void videoSetup(const char *) { qDebug("video_setup"); }
void videoClose(const char *) { qDebug("video_close"); }
void heartbeat(const char *) {}

void loadingNotice(void *owner, const char *)
{
    VideoPreviewServer::previewLoadingCallback(owner);
}

void packetEntry(const char *address, const unsigned char *payload, int length, int type)
{
    // Without a hub the packet is dropped. A null address becomes an empty string, which
    // senderAllowed refuses for camera payloads.
    if (VideoPreviewServer *owner = g_owner.loadAcquire())
        owner->dispatchPacket(QString::fromLatin1(address ? address : ""), payload, length, type);
}

void *audioInit(void *, int bits, int channels, int rate)
{
    qDebug("audio_init %d %d %d", bits, channels, rate);
    // The null handle is harmless to the other audio entries here, as none of them uses it.
    return nullptr;
}

void audioProcess(void *, void *, const char *address, const unsigned char *data, int length, int kind)
{
    if (VideoPreviewServer *owner = g_owner.loadAcquire())
        owner->receiveAudio(QString::fromLatin1(address ? address : ""), data, length, kind);
}

void audioDestroy(void *, void *) { qDebug("audio_destroy"); }
void audioFlush(void *, void *) { qDebug("audio_flush"); }
void audioSetVolume(void *, void *, float) { qDebug("audio_set_volume"); }
void audioSetMetadata(void *, void *, const void *, int) { qDebug("audio_set_metadata"); }
void audioSetCoverart(void *, void *, const void *, int) { qDebug("audio_set_coverart"); }

qint64 uptimeMs()
{
    // The clock starts at the first call, so the first value is about 0; the function-local static
    // makes that start happen once even with several threads.
    static const QElapsedTimer started = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return started.elapsed();
}

} // namespace

VideoPreviewServer *VideoPreviewServer::instance()
{
    static QMutex mutex;
    static VideoPreviewServer *server = nullptr;
    QMutexLocker lock(&mutex);
    if (!server)
        server = new VideoPreviewServer();
    return server;
}

void VideoPreviewServer::setStreamReceiverFactory(StreamReceiverFactory factory)
{
    QMutexLocker lock(&g_factoryMutex);
    g_factory = std::move(factory);
}

VideoPreviewServer::VideoPreviewServer(QObject *parent)
    : QObject(parent)
{
    VideoFrame::registerMetaType();

    m_decoder = std::make_unique<decoderThread>();
    // Direct, so frames are handed out on the decoder thread instead of waiting for the GUI
    // thread's event loop.
    connect(m_decoder.get(), &decoderThread::RenderFrame, this, &VideoPreviewServer::RenderFrame,
            Qt::DirectConnection);
    m_decoder->start(QThread::InheritPriority);

    m_camera = std::make_unique<CameraH264Thread>();
    // With the default connection type, a request raised on another thread is queued to the hub's
    // own thread.
    connect(m_camera.get(), &CameraH264Thread::signal_request_byom, this,
            &VideoPreviewServer::slot_request_byom);
    m_camera->startFeed();

    m_byomTimer = new QTimer(this);
    connect(m_byomTimer, &QTimer::timeout, this, &VideoPreviewServer::checkByomLogOutSlot);
    m_byomTimer->start(kByomPollMs);

    m_callbacks = StreamReceiverCallbacks{nullptr,        videoSetup,     videoClose,
                                          loadingNotice,  heartbeat,      packetEntry,
                                          audioInit,      audioProcess,   audioDestroy,
                                          audioFlush,     audioSetVolume, audioSetMetadata,
                                          audioSetCoverart, nullptr,      nullptr};
    StreamReceiverFactory factory;
    {
        QMutexLocker lock(&g_factoryMutex);
        // The factory is copied under the lock and called after it is released, so a factory that
        // calls setStreamReceiverFactory itself does not deadlock.
        factory = g_factory ? g_factory : RidevezReceiverLink::defaultFactory();
    }
    // Must precede the start, or early packets would find no hub. With several hubs the newest
    // takes over the entries that carry no owner.
    g_owner.storeRelease(this);
    m_receiver = factory(m_callbacks, this);
    if (!m_receiver) {
        QLOG_WARN() << "VideoPreviewServer: no stream receiver; pushed streams are not received";
        return;
    }
    // Nobody is allowed yet at this point, so the receiver gets an empty list before it begins to
    // listen.
    updateAllowList();
    m_receiving = m_receiver->start() >= 0;   // the receiver logs the outcome
}

bool VideoPreviewServer::ensureReceiving()
{
    // A receiver that already listens is not started twice; without a receiver the answer stays
    // false.
    if (!m_receiving && m_receiver)
        m_receiving = m_receiver->start() >= 0;
    return m_receiving;
}

VideoPreviewServer::~VideoPreviewServer()
{
    // The receiver first, so no entry runs into the feeds while they stop.
    m_receiver.reset();
    // Clears the pointer only if it still names this hub, so a hub created later keeps receiving.
    g_owner.testAndSetOrdered(this, nullptr);
    m_decoder->stop();
    m_camera->stop();
}

void VideoPreviewServer::registerPreview(VideoPreviewImpl *bridge)
{
    QMutexLocker lock(&m_bridgesMutex);
    if (bridge && !m_bridges.contains(bridge))
        m_bridges.append(bridge);
}

void VideoPreviewServer::unregisterPreview(VideoPreviewImpl *bridge)
{
    // Waits for a delivery in progress, so the bridge is not used once this returns.
    QMutexLocker lock(&m_bridgesMutex);
    m_bridges.removeAll(bridge);
}

void VideoPreviewServer::dispatchPacket(const QString &address, const unsigned char *payload,
                                        int length, int type)
{
    // The receiver filters by address alone; this check also looks at the type. A camera source
    // that sends a screen payload is dropped here unless it is a viewer source too.
    if (!senderAllowed(address, type))
        return;
    logDispatch(address, length, type);
    if (payloadtype::isCamera(type))
        m_camera->pushPacket(payload, length, type);
    else
        m_decoder->pushPacket(payload, length, type);
}

void VideoPreviewServer::logDispatch(const QString &address, int length, int type)
{
    if (!byomLogOut())
        return;
    const qint64 now = uptimeMs();
    // At most one line per gap: after a line at 5000 ms, a packet at 6000 is skipped and one at
    // 6001 is logged. The initial -1000000 lets the first packet through.
    if (now - m_lastLogMs <= kDispatchLogGapMs)
        return;
    m_lastLogMs = now;
    QLOG_INFO() << "AVC Decode" << qPrintable(address) << length << type;
}

void VideoPreviewServer::previewLoadingCallback(void *server)
{
    auto *hub = static_cast<VideoPreviewServer *>(server);
    if (!hub)
        return;
    // The lock is held while the bridges emit. A slot that runs directly from that signal must not
    // register or unregister a preview, since the mutex is not recursive.
    QMutexLocker lock(&hub->m_bridgesMutex);
    for (VideoPreviewImpl *bridge : qAsConst(hub->m_bridges))
        bridge->notifyLoading();
}

void VideoPreviewServer::receiveAudio(const QString &, const unsigned char *, int, int)
{
}

void VideoPreviewServer::RenderFrame(const VideoFrame &frame)
{
    QMutexLocker lock(&m_bridgesMutex);
    for (VideoPreviewImpl *bridge : qAsConst(m_bridges)) {
        // Emitting under the lock is what makes unregisterPreview wait for a delivery. The signal
        // leads straight into the bridge's RenderFrame on this same thread, so slow work there
        // holds up decoding.
        if (bridge->isActive())
            emit bridge->signalRenderFrame(frame);
    }
}

void VideoPreviewServer::slot_request_byom()
{
    emit signal_request_byom();
}

bool VideoPreviewServer::readByomLogOut()
{
    QSettings settings(settingsfiles::dataZelmorIniPath(), QSettings::IniFormat);
    bool ok = false;
    // A missing key or a value that is not a number leaves ok false, which counts as off.
    const int value = settings.value(QLatin1String(kByomLogOutKey)).toInt(&ok);
    return ok && value == 1;
}

void VideoPreviewServer::checkByomLogOutSlot()
{
    // Cached in an atomic so the data thread can test the switch for each packet without opening
    // the file. The first poll comes 3 seconds after construction; until then the switch is off.
    m_byomLogOut.storeRelease(readByomLogOut() ? 1 : 0);
}

void VideoPreviewServer::setCameraSourceIp(const QString &address)
{
    {
        QMutexLocker lock(&m_allowMutex);
        m_cameraSource = address;
    }
    // Called after the lock is released, because updateAllowList takes the same non-recursive
    // mutex.
    updateAllowList();
    m_camera->restartClock();
}

void VideoPreviewServer::clearCameraSource()
{
    {
        QMutexLocker lock(&m_allowMutex);
        m_cameraSource.clear();
    }
    updateAllowList();
}

void VideoPreviewServer::allowViewerSource(const QString &address, bool allow)
{
    {
        QMutexLocker lock(&m_allowMutex);
        // A set, not a count: allowing an address twice and removing it once leaves it not
        // allowed.
        if (allow)
            m_viewerSources.insert(address);
        else
            m_viewerSources.remove(address);
    }
    updateAllowList();
}

bool VideoPreviewServer::senderAllowed(const QString &address, int type) const
{
    QMutexLocker lock(&m_allowMutex);
    // The empty test matters: with no camera source set, a packet without an address would
    // otherwise compare equal and pass.
    if (payloadtype::isCamera(type))
        return !m_cameraSource.isEmpty() && address == m_cameraSource;
    return m_viewerSources.contains(address);
}

void VideoPreviewServer::updateAllowList()
{
    QStringList allowed;
    {
        QMutexLocker lock(&m_allowMutex);
        allowed = m_viewerSources.values();
        // A camera source that is also a viewer source is listed once, and it stays listed while
        // either use remains.
        if (!m_cameraSource.isEmpty() && !allowed.contains(m_cameraSource))
            allowed << m_cameraSource;
    }
    // QSet has no fixed order; sorting gives the receiver the same list for the same senders.
    allowed.sort();
    // Runs with the mutex released, so the receiver is not called under it. Without a receiver the
    // sources are still recorded for senderAllowed.
    if (m_receiver)
        m_receiver->setAllowedSenders(allowed);
}
