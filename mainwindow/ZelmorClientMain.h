// The main window and controller of the client. For now it is the start-up
// window: it takes the command line and later copies' command strings.
#pragma once

#include "mainwindow/CommandLineRequest.h"

#include <QMainWindow>

class QLabel;

class ZelmorClientMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit ZelmorClientMain(QWidget *parent = nullptr);
    ~ZelmorClientMain() override;

    // Reads the program's arguments after the program name and arranges, by
    // a 100 ms single-shot timer, to act on them.
    void dealCommandLine(int argc, char *argv[]);
    // A later copy's "startArg&&..." string: ends the current connection,
    // then acts on its pieces after 2000 ms.
    void dealCommandMessage(const QString &message);

    const CommandLineRequest &pendingRequest() const { return m_request; }

public slots:
    void disconnectServer();

signals:
    void signalNotifyStatus(int state);
    void commandRequestReady(const CommandLineRequest &request);

private:
    void scheduleRequest(const CommandLineRequest &request, int delayMs);

    QLabel *m_status = nullptr;
    CommandLineRequest m_request;
};
