#include "api/ApiCommands.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace api {

QByteArray replyLine(const QJsonObject &object)
{
    QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);
    bytes.replace('\n', QByteArray());
    bytes.append('\n');
    return bytes;
}

bool hasParameter(const QVariantMap &parameters, const QString &key)
{
    const auto it = parameters.constFind(key);
    // JSON null arrives as a variant holding nullptr; an empty text or 0 is
    // a value like any other.
    return it != parameters.constEnd() && it.value().isValid() && it.value().userType() != QMetaType::Nullptr;
}

bool isStrictIpv4(const QString &text)
{
    static const QRegularExpression form(
        QStringLiteral("\\A([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\z"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i) {
        if (match.capturedRef(i).toInt() > 255)
            return false;
    }
    return true;
}

bool isSafeSecret(const QString &text)
{
    return !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')) && !text.contains(QChar(0));
}

QString maskSecrets(const QString &text)
{
    // A string value (closed or cut off), or any other value up to the next
    // separator.
    static const QRegularExpression member(
        QStringLiteral("(\"(?:password|pincode)\"\\s*:\\s*)(?:\"(?:[^\"\\\\]|\\\\.)*\"?|[^,}\\s]*)"),
        QRegularExpression::CaseInsensitiveOption);
    QString masked = text;
    masked.replace(member, QStringLiteral("\\1\"***\""));
    return masked;
}

} // namespace api
