// ZelmorClientMain: the receiver's commands (handed to the layout-state
// machine) and the command line of this and later copies.
#include "mainwindow/ZelmorClientMain.h"

#include "app/QsLog.h"
#include "connect/ConnectServerHelper.h"
#include "mainwindow/LayoutStateMachine.h"
#include "widgets/QuickCastShortcut.h"

#include <QTimer>

using namespace LayoutStatus;

namespace {
constexpr int kCommandLineDelayMs = 100;
constexpr int kCommandMessageDelayMs = 2000;
} // namespace

void ZelmorClientMain::dealCMD(short code)
{
    m_machine->dealCMD(code);
}

void ZelmorClientMain::dealCMD(short code, short value)
{
    m_machine->dealCMD(code, value);
}

void ZelmorClientMain::dealCMD(short code, QString value)
{
    m_machine->dealCMD(code, value);
}

void ZelmorClientMain::connectManagerUpdateUI(int status)
{
    m_machine->connectManagerUpdateUI(status);
}

// The program's own arguments, before the window shows.
void ZelmorClientMain::dealCommandLine(int argc, char *argv[])
{
    m_command = CommandInfo::fromArgv(argc, argv);
    if (m_command.hasCommand && m_networkOk)
        showPage(MainPage::Connected);
    scheduleCommand(kCommandLineDelayMs);
}

// A later copy's command string: the current connection ends first, but
// only for a command that names a receiver. One without a usable address
// (a malformed one such as "1110.0.0.7", or none) could not run, so it
// leaves the session and the pending command as they are.
void ZelmorClientMain::dealCommandMessage(const QString &message)
{
    const CommandInfo command = CommandInfo::fromMessage(message);
    if (!command.hasCommand) {
        QLOG_WARN() << "ZelmorClientMain::dealCommandMessage: no receiver address in the command; ignored";
        return;
    }
    disconnectServer();
    m_command = command;
    scheduleCommand(kCommandMessageDelayMs);
}

void ZelmorClientMain::scheduleCommand(int delayMs)
{
    m_machine->setPendingCommand(m_command.commandMode, m_command.commandIp);
    QTimer::singleShot(delayMs, this, &ZelmorClientMain::connectByCommand);
}

void ZelmorClientMain::connectByCommand()
{
    if (!m_command.hasCommand || !m_networkOk)
        return;
    QLOG_INFO() << "ZelmorClientMain::connectByCommand" << m_command.commandIp;
    m_helper->connectDeviceByCmd(m_command.commandIp, m_command.commandPin);
}

void ZelmorClientMain::clearCommand()
{
    m_command.clear();
    m_machine->setPendingCommand(quickcast::NoMode, QString());
}

// Scheduled by the connected state for the command's receiver; runs only
// when that receiver is still the one connected and the mode still asked.
void ZelmorClientMain::runCommandAction(int action)
{
    const QString ip = m_machine->session().receiverIp;
    if (action == quickcast::NoMode || m_command.commandMode != action || ip.isEmpty() || ip != m_command.commandIp)
        return;
    m_command.commandMode = quickcast::NoMode;
    m_machine->setPendingCommand(quickcast::NoMode, m_command.commandIp);
    switch (action) {
    case quickcast::ShareScreen:
        QLOG_INFO() << "cmd start mirror::" << ip;
        emit signalNotifyStatus(STATUS_START_MIRROR);
        break;
    case quickcast::TvMirror:
        emit signalNotifyStatus(STATUS_TV_MIRROR);
        break;
    case quickcast::ShareExtendScreen:
        QLOG_INFO() << "cmd start extend mirror::" << ip;
        setCastSource(1);
        emit signalNotifyStatus(STATUS_START_MIRROR);
        break;
    default:
        break;
    }
}

// After a shortcut-started connect whose password changed, the shortcut
// takes the password that worked.
void ZelmorClientMain::updateQuickCastShortcut()
{
    const ReceiverSession &s = m_machine->session();
    if (createQuickCastShortcut(s.receiverName, s.receiverIp, m_connectionPassword, m_command.commandMode, false))
        QLOG_INFO() << "createShortcutWithInfor update success!";
    else
        QLOG_WARN() << "createShortcutWithInfor update fairl!";
}
