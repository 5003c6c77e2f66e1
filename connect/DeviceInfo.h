// One receiver heard by discovery: its name, address and feature mask. A
// value type; lists of it travel from discovery to the receiver list, the
// connect helper and the local control interface as queued signal arguments.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

struct DeviceInfo
{
    QString name; // display name from the receiver's reply
    QString ip;   // dotted IPv4 address, from the reply's sender
    QString sn;   // feature mask as hexadecimal text ("0x3043ff")
    int extra1 = 0; // carried along; nothing reads them
    int extra2 = 0;
    int extra3 = 0;

    // The same receiver in the same state: ip, sn and name equal (the three
    // integers do not count).
    bool operator==(const DeviceInfo &other) const
    {
        return ip == other.ip && sn == other.sn && name == other.name;
    }
    bool operator!=(const DeviceInfo &other) const { return !(*this == other); }

    // Same address but another name or mask: the receiver was renamed or
    // changed its features.
    bool hasChangedFrom(const DeviceInfo &other) const
    {
        return ip == other.ip && (name != other.name || sn != other.sn);
    }

    // Registers DeviceInfo and QList<DeviceInfo> for queued signals; safe to
    // call more than once and from any thread.
    static void registerMetaTypes();
};

Q_DECLARE_METATYPE(DeviceInfo)
Q_DECLARE_METATYPE(QList<DeviceInfo>)
