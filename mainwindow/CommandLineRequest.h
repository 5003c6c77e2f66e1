// What the command line (or a later copy's command string) asks for.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLineRequest
{
    enum class Mode { None = 1, ShareScreen, ShareExtendScreen, TvMirror };

    QString ip;          // a token holding an IPv4 dotted quad, never a "pin:" token
    Mode mode = Mode::None;
    bool fromShortcut = false;
    QString pin;         // the text after the first ':' of a "pin:" token

    bool hasAddress() const { return !ip.isEmpty(); }

    // Reads each token as the command line is read; tokens are compared
    // without regard to case, and a later token overrides an earlier one.
    static CommandLineRequest parse(const QStringList &tokens);
};
