// Requests to end the program that come from outside as signals: SIGTERM
// (the session's logout, a service manager's stop, kill), SIGINT (Ctrl+C in
// the terminal it runs in) and SIGHUP (that terminal closed). Instead of
// ending the process where it stands, each is handed to the event loop of
// the thread that installed the watch, so the program quits through its
// normal exit path (the cast stopped, the sound and the display put back).
//
// The handlers only note the signal (a byte into a pipe, which a socket
// notifier reads on the installing thread). While that exit runs, a second
// SIGINT ends the process at once (Ctrl+C pressed again); a second SIGTERM
// or SIGHUP changes nothing.
//
// One watch per process, made and destroyed on the GUI thread; destroying it
// gives the signals back the handling they had before.
#pragma once

#include <QObject>

#include <memory>

namespace platform {

class QuitSignals : public QObject
{
    Q_OBJECT
public:
    // Installs the handlers; isWatching() tells whether it worked (it fails
    // when another watch exists or the system refuses).
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    bool isWatching() const;

signals:
    // On the installing thread, once per watch: the first of the signals.
    void quitRequested(int signalNumber);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace platform
