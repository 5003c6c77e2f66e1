// One remembered connection by typed address: the connect history's record.
#pragma once

#include <QString>
#include <QtGlobal>

struct IPConnectData
{
    QString name;   // receiver name at the connection (may be empty)
    QString ip;     // the address as typed; the record's key
    qint64 time = 0; // when added, ms since 1970-01-01 00:00 UTC

    bool operator==(const IPConnectData &other) const
    {
        return name == other.name && ip == other.ip && time == other.time;
    }
};
