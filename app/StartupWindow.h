// The widget side of the program's start-up: the theme, bringing the window
// forward, and the running copy's handling of a later copy's message.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

class QWidget;

// Sets the application style sheet from ":/res/<theme>.css" and the palette
// from the colour "#F0F0F0".
void loadStyleSheet(const QString &theme);

// The running copy's handler of a later copy's message: "startArg..." brings
// the window forward and hands the text to dealCommandMessage; exactly
// "restore" only brings it forward; anything else is only logged.
void onSecondInstanceMessage(QWidget *window,
                             const std::function<void(const QString &)> &dealCommandMessage,
                             quint32 instanceId, const QByteArray &message);

// Brings a window in front of the others; null does nothing.
void bringWindowToFront(QWidget *window, bool stayOnTop);
