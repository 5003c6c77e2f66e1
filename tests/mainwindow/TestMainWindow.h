// The main window as the window tests make it: a connect helper of its own,
// a fake sleep notice and no discovery; and the entries of its menus by
// their text.
#pragma once

#include "connect/ConnectServerHelper.h"
#include "mainwindow/MainWindowTexts.h"
#include "mainwindow/ZelmorClientMain.h"
#include "tests/mainwindow/FakeSleepNotifier.h"

#include <QAction>
#include <QMenu>

#include <memory>

struct TestMainWindow
{
    ConnectServerHelper helper;
    std::unique_ptr<ZelmorClientMain> window;

    TestMainWindow()
    {
        ZelmorClientMain::Options options;
        options.sleepNotifier = std::make_unique<FakeSleepNotifier>();
        options.startDiscovery = false;
        options.connectHelper = &helper;
        window = std::make_unique<ZelmorClientMain>(std::move(options));
    }
};

// The entry of one of the window's menus (the source menu's "share app
// window", ...) that shows this text; null when none does.
inline QAction *menuEntry(const ZelmorClientMain *window, UiText text)
{
    for (QMenu *menu : window->findChildren<QMenu *>()) {
        for (QAction *action : menu->actions()) {
            if (action->text() == uiText(text))
                return action;
        }
    }
    return nullptr;
}
