#include "app/CommandText.h"

#include "protocol/Ipv4Address.h"

#include <QByteArray>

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

bool isPinToken(const QString &token)
{
    return token.startsWith(kPinPrefix, Qt::CaseInsensitive);
}

bool isAddressToken(const QString &token)
{
    return !isPinToken(token) && !Ipv4Address::findInToken(token).isEmpty();
}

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
