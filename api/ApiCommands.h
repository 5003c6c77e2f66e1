// The local control API's vocabulary: the command names in their dispatch
// order, the reply line format, and the checks every command applies to
// its parameters. Pure functions, any thread.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The 23 commands, in the order in which those of one message run.
extern const QStringList gApiCommandList;

namespace api {

// One reply line: the toolkit's indented JSON with every "\n" removed (the
// indentation blanks stay), then one "\n".
QByteArray replyLine(const QJsonObject &object);

// A parameter is present when its key exists with a non-null value.
bool hasParameter(const QVariantMap &parameters, const QString &key);

// The whole text is a dotted IPv4 address (four decimal parts 0..255, no
// blanks, signs or extra text).
bool isStrictIpv4(const QString &text);

// A password or code the receiver's command port can carry: no CR, LF or
// NUL, which would end or split its line there.
bool isSafeSecret(const QString &text);

// The text with the values of "password" and "pincode" members replaced by
// "***" (also in text that is not whole JSON), for log lines.
QString maskSecrets(const QString &text);

} // namespace api
