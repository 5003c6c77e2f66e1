/*
 * Settles three start-up questions: which embedded translation to install, whether another copy
 * already holds the marker, and where the main window goes. The language path runs from the
 * platform's identifier through the lookup to a translator installed in the application object,
 * which must therefore exist first. The other helpers do not depend on it.
 */
#include "app/Startup.h"

#include "app/QsLog.h"
#include "platform/InstanceLock.h"
#include "platform/UiLanguage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QTranslator>

#include <algorithm>

QString catalogueForLanguage(quint16 languageId)
{
    switch (languageId) {
    case 0x0404:
    case 0x0C04:
        return QStringLiteral(":/lang/tw.qm");
    case 0x0804:
        qDebug() << "load zh.qm";
        return QStringLiteral(":/lang/zh.qm");
    case 0x0411:
        return QStringLiteral(":/lang/ja.qm");
    case 0x0415:
        return QStringLiteral(":/lang/pl.qm");
    case 0x0416:
        return QStringLiteral(":/lang/pt.qm");
    case 0x0419:
        return QStringLiteral(":/lang/ru.qm");
    case 0x0421:
        return QStringLiteral(":/lang/id.qm");
    case 0x042A:
        return QStringLiteral(":/lang/vi.qm");
    default:
        break;
    }
    // Spanish, sub-languages 1 to 20 (0x040A .. 0x500A).
    const int primary = languageId & 0x3FF;
    // The low ten bits are the language, the upper six the sub-language: 0x0C0A gives 0x0A and 3,
    // so Spanish, while 0x540A gives 21 and falls through to English.
    const int sub = languageId >> 10;
    if (primary == 0x0A && sub >= 1 && sub <= 20)
        return QStringLiteral(":/lang/es.qm");
    qDebug() << "load en.qm";
    return QStringLiteral(":/lang/en.qm");
}

bool installTranslator()
{
    // Lives until the process ends.
    auto *translator = new QTranslator();
    translator->load(catalogueForLanguage(platform::userDefaultUiLanguage()));
    return QCoreApplication::installTranslator(translator);
}

int checkAlreadyRunning(const char *key)
{
    // Static, so the lock object outlives the call instead of being destroyed on return.
    static std::unique_ptr<platform::InstanceLock> marker =
        platform::createInstanceLock(QString::fromUtf8(key));
    return marker->tryAcquire() ? 0 : -1;
}

int checkAlreadyRunning()
{
    return checkAlreadyRunning("com.zelmor.pc");
}

QPoint mainWindowPosition(const QRect &availableArea, const QSize &windowSize)
{
    const QRect &a = availableArea;
    // In a 1920x1040 area at 0,0 a 1000x1000 window gets y = (1039 - 1000 + 150) / 2 = 94, which
    // the clamp below lowers to 40.
    const QPoint centred(a.left() + (a.right() - a.left() - windowSize.width()) / 2,
                         a.top() + (a.bottom() - a.top() - windowSize.height() + 150) / 2);
    // Kept inside the area: a frameless window whose top left outside it
    // could not be dragged back. Where the window is larger, its top left
    // corner shows.
    return QPoint(std::max(a.left(), std::min(centred.x(), a.right() + 1 - windowSize.width())),
                  std::max(a.top(), std::min(centred.y(), a.bottom() + 1 - windowSize.height())));
}
