// Tells the user that the extended screen needs its virtual-monitor
// support, and carries the checks that decide whether it is there. The main
// window holds one from start-up and asks needInstallDriver() when it
// refreshes the extended-screen choice. On this platform the "driver" is
// the display's ability to make a virtual monitor (RandR 1.5 monitors); the
// companion remote-control service only decides how the receiver's input is
// injected, so it does not take the extended screen away. GUI thread only.
#pragma once

#include "widgets/ShadowFrameDialog.h"

#include <QSize>

class DialogInstallDriver : public ShadowFrameDialog
{
    Q_OBJECT
public:
    explicit DialogInstallDriver(QWidget *parent = nullptr);

    struct Facts
    {
        bool remoteServiceInstalled = false;
        bool virtualMonitorPossible = false;
    };
    // Whether the extended screen must stay disabled.
    static bool needInstallDriverFor(const Facts &facts);
    bool needInstallDriver() const;

    static bool isRemoteServiceInstalled();
    static bool isVirtualMonitorDevicePresent();
    // Logs where the extension helper would lie; starts nothing.
    static void logPublicExpandPath();

    // The dialog's size for a primary screen whose available area has this
    // longer side.
    static QSize dialogSize(int longSide);

private slots:
    void on_btn_ok_clicked();
    void on_btn_cancel_clicked();
    void on_btn_close_clicked();

private:
    void buildForm();
    void applyScaledSizes();
};
