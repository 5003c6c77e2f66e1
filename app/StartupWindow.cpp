/*
 * Applies the theme and brings the main window forward, either directly or because a later copy
 * sent a message. Such a message is logged in redacted form, then matched by its text, and only a
 * start command travels on to the callback.
 */
#include "app/StartupWindow.h"

#include "app/QsLog.h"
#include "app/CommandText.h"
#include "platform/WindowFront.h"

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QPalette>
#include <QThread>
#include <QWidget>

void loadStyleSheet(const QString &theme)
{
    QFile file(QStringLiteral(":/res/%1.css").arg(theme));
    QString sheet;
    if (file.open(QIODevice::ReadOnly)) {
        QByteArray bytes = file.readAll();
        const int zero = bytes.indexOf('\0');
        // Bytes from the first zero on are not part of the sheet.
        if (zero >= 0)
            bytes.truncate(zero);
        sheet = QString::fromLatin1(bytes);
    }
    // When the file could not be opened, the sheet is empty and setting it clears an earlier
    // theme.
    qApp->setStyleSheet(sheet);
    qApp->setPalette(QPalette(QColor(QStringLiteral("#F0F0F0"))));
}

void onSecondInstanceMessage(QWidget *window,
                             const std::function<void(const QString &)> &dealCommandMessage,
                             quint32 instanceId, const QByteArray &message)
{
    QLOG_DEBUG() << "the id is::" << instanceId << " the message:"
                 << redactCommandText(QString::fromUtf8(message));
    // A null window skips only the raising; a start command still reaches the callback.
    auto bringForward = [window] {
        if (!window)
            return;
        window->raise();
        window->activateWindow();
        window->showNormal();
    };
    if (message.startsWith("startArg")) {
        bringForward();
        QByteArray text = message;
        const int zero = text.indexOf('\0');
        if (zero >= 0)
            text.truncate(zero);
        if (dealCommandMessage)
            dealCommandMessage(QString::fromUtf8(text));
    } else if (message == "restore") {
        bringForward();
        QLOG_DEBUG() << "restore window, thread" << QThread::currentThreadId();
    }
}

void bringWindowToFront(QWidget *window, bool stayOnTop)
{
    if (!window)
        return;
    // Shown first, so the platform call gets the handle of a visible window.
    window->show();
    window->raise();
    platform::bringWindowToFront(window->winId(), stayOnTop);
}
