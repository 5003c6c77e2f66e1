// Where discovery probes go. Asks the system afresh on every call
// (interfaces come and go); any thread. The machine identity
// (HardInfoManager) knows addresses and gateways but not netmasks, so the
// broadcast addresses come from Qt's interface list.
#pragma once

#include <QHostAddress>
#include <QList>

// The broadcast address of each IPv4 entry of every interface that is up
// and not loopback, in interface order, without repeats.
QList<QHostAddress> localBroadcastAddresses();

