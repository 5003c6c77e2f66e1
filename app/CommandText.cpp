/*
 * Packs arguments into one text, takes it apart again and masks passwords for the log. Escaping
 * leaves no '&' inside an argument, so commandStringParts() can split on the separator first and
 * decode afterwards.
 */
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
        // '%' has to go first, or the '%' of a fresh "%26" would be escaped again. "a&b%" becomes
        // "a%26b%25".
        argument.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('&'), QLatin1String("%26"));
        command += kTokenSeparator + argument;
    }
    return command;
}

QStringList commandStringParts(const QString &text)
{
    QStringList parts = text.split(kTokenSeparator);
    // split() returns at least one part even for an empty text, so first() is valid.
    if (parts.first() != kCommandMarker)
        return parts; // the older form: arguments as they were
    // Decoding after the split keeps a decoded separator inside its argument:
    // "startArg2&&a%26%26b" gives "startArg2" and "a&&b".
    for (int i = 1; i < parts.size(); ++i)
        parts[i] = QString::fromUtf8(QByteArray::fromPercentEncoding(parts.at(i).toUtf8()));
    return parts;
}

QString redactArgument(const QString &argument)
{
    const int at = argument.indexOf(kPinPrefix, 0, Qt::CaseInsensitive);
    if (at < 0)
        return argument;
    // The prefix is found anywhere in the argument and keeps its spelling: "xPIN:12" becomes
    // "xPIN:***".
    return argument.left(at + kPinPrefix.size()) + QStringLiteral("***");
}

QString redactCommandText(const QString &text)
{
    // Once a password has begun, no later token can be told from a piece
    // of it (a piece may hold "pin:" too), except a mode word.
    QStringList out;
    bool afterPassword = false;
    for (const QString &token : text.split(kTokenSeparator)) {
        if (afterPassword) {
            if (isModeWord(token))
                out << token;
        } else if (token.contains(kPinPrefix, Qt::CaseInsensitive)) {
            // "startArg&&pin:a&&b&&shortcut" comes out as "startArg&&pin:***&&shortcut": "b" may
            // belong to the password and is dropped.
            out << redactArgument(token);
            afterPassword = true;
        } else {
            out << token;
        }
    }
    return out.join(kTokenSeparator);
}
