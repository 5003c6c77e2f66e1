#include "app/Startup.h"

#include "app/QsLog.h"
#include "platform/InstanceLock.h"
#include "platform/UiLanguage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QRegExp>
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

bool isIpAddress(const QString &text)
{
    static const QRegExp pattern(QStringLiteral(
        "((2[0-4]\\d|25[0-5]|[01]?\\d\\d?)\\.){3}(2[0-4]\\d|25[0-5]|[01]?\\d\\d?)"));
    return pattern.indexIn(text) >= 0;
}

int checkAlreadyRunning(const char *key)
{
    static std::unique_ptr<platform::InstanceLock> marker =
        platform::createInstanceLock(QString::fromUtf8(key));
    return marker->tryAcquire() ? 0 : -1;
}

int checkAlreadyRunning()
{
    return checkAlreadyRunning("com.zelmor.pc");
}

namespace {

const QLatin1String kPinPrefix("pin:");
const QLatin1String kTokenSeparator("&&");
const QLatin1String kCommandMarker("startArg2");

bool isModeWord(const QString &token)
{
    static const QStringList words = {QStringLiteral("tvmirror"), QStringLiteral("sharescreen"),
                                      QStringLiteral("shareextendscreen"), QStringLiteral("shortcut"),
                                      QStringLiteral("startArg")};
    return words.contains(token, Qt::CaseInsensitive);
}

} // namespace

QString buildCommandString(const QStringList &arguments)
{
    QString command = kCommandMarker;
    for (QString argument : arguments) {
        argument.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('&'), QLatin1String("%26"));
        command += kTokenSeparator + argument;
    }
    return command;
}

QStringList commandStringParts(const QString &text)
{
    QStringList parts = text.split(kTokenSeparator);
    if (parts.first() != kCommandMarker)
        return parts; // the older form: arguments as they were
    for (int i = 1; i < parts.size(); ++i)
        parts[i] = QString::fromUtf8(QByteArray::fromPercentEncoding(parts.at(i).toUtf8()));
    return parts;
}

bool isPinToken(const QString &token)
{
    return token.startsWith(kPinPrefix, Qt::CaseInsensitive);
}

bool isAddressToken(const QString &token)
{
    return !isPinToken(token) && isIpAddress(token);
}

QString redactArgument(const QString &argument)
{
    const int at = argument.indexOf(kPinPrefix, 0, Qt::CaseInsensitive);
    if (at < 0)
        return argument;
    return argument.left(at + kPinPrefix.size()) + QStringLiteral("***");
}

QString redactCommandText(const QString &text)
{
    QStringList out;
    bool inPassword = false;
    for (const QString &token : text.split(kTokenSeparator)) {
        if (token.contains(kPinPrefix, Qt::CaseInsensitive)) {
            out << redactArgument(token);
            inPassword = true;
        } else if (inPassword && !isModeWord(token)) {
            continue; // part of the password or after it: already shown as "***"
        } else {
            out << token;
            inPassword = false;
        }
    }
    return out.join(kTokenSeparator);
}

QPoint mainWindowPosition(const QRect &availableArea, const QSize &windowSize)
{
    const QRect &a = availableArea;
    const QPoint centred(a.left() + (a.right() - a.left() - windowSize.width()) / 2,
                         a.top() + (a.bottom() - a.top() - windowSize.height() + 150) / 2);
    // Kept inside the area: a frameless window whose top left outside it
    // could not be dragged back. Where the window is larger, its top left
    // corner shows.
    return QPoint(std::max(a.left(), std::min(centred.x(), a.right() + 1 - windowSize.width())),
                  std::max(a.top(), std::min(centred.y(), a.bottom() + 1 - windowSize.height())));
}
