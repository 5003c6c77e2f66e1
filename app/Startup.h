// Helpers of the program's start-up that need no widgets: catalogue, the
// already-running marker and the window's first place. The command line's
// tokens and the command string a later copy hands over are in
// CommandText.h; the theme and the window's side of start-up in
// StartupWindow.h.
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

// 0 when this call took the per-user already-running marker of that key,
// -1 while another live copy holds it. The marker is held until the process
// ends, and a copy that died does not hold it any more.
int checkAlreadyRunning(const char *key);
int checkAlreadyRunning();

// Top-left corner of the main window on the primary screen's available
// area: centred across, 75 pixels below the centre (measured to the area's
// inclusive right and bottom edges), then moved as little as keeps it
// within the area.
QPoint mainWindowPosition(const QRect &availableArea, const QSize &windowSize);
