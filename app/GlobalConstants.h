// Process-wide command lists and shared values set up before start-up.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The command keys of the local control API, in the order a received JSON
// object's commands run.
extern const QStringList gApiCommandList;
// The keys the local stop-request listener honours.
extern const QStringList gLocalCommandList;

// Title and icon path for the receiver-screen viewer; empty until set.
extern QString gTvMirrorTitle;
extern QString gTvMirrorIcon;

constexpr int kMaxCameraDevices = 32;
extern QByteArray gCameraDevicePaths[kMaxCameraDevices];
extern QByteArray gCameraFriendlyNames[kMaxCameraDevices];
