/*
 * Defines the process-wide command lists and shared values. The lists are built during static
 * initialisation, so constructors of static objects in other source files cannot rely on them
 * being filled.
 */
#include "app/GlobalConstants.h"

const QStringList gApiCommandList = {
    QStringLiteral("startShareScreen"),        QStringLiteral("stopShareScreen"),
    QStringLiteral("startTVMirror"),           QStringLiteral("stopTVMirror"),
    QStringLiteral("stopRunning"),             QStringLiteral("getShareScreenState"),
    QStringLiteral("setShareScreenTouchable"), QStringLiteral("setTVMirrorTitle"),
    QStringLiteral("setTVMirrorIcon"),         QStringLiteral("getDeviceList"),
    QStringLiteral("connectDevice"),           QStringLiteral("disconnectDevice"),
    QStringLiteral("checkPassword"),           QStringLiteral("startControlServer"),
    QStringLiteral("stopControlServer"),       QStringLiteral("controlServerRequestCast"),
    QStringLiteral("setShareScreenVolume"),    QStringLiteral("pauseShareScreen"),
    QStringLiteral("resumeShareScreen"),       QStringLiteral("setClientName"),
    QStringLiteral("getClientName"),           QStringLiteral("controlServerCancelFullScreen"),
    QStringLiteral("getExtraInfo"),
};

// Its key also stands in gApiCommandList, so a renamed command has to change in both lists.
const QStringList gLocalCommandList = {QStringLiteral("stopRunning")};

QString gTvMirrorTitle;
QString gTvMirrorIcon;
// Valid indexes run from 0 to kMaxCameraDevices - 1, here 31; entries start out empty.
QByteArray gCameraDevicePaths[kMaxCameraDevices];
QByteArray gCameraFriendlyNames[kMaxCameraDevices];
