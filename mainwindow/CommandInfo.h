// The pending command of the command line or of a later copy's command
// string: the receiver to connect to, the cast mode to start once connected,
// whether a desktop shortcut started it, and the receiver's password.
//
// Tokens are read case-insensitively, a later token overriding an earlier one
// of its kind: a token holding an IPv4 address names the receiver (only the
// address itself is kept; a token written like an address that is none is
// logged and names nothing), "sharescreen", "tvmirror", "shareextendscreen"
// name the mode, "shortcut" marks a shortcut start, and "pin:<password>"
// gives the password (its letter case kept; it is never read as an address).
// A shortcut start without a password takes the one stored with the
// shortcut for that address. Every token is logged, with the password masked.
#pragma once

#include "widgets/QuickCastShortcut.h"

#include <QString>
#include <QStringList>

#include <functional>

struct CommandInfo
{
    bool hasCommand = false;        // a valid IPv4 address was given
    bool startedByShortcut = false; // the token "shortcut" was given
    int commandMode = quickcast::NoMode; // quickcast::CastMode
    QString commandIp;              // the address found in the token
    QString commandPin;             // empty when none

    // Looks up the password stored with a shortcut for an address.
    using PasswordLookup = std::function<QString(const QString &address)>;

    void clear() { *this = CommandInfo(); }

    // The program's arguments (without the program name), each logged as
    // " i:::" with its number from 1.
    static CommandInfo fromArguments(const QStringList &arguments,
                                     const PasswordLookup &lookup = shortcutPasswordFor);
    // The same from main()'s arguments 1 to argc - 1, read as UTF-8.
    static CommandInfo fromArgv(int argc, char *argv[], const PasswordLookup &lookup = shortcutPasswordFor);
    // A later copy's command text (buildCommandString; the older
    // "startArg&&<argument>&&..." form too), its marker and each argument
    // logged with its number from 0.
    static CommandInfo fromMessage(const QString &message,
                                   const PasswordLookup &lookup = shortcutPasswordFor);

    // The IPv4 address a token holds: the first decimal dotted quad in it
    // not run together with further digits or dots
    // (Ipv4Address::findInToken). A zero-led octet ("010") makes no address:
    // it might be meant as octal. Empty when there is none.
    static QString addressInToken(const QString &token);

private:
    void readToken(const QString &token);
    void finish(const PasswordLookup &lookup);
    static CommandInfo parse(const QStringList &tokens, int firstNumber, const PasswordLookup &lookup);
};
