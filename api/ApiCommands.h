// The local control API's reply line format and the checks its commands
// apply to their parameters; the command names in their dispatch order are
// gApiCommandList (app/GlobalConstants.h). Pure functions, any thread.
#pragma once

#include "app/GlobalConstants.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace api {

// One reply line: the toolkit's indented JSON with every "\n" removed (the
// indentation blanks stay), then one "\n".
QByteArray replyLine(const QJsonObject &object);

// A parameter is present when its key exists with a non-null value.
bool hasParameter(const QVariantMap &parameters, const QString &key);

// An integer parameter: a number (JSON numbers arrive as doubles) rounded
// to the nearest integer, or a text holding a decimal integer, either within
// the range of int. Nothing for anything else: a value outside int's range
// (which a plain conversion would wrap into it), true or false, a list or an
// object.
std::optional<int> intParameter(const QVariantMap &parameters, const QString &key);

// A password or code the receiver's command port can carry: no CR, LF or
// NUL, which would end or split its line there.
bool isSafeSecret(const QString &text);

// A parsed message as the log shows it: compact JSON with the values of
// "password" and "pincode" (any letter case) replaced by "***", whatever
// escapes the client wrote the keys with.
QString maskedMessage(const QJsonObject &message);
// Text that is no whole JSON (a broken line) as the log shows it: the value
// after every "password" or "pincode" key (any letter case, its letters
// written plainly or as escapes such as "pass\u0077ord") replaced by
// "***", a cut-off value to the end of the text.
QString maskSecrets(const QString &text);

} // namespace api
