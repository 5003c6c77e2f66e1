/*
 * Writes a bus configuration into the object's temporary directory, runs dbus-daemon on it as a
 * child process and takes the bus address from the first line the daemon prints. The address is
 * there only after start() has succeeded. stop() ends the child and may be called again, since it
 * returns at once when nothing runs.
 */
#include "tests/support/PrivateBus.h"

#include <QFile>

bool PrivateBus::start(QString *why)
{
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("cannot write %1").arg(config);
        return false;
    }
    file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>system</type><listen>unix:dir=" + m_dir.path().toUtf8() + "</listen>"
               "<auth>EXTERNAL</auth><policy context=\"default\"><allow user=\"*\"/><allow own=\"*\"/>"
               "<allow send_type=\"method_call\"/><allow send_type=\"signal\"/><allow receive_type=\"signal\"/>"
               "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/></policy></busconfig>\n");
    file.close();
    // With --nofork the daemon stays the direct child of m_daemon, which stop() needs in order to
    // signal it and wait for it.
    m_daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                   QStringLiteral("--print-address"), QStringLiteral("--nofork")});
    if (!m_daemon.waitForStarted(5000)) {
        *why = QStringLiteral("no dbus-daemon: ") + m_daemon.errorString();
        return false;
    }
    if (!m_daemon.waitForReadyRead(5000)) {
        *why = QStringLiteral("dbus-daemon printed no address");
        return false;
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    return !m_address.isEmpty();
}

void PrivateBus::stop()
{
    if (m_daemon.state() == QProcess::NotRunning)
        return;
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(3000))
        m_daemon.kill();
    // After kill() this wait collects the dead child; after a normal exit it returns at once.
    m_daemon.waitForFinished(1000);
}
