// This PC's IPv4 network as discovery and the receiver codes need it.
// Both ask the system afresh on every call (interfaces come and go) and may
// be called from any thread.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QStringList>

// The broadcast address of each IPv4 entry of every interface that is up
// and not loopback, in interface order, without repeats.
QList<QHostAddress> localBroadcastAddresses();

// The dotted IPv4 addresses of the interfaces that are up and not loopback,
// in interface order: the local addresses a 6-digit receiver code is
// completed with.
QStringList localIPv4Addresses();
