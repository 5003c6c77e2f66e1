// The connect history: the last five receivers reached by a typed address,
// kept in the per-user vexocast.ini under "/other/ipConnectData" and
// rewritten on every change.
//
// Stored form: records "ip&name&time" joined by "^", oldest first. Inside ip
// and name the characters '%', '&' and '^' are written as "%25", "%26" and
// "%5E", so a receiver name cannot split a record or add records of its own.
//
// GUI thread only (getInstance alone may be called from anywhere).
#pragma once

#include "connect/IPConnectData.h"

#include <QList>
#include <QString>

class IPConnectDataHelper
{
public:
    static constexpr int kMaxRecords = 5;
    // A hand-edited file may hold more records; reading keeps the newest this many.
    static constexpr int kMaxStoredRecords = 64;

    static IPConnectDataHelper *getInstance();

    // Reads and parses the stored value.
    IPConnectDataHelper();

    // Moves or adds ip to the newest place (with this name and the current
    // time), drops the oldest beyond five, and saves.
    void addData(const QString &ip, const QString &name);
    QList<IPConnectData> getDataList() const { return m_list; }

    QString list2String() const;
    void string2List(const QString &text);
    QString readData() const;
    void saveData(const QString &text);
    void reloadData();

    // Escaping of one field of the stored form.
    static QString escapeField(const QString &text);
    static QString unescapeField(const QString &text);

private:
    QList<IPConnectData> m_list; // oldest first
};
