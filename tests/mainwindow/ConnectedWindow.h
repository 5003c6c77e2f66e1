// The main window in the test's own process, connected to a casting
// receiver rig as a user connects: the receiver is listed and its row's
// button clicked. The window's buttons are then clicked by object name.
#pragma once

#include "connect/ConnectServerHelper.h"
#include "connect/ZelmorDeviceListView.h"
#include "mainwindow/DevicesWidget.h"
#include "mainwindow/LayoutStatus.h"
#include "mainwindow/MainWindowSettings.h"
#include "mainwindow/ZelmorClientMain.h"
#include "tests/mainwindow/CastingReceiverRig.h"
#include "tests/mainwindow/FakeSleepNotifier.h"

#include <QPushButton>
#include <QtTest>

struct ConnectedWindow
{
    static constexpr int kConnectTimeoutMs = 10000;

    ConnectServerHelper helper;
    std::unique_ptr<ZelmorClientMain> window;

    ConnectedWindow()
    {
        DeviceInfo::registerMetaTypes();
        // A name already, and a connection kept although the test network
        // has no real adapter.
        saveClientName(QStringLiteral("test-pc"));
        saveSetting(QStringLiteral("network_check"), QStringLiteral("0"));
        ZelmorClientMain::Options options;
        options.sleepNotifier = std::make_unique<FakeSleepNotifier>();
        options.startDiscovery = false;
        options.connectHelper = &helper;
        window = std::make_unique<ZelmorClientMain>(std::move(options));
    }

    // Lists the rig's receiver, clicks its row and waits for the connected page.
    bool connectTo(CastingReceiverRig &rig)
    {
        helper.setCommandPort(rig.receiver.commandPortNumber());
        window->show();
        DeviceInfo d;
        d.name = QStringLiteral("Room 1");
        d.ip = rig.receiver.ip();
        d.sn = QString::fromLatin1(CastingReceiverRig::kMask);
        window->deviceAvailibleList({d});
        auto *row = window->devicesWidget()->listView()->findChild<QPushButton *>();
        if (!row)
            return false;
        QTest::mouseClick(row, Qt::LeftButton);
        return QTest::qWaitFor([this] { return window->currentPageIndex() == int(MainPage::Connected); },
                               kConnectTimeoutMs);
    }

    // A click on one of the window's buttons; false when it is not shown.
    bool click(const char *objectName)
    {
        auto *button = window->findChild<QPushButton *>(QString::fromLatin1(objectName));
        if (!button || !button->isVisibleTo(window.get()))
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
};
