#include "mainwindow/CastObjects.h"

#include "cast/MirrorStateManager.h"
#include "cast/desktop_rtsp.h"

CastObjects::CastObjects() = default;

CastObjects::~CastObjects()
{
    reset();
}

void CastObjects::reset()
{
    if (session) {
        session->disconnect();
        session->stopRTSP();
        session.reset();
    }
    mirrorState.reset();
}
