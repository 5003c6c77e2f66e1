// The record of every value of the shared settings file, handed out by the
// settings store (GlobalVarStorage) as a shared pointer. The store changes it
// in place, so every holder sees its setters' changes. GUI thread.
#pragma once

#include "app/GlobalMapLike.h"
#include "app/GlobalStringLike.h"
#include "app/GlobalValueLike.h"

#include <QDir>
#include <QSharedPointer>
#include <QString>

class GlobalWindowHelper;

struct GlobalVar
{
    bool fullScreenMode = true;     // "FullScreenMode"
    bool passwordEnabled = false;   // "password_enable"
    bool pinEnabled = false;        // "PinCode" read as a switch
    bool groupNeedMirror = false;   // "group_need_mirror"
    QString networkName;            // "ssid"
    QString networkPassword;        // "pwd"
    QString networkAddress;         // "ip"
    int operationResult = 1;        // no key; see GlobalVarStorage::takeOperationResultText
    int screenType = 4;             // "ScreenTypes": a count 1, 2, 4, 9 or 16
    QDir saveDirectory;             // "save_directory"
    int logClear = -1;              // "log_clear"
    QString systemName;             // "system_name", "Zelmor" when empty
    int capabilityMask = 0;         // see GlobalVarStorage::buildDeviceIdentity
    int screenGroupMode = 1;        // "screen_group_mode"
    QString password;               // "password"
    QString pinText;                // written by setPinCode only
    int mainWindowStyle = 0;        // "main_window_style"
    int screenWidth = 0;            // primary screen, pixels
    int screenHeight = 0;
    QSharedPointer<GlobalValueLike> values;
    QSharedPointer<GlobalStringLike> strings;
    QSharedPointer<GlobalMapLike> maps;
    GlobalWindowHelper *windowHelper = nullptr; // process-wide, never freed before exit
};
