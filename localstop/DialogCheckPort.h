// Tells the user that the stream receiver's ports are held by a sibling
// receiver program; on OK it ends those programs (by exact name, this
// user's only, on a worker), asks a local receiver program to stop, and
// waits until both ports are free. The main window builds it and never
// shows it. GUI thread only.
#pragma once

#include "widgets/ShadowFrameDialog.h"

#include <QHostAddress>
#include <QList>
#include <QStringList>

class PortRelease;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

class DialogCheckPort : public ShadowFrameDialog
{
    Q_OBJECT
public:
    static constexpr int kRetryMs = 2000;

    // What the dialog works on; the defaults are the real ones.
    struct Options
    {
        // The ports that must be free (the stream receiver's).
        QList<quint16> ports;
        // Null: this process. Sockets of this process never hold a port.
        qint64 ownPid = 0;
        // Empty: the kill list of settings.ini (read when OK is pressed).
        QStringList killList;
        QHostAddress stopAddress{QHostAddress::LocalHost};
        quint16 stopPort = 0; // 0: the real one (8121)
    };

    explicit DialogCheckPort(QWidget *parent = nullptr);
    explicit DialogCheckPort(Options options, QWidget *parent = nullptr);
    ~DialogCheckPort() override;

    // Shows the first page and runs the dialog modally.
    int showCheckPage();
    // The first page, for a showing that is not modal.
    void showFirstPage();

    // Both ports free (the port test, this process's own sockets aside).
    bool checkPortAvailable() const;
    // Ends the first process of this name; blocks up to the grace time of
    // a program that does not end when asked: worker threads only. True
    // when one ended.
    static bool killProcessByName(const QString &name);
    bool isWaitingForPorts() const;

public slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();
    void on_btn_cancel_request_clicked();
    // The retry timer: accepts once both ports are free.
    void checkPort();

protected:
    void done(int result) override;

private:
    void buildForm();
    void fitToScreen();
    void startStopRunningThread();
    void terminationsDone(int ticket);

    Options m_options;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_closeServerPage = nullptr;
    QWidget *m_checkPortPage = nullptr;
    QTimer *retryTimer = nullptr;
    PortRelease *m_release = nullptr;
    // Set from OK until the dialog closes; the terminations' end is ignored
    // once it is clear.
    bool m_releasing = false;
    // The terminations this OK started (an earlier, cancelled round may
    // still be under way).
    int m_ticket = 0;
};
