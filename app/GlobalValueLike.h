// The integer settings of the shared settings record, with their defaults.
#pragma once

#include <QtGlobal>

struct GlobalValueLike
{
    int closeButtonMode = 0;        // "closeButtonMode"
    bool mirrorNameNeed = false;    // "isMirrorNameNeed"
    int castMode = 1;               // "castMode"
    int mirrorMode = 1;             // "mirrorMode"
    int floatButton = 2;            // "floatButton"
    int autoRun = 0;                // "autoRun"
    qint16 pattern = 0;             // "pattern", kept in 16 bits
    int autoFillScreen = 0;         // "autoFillScreen", 0 or 1
    bool pwdEnable = false;         // "pwd_enable"
    bool longTextLanguage = false;  // the interface language is in the language list
    int pinCodeIntervalTime = 1;    // "pinCodeIntervalTime"
    bool pinCodeWinShowable = true; // "pinCodeWinShowable"
    int screenGroupOpened = 0;      // "screenGroupOpened"
    int annotatorPen = 1;           // "annotatorPen": how the annotation board shows and hides
    int screenShape = 0;            // primary screen: 0 wider than tall, 1 taller than wide, 2 square
    int screenOrientation = 0;      // primary screen's Qt::ScreenOrientation
};
