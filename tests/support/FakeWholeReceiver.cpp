/*
 * Opens all the receiver's sides and publishes their ports in two forms, the client's port table
 * and a JSON report. Call start() first, because both forms read the ports the services hold at
 * that moment.
 */
#include "tests/support/FakeWholeReceiver.h"

#include "app/socketPortTool.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

// The control channel and keep-alive take pointers to their services, so the header must declare
// each service before its user.
FakeWholeReceiver::FakeWholeReceiver(QObject *parent)
    : QObject(parent)
    , m_controlChannel(&m_controlService)
    , m_keepAlive(&m_keepAliveService)
{
}

bool FakeWholeReceiver::start()
{
    return start(0, 0);
}

bool FakeWholeReceiver::start(quint16 commandPort, quint16 cursorPort)
{
    // The list is evaluated in order and in full: a failed side does not stop later ones from
    // opening. Only the first failure is reported, and opened sides stay open.
    const struct {
        const char *side;
        bool open;
    } sides[] = {
        {"discovery", m_discovery.bind()},
        {"command port", m_commandPort.listen(QHostAddress::LocalHost, commandPort)},
        {"control channel", m_controlService.listen()},
        {"keep-alive", m_keepAliveService.listen()},
        {"cast session", m_cast.start(cursorPort)},
        {"remote input", m_remoteInputService.listen()},
    };
    for (const auto &side : sides) {
        if (!side.open) {
            qWarning() << "FakeWholeReceiver: cannot open the" << side.side;
            return false;
        }
    }
    // Comes last because system-chosen ports are known only once the sides are open.
    m_commandPort.setPortReport(portReport());
    return true;
}

void FakeWholeReceiver::pointPortTable() const
{
    socketPortTool *table = socketPortTool::getInstance();
    table->setVideoDataPort(m_cast.video()->port());
    table->setRtspPort(m_cast.control()->port());
    table->setHeartbeatPort(m_keepAliveService.port());
    table->setRemoteInputPort(m_remoteInputService.port());
    table->setMirrorStatePort(m_cast.mirrorState()->port());
    table->setMessengerPort(m_controlService.port());
}

QByteArray FakeWholeReceiver::portReport() const
{
    QJsonObject ports;
    // Each key is the fixed port number the client knows and the value is the fake's actual port,
    // as in "51030": 40001. Keep the six entries in step with pointPortTable().
    ports.insert(QStringLiteral("51030"), m_cast.video()->port());
    ports.insert(QStringLiteral("51040"), m_cast.control()->port());
    ports.insert(QStringLiteral("51060"), m_keepAliveService.port());
    ports.insert(QStringLiteral("52020"), m_remoteInputService.port());
    ports.insert(QStringLiteral("52030"), m_cast.mirrorState()->port());
    ports.insert(QStringLiteral("57395"), m_controlService.port());
    QJsonObject report;
    report.insert(QStringLiteral("hasChanged"), true);
    report.insert(QStringLiteral("ports"), ports);
    return QJsonDocument(report).toJson(QJsonDocument::Compact);
}
