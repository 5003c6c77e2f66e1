/*
 * Maps a mode number onto one desktop autostart entry, with the same name used for reading,
 * writing and removing it.
 */
#include "app/AutoStart.h"

#include "app/QsLog.h"
#include "platform/AutoStartEntry.h"

#include <QCoreApplication>

namespace {

// Entries already written are found by this name; after a change they would be neither reported
// nor removed.
const char *const kEntryName = "Zelmor";

} // namespace

bool isAutoStartEnabled()
{
    return platform::isAutoStartEntryEnabled(QString::fromLatin1(kEntryName));
}

bool setAutoStart(int mode)
{
    const QString name = QString::fromLatin1(kEntryName);
    bool ok = false;
    if (mode == 0) {
        ok = platform::removeAutoStartEntry(name);
    } else {
        QStringList arguments;
        if (mode == 2)
            arguments << QStringLiteral("-slient");
        ok = platform::writeAutoStartEntry(name, QCoreApplication::applicationFilePath(), arguments);
    }
    if (!ok) {
        QLOG_WARN() << "setAutoStart: cannot change" << platform::autoStartEntryPath(name) << "mode" << mode;
    }
    return ok;
}
