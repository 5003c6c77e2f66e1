/*
 * Ends a cast in order: the session's signals are disconnected before stopRTSP runs, and
 * mirrorState is dropped last.
 */
#include "mainwindow/CastObjects.h"

#include "cast/MirrorStateManager.h"
#include "cast/desktop_rtsp.h"

CastObjects::CastObjects() = default;

CastObjects::~CastObjects()
{
    reset();
}

void CastObjects::stopSession()
{
    if (session) {
        session->disconnect();
        session->stopRTSP();
        session.reset();
    }
}

void CastObjects::reset()
{
    stopSession();
    mirrorState.reset();
}
