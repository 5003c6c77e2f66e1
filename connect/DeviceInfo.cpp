/*
 * Makes the receiver record and its list known to Qt's meta-type system, once per process.
 */
#include "connect/DeviceInfo.h"

void DeviceInfo::registerMetaTypes()
{
    static const bool registered = [] {
        qRegisterMetaType<DeviceInfo>("DeviceInfo");
        qRegisterMetaType<QList<DeviceInfo>>("QList<DeviceInfo>");
        return true;
    }();
    Q_UNUSED(registered);
}
