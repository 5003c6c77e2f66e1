/*
 * Casts the whole desktop through three parts the constructor starts together: a mirror-state
 * channel, an RTSP session and a keep-alive. Their signals are passed on as this object's own.
 * Stopping the session only sets the keep-alive's status to false; its thread runs until
 * destruction.
 */
#include "api/ApiDesktopCast.h"

#include "app/QsLog.h"
#include "cast/MirrorStateManager.h"
#include "cast/desktop_rtsp.h"
#include "connect/desktop_heartbeat.h"
#include "platform/WindowState.h"

ApiDesktopCast::ApiDesktopCast(const QString &address, QObject *parent)
    : ApiCast(parent)
{
    m_cast.mirrorState = std::make_unique<MirrorStateManager>(address);
    MirrorStateManager *channel = m_cast.mirrorState.get();
    connect(channel, &MirrorStateManager::SignalStateMessag, this, [this, channel](const QString &) {
        // The message text is not used: any message prompts a look at the flag, and 0 means the
        // receiver ended the cast.
        if (channel->needReconnect.load() == 0)
            emit receiverEnded();
    });

    // The whole desktop, to a receiver of the current kind (the API talks
    // to it over the control channel).
    m_cast.session = std::make_unique<desktop_rtsp>(address.toLatin1(), platform::desktopWindow(), false);
    m_cast.session->setOption(0);
    // Queued, so the slots run from this thread's event loop and not inside the sender's call.
    connect(m_cast.session.get(), &desktop_rtsp::notifyStatus, this, &ApiCast::status, Qt::QueuedConnection);
    m_cast.session->startRTSP();

    m_keepAlive = std::make_unique<desktop_heartbeat>(address.toLatin1().constData());
    connect(m_keepAlive.get(), &desktop_heartbeat::signalCmdFromAirplay, this, &ApiCast::keepAliveState,
            Qt::QueuedConnection);
    m_keepAlive->startThread();
    m_keepAlive->setStatus(true);
}

ApiDesktopCast::~ApiDesktopCast()
{
    // Disconnected before its thread stops, so stopping reports no state.
    m_keepAlive->disconnect();
    m_keepAlive->stopThread();
    m_keepAlive.reset();
    m_cast.reset();
}

void ApiDesktopCast::stopSession()
{
    m_cast.stopSession();
    m_keepAlive->setStatus(false);
}

void ApiDesktopCast::pause()
{
    if (m_cast.session)
        m_cast.session->pauseMirror();
}

void ApiDesktopCast::resume()
{
    if (m_cast.session)
        m_cast.session->resumeMirror();
}

bool ApiDesktopCast::receiverEndedCast() const
{
    return m_cast.mirrorState && m_cast.mirrorState->needReconnect.load() == 0;
}
