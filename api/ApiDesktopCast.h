// The API's cast of the whole desktop to one receiver, built from the same
// parts as the main window's cast: the cast session and mirror-state channel
// (CastObjects) and a keep-alive of its own, all on the receiver's ports of
// the process-wide port table.
//
// GUI thread only.
#pragma once

#include "api/ApiCast.h"
#include "mainwindow/CastObjects.h"

#include <QString>

#include <memory>

class desktop_heartbeat;

class ApiDesktopCast : public ApiCast
{
    Q_OBJECT
public:
    explicit ApiDesktopCast(const QString &address, QObject *parent = nullptr);
    ~ApiDesktopCast() override;

    void stopSession() override;
    bool hasSession() const override { return m_cast.isCasting(); }
    void pause() override;
    void resume() override;
    bool receiverEndedCast() const override;

private:
    CastObjects m_cast;
    std::unique_ptr<desktop_heartbeat> m_keepAlive;
};
