// Helpers of the program's start-up that need no widgets: catalogue,
// command-line address test, the command string a later copy hands over and
// the already-running marker. The theme and the window's side of start-up
// are in StartupWindow.h.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The embedded catalogue for a 16-bit language identifier (":/lang/xx.qm").
QString catalogueForLanguage(quint16 languageId);

// Chooses, loads and installs the catalogue of the user's interface
// language; returns whether the translator was installed.
bool installTranslator();

// True when the text contains an IPv4 dotted quad anywhere.
bool isIpAddress(const QString &text);

// A "pin:" token (any case): everything after "pin:" is a password.
bool isPinToken(const QString &token);

// A command-line token that names the receiver: it holds a dotted quad and
// is no "pin:" token (a password may look like an address).
bool isAddressToken(const QString &token);

// 0 when this call took the per-user already-running marker of that key,
// -1 while another live copy holds it. The marker is held until the process
// ends, and a copy that died does not hold it any more.
int checkAlreadyRunning(const char *key);
int checkAlreadyRunning();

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

// A command string ("&&" between tokens) for a log line: the password of a
// "pin:" token becomes "***", and so does every later token that is not a
// mode word, since the password itself may have held "&&".
QString redactCommandText(const QString &text);

// Top-left corner of the main window on the primary screen's available
// area: centred across, 75 pixels below the centre (measured to the area's
// inclusive right and bottom edges), then moved as little as keeps it
// within the area.
QPoint mainWindowPosition(const QRect &availableArea, const QSize &windowSize);
