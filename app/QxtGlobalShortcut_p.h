// Private part of QxtGlobalShortcut: the bound key and modifiers and the
// process-wide table of combinations held by this program.
#pragma once

#include "platform/GlobalKeyGrabber.h"

#include <QKeySequence>

class QxtGlobalShortcut;

class QxtGlobalShortcutPrivate
{
public:
    explicit QxtGlobalShortcutPrivate(QxtGlobalShortcut *q);
    ~QxtGlobalShortcutPrivate();

    bool bindSequence(const QKeySequence &sequence);
    bool unbindSequence();

    static platform::NativeHotKey toNative(int key, int modifiers);
    static bool registerNative(const platform::NativeHotKey &hotKey);
    static bool unregisterNative(const platform::NativeHotKey &hotKey);
    // Called by the event filter with every press of a grabbed combination.
    static void fireShortcut(const platform::NativeHotKey &hotKey);

    QxtGlobalShortcut *q;
    bool enabled = true;
    int key = 0;       // toolkit key without modifier bits; 0: nothing bound
    int modifiers = 0; // toolkit modifier bits
    platform::NativeHotKey native; // what was grabbed for key and modifiers
    bool registered = false;
};
