// The text settings of the shared settings record.
#pragma once

#include <QByteArray>
#include <QString>

struct GlobalStringLike
{
    QString name;              // "name"
    QByteArray capabilityText; // the capability mask as "0x%x"
    QByteArray identityText;   // "ZCloudBox516:<name>:8121:25123:56789:sn=0x<mask>:8", at most 1023 bytes
    QString backgroundImage;   // "background.jpg" or ".png" in the data folder, when present
    QString networkDevice;     // "networkDevice"
    QString skippedVersion;    // "skiped_version"
};
