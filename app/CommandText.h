// The command line's tokens as text, without widgets: which token names the
// receiver or holds a password, the command string a later copy hands the
// running one, and the forms of both that may be logged.
//
// Threads: plain functions, callable from any thread.
#pragma once

#include <QString>
#include <QStringList>

// A "pin:" token (any case): everything after "pin:" is a password.
bool isPinToken(const QString &token);

// A command-line token that names the receiver: no "pin:" token (a password
// may look like an address), and it holds an address that
// Ipv4Address::findInToken() accepts ("1110.0.0.7" and "010.0.0.1" hold
// none).
bool isAddressToken(const QString &token);

// The text a later copy hands the running one: "startArg2", then "&&" and
// each argument with '%' written "%25" and '&' written "%26", so an
// argument holding or ending in '&' comes over whole.
QString buildCommandString(const QStringList &arguments);
// The parts of a command text, the leading marker first, the arguments as
// they were given. The older form, "startArg" followed by "&&" and each
// argument as it was, is split on "&&" (empty parts kept).
QStringList commandStringParts(const QString &text);

// One command-line argument for a log line: a "pin:" argument becomes
// "pin:***", whatever its password holds (blanks, "&&", dotted quads).
QString redactArgument(const QString &argument);

// A command string ("&&" between tokens) for a log line: the password of the
// first "pin:" token becomes "***", and every later token that is not a mode
// word is left out (a later "pin:" token too), since the password itself may
// have held "&&".
QString redactCommandText(const QString &text);
