/*
 * Turns command tokens into one CommandInfo. The entry points differ in where the tokens come from
 * and in the first number logged; all of them reach parse, which passes each token to readToken
 * and then calls finish once. The password lookup waits for finish because the shortcut mark, the
 * address and the password may come in any order.
 */
#include "mainwindow/CommandInfo.h"

#include "app/QsLog.h"
#include "app/CommandText.h"
#include "protocol/Ipv4Address.h"

namespace {
const QLatin1String kPinPrefix("pin:");
}

QString CommandInfo::addressInToken(const QString &token)
{
    return Ipv4Address::findInToken(token);
}

void CommandInfo::readToken(const QString &token)
{
    const QString lower = token.toLower();
    // A password is only a password, whatever it looks like.
    if (lower.startsWith(kPinPrefix)) {
        // Cut from the token, not from its lower-case copy, and only at the first colon:
        // "PIN:Ab:1" gives "Ab:1". An empty password leaves an earlier one in place.
        const QString pin = token.mid(token.indexOf(QLatin1Char(':')) + 1);
        if (!pin.isEmpty())
            commandPin = pin;
        return;
    }
    const QString address = addressInToken(token);
    if (!address.isEmpty()) {
        hasCommand = true;
        commandIp = address;
        return;
    }
    if (Ipv4Address::looksLikeAddress(token)) {
        QLOG_WARN() << "CommandInfo: no valid address in" << token;
        return;
    }
    if (lower == QLatin1String("tvmirror"))
        commandMode = quickcast::TvMirror;
    else if (lower == QLatin1String("shareextendscreen"))
        commandMode = quickcast::ShareExtendScreen;
    else if (lower == QLatin1String("sharescreen"))
        commandMode = quickcast::ShareScreen;
    else if (lower == QLatin1String("shortcut"))
        startedByShortcut = true;
}

void CommandInfo::finish(const PasswordLookup &lookup)
{
    // A password given as a token wins over the stored one. Testing lookup matters because calling
    // an empty std::function throws.
    if (startedByShortcut && commandPin.isEmpty() && hasCommand && lookup)
        commandPin = lookup(commandIp);
}

CommandInfo CommandInfo::parse(const QStringList &tokens, int firstNumber, const PasswordLookup &lookup)
{
    CommandInfo info;
    int number = firstNumber;
    for (const QString &token : tokens) {
        QLOG_DEBUG() << " i:::" << number++ << redactCommandText(token);
        info.readToken(token);
    }
    info.finish(lookup);
    return info;
}

CommandInfo CommandInfo::fromArguments(const QStringList &arguments, const PasswordLookup &lookup)
{
    return parse(arguments, 1, lookup);
}

CommandInfo CommandInfo::fromArgv(int argc, char *argv[], const PasswordLookup &lookup)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    return fromArguments(arguments, lookup);
}

CommandInfo CommandInfo::fromMessage(const QString &message, const PasswordLookup &lookup)
{
    return parse(commandStringParts(message), 0, lookup);
}
