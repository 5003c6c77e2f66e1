// ZelmorClientMain: the receiver's commands (handed to the layout-state
// machine) and the command line of this and later copies.
#include "mainwindow/ZelmorClientMain.h"

#include "app/QsLog.h"
#include "app/Startup.h"
#include "mainwindow/LayoutStateMachine.h"

#include <QTimer>

namespace {
const char *modeName(CommandLineRequest::Mode mode)
{
    switch (mode) {
    case CommandLineRequest::Mode::ShareScreen:
        return "sharescreen";
    case CommandLineRequest::Mode::ShareExtendScreen:
        return "shareextendscreen";
    case CommandLineRequest::Mode::TvMirror:
        return "tvmirror";
    case CommandLineRequest::Mode::None:
        break;
    }
    return "none";
}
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

void ZelmorClientMain::runCommandAction(int action)
{
    QLOG_INFO() << "ZelmorClientMain: command action" << action << "is not built yet";
}

void ZelmorClientMain::dealCommandLine(int argc, char *argv[])
{
    QStringList tokens;
    for (int i = 1; i < argc; ++i)
        tokens << QString::fromUtf8(argv[i]);
    scheduleRequest(CommandLineRequest::parse(tokens), 100);
}

void ZelmorClientMain::dealCommandMessage(const QString &message)
{
    QLOG_INFO() << "ZelmorClientMain::dealCommandMessage" << redactCommandText(message);
    disconnectServer();
    scheduleRequest(CommandLineRequest::parse(message.split(QStringLiteral("&&"))), 2000);
}

void ZelmorClientMain::scheduleRequest(const CommandLineRequest &request, int delayMs)
{
    m_request = request;
    QLOG_INFO() << "ZelmorClientMain command ip::" << request.ip << "mode::" << modeName(request.mode)
                << "shortcut::" << request.fromShortcut << "pin::"
                << (request.pin.isEmpty() ? "none" : "set");
    QTimer::singleShot(delayMs, this, [this, request] { emit commandRequestReady(request); });
}
