#include "mainwindow/ZelmorClientMain.h"

#include "app/QsLog.h"
#include "app/Startup.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Design size of the main window on a 1920 x 1080 desktop.
constexpr int kWindowWidth = 400;
constexpr int kWindowHeight = 600;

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

ZelmorClientMain::ZelmorClientMain(QWidget *parent)
    : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("vexocastClient"));
    setObjectName(QStringLiteral("ZelmorClientMain"));
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_status = new QLabel(tr("Looking for receivers..."), central);
    m_status->setTextFormat(Qt::PlainText);
    m_status->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_status);
    setCentralWidget(central);
    setFixedSize(kWindowWidth, kWindowHeight);
}

ZelmorClientMain::~ZelmorClientMain() = default;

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

void ZelmorClientMain::disconnectServer()
{
    QLOG_INFO() << "ZelmorClientMain::disconnectServer";
}

void ZelmorClientMain::scheduleRequest(const CommandLineRequest &request, int delayMs)
{
    m_request = request;
    QLOG_INFO() << "ZelmorClientMain command ip::" << request.ip << "mode::" << modeName(request.mode)
                << "shortcut::" << request.fromShortcut << "pin::"
                << (request.pin.isEmpty() ? "none" : "set");
    QTimer::singleShot(delayMs, this, [this, request] {
        if (request.hasAddress())
            m_status->setText(tr("Connecting to %1").arg(request.ip));
        emit commandRequestReady(request);
    });
}
