#include "api/ApiCommands.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>
#include <limits>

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

std::optional<int> intParameter(const QVariantMap &parameters, const QString &key)
{
    if (!hasParameter(parameters, key))
        return std::nullopt;
    const QVariant value = parameters.value(key);
    switch (value.userType()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        if (!std::isfinite(number) || std::fabs(number) > 4e9)
            return std::nullopt;
        const qint64 rounded = qRound64(number);
        if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(rounded);
    }
    case QMetaType::Int:
        return value.toInt();
    case QMetaType::LongLong: {
        const qlonglong number = value.toLongLong();
        if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(number);
    }
    case QMetaType::UInt:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        if (number > qulonglong(std::numeric_limits<int>::max()))
            return std::nullopt;
        return int(number);
    }
    case QMetaType::QString: {
        bool ok = false;
        const int number = value.toString().toInt(&ok);
        return ok ? std::optional<int>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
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

QString maskedMessage(const QJsonObject &message)
{
    QJsonObject shown = message;
    for (auto it = shown.begin(); it != shown.end(); ++it) {
        if (it.key().compare(QLatin1String("password"), Qt::CaseInsensitive) == 0
            || it.key().compare(QLatin1String("pincode"), Qt::CaseInsensitive) == 0)
            it.value() = QStringLiteral("***");
    }
    return QString::fromUtf8(QJsonDocument(shown).toJson(QJsonDocument::Compact));
}

QString maskSecrets(const QString &text)
{
    // A plain scan, linear in the text: a pattern match may give up on a long
    // line (its stack is limited) and would then leave the value in clear.
    static const QString names[] = {QStringLiteral("\"password\""), QStringLiteral("\"pincode\"")};
    int next[] = {-2, -2}; // the next match of each name at or after `from`; -2: not looked for yet
    QString masked;
    masked.reserve(text.size());
    int copied = 0;
    int from = 0;
    const int size = text.size();
    while (from < size) {
        int nameAt = -1;
        int nameLength = 0;
        for (int n = 0; n < 2; ++n) {
            if (next[n] == -2 || (next[n] >= 0 && next[n] < from))
                next[n] = text.indexOf(names[n], from, Qt::CaseInsensitive);
            if (next[n] >= 0 && (nameAt < 0 || next[n] < nameAt)) {
                nameAt = next[n];
                nameLength = names[n].size();
            }
        }
        if (nameAt < 0)
            break;
        int i = nameAt + nameLength;
        while (i < size && text.at(i).isSpace())
            ++i;
        if (i >= size || text.at(i) != QLatin1Char(':')) {
            from = nameAt + 1;
            continue;
        }
        ++i;
        while (i < size && text.at(i).isSpace())
            ++i;
        const int valueAt = i;
        if (i < size && text.at(i) == QLatin1Char('"')) {
            // A string, closed or cut off.
            for (++i; i < size && text.at(i) != QLatin1Char('"'); ++i) {
                if (text.at(i) == QLatin1Char('\\'))
                    ++i;
            }
            i = qMin(i + 1, size);
        } else {
            while (i < size && text.at(i) != QLatin1Char(',') && text.at(i) != QLatin1Char('}') && !text.at(i).isSpace())
                ++i;
        }
        masked += text.midRef(copied, valueAt - copied);
        masked += QLatin1String("\"***\"");
        copied = i;
        from = i;
    }
    masked += text.midRef(copied);
    return masked;
}

} // namespace api
