// Hardware facts that name this PC: the firmware's vendor, product UUID and
// serial number, the machine id, and the identifiers of the disk that holds
// the root file system. Every call reads afresh; any thread may call.
#pragma once

#include <QString>

namespace platform {

struct MachineFacts
{
    QString vendor;      // the system's maker as the firmware names it
    QString productUuid; // the firmware's product UUID
    QString biosSerial;  // the firmware's system serial number
    QString machineId;   // the operating system's machine id
    QString diskSerial;  // the system disk's serial number, else its world-wide id
};

// Reads the facts below root, which is "/" on a running system; tests pass
// a folder laid out like it (sys/class/dmi/id, etc/machine-id,
// proc/self/mountinfo, sys/dev/block, sys/block). A fact that cannot be read
// (missing, or readable only by the administrator) stays empty.
MachineFacts readMachineFacts(const QString &root = QStringLiteral("/"));

} // namespace platform
