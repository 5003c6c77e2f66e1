#include "api/ApiCommands.h"

#include <QJsonDocument>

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

namespace {

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Reads a JSON string whose opening quote is at text[quote], decoding its
// escapes, but gives up once it holds more than maxLetters letters (or is
// cut off). Returns the index after the closing quote, or -1.
int readShortString(const QString &text, int quote, int maxLetters, QString *decoded)
{
    decoded->clear();
    const int size = text.size();
    int i = quote + 1;
    while (i < size && decoded->size() <= maxLetters) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"'))
            return i + 1;
        if (c != QLatin1Char('\\')) {
            *decoded += c;
            ++i;
            continue;
        }
        if (i + 1 >= size)
            return -1;
        const QChar e = text.at(i + 1);
        if (e == QLatin1Char('u')) {
            if (i + 6 > size)
                return -1;
            int code = 0;
            for (int k = i + 2; k < i + 6; ++k) {
                const int digit = hexValue(text.at(k));
                if (digit < 0)
                    return -1;
                code = code * 16 + digit;
            }
            *decoded += QChar(ushort(code));
            i += 6;
        } else {
            // \" \\ \/ and the control escapes: none is a letter of a key we
            // look for, but each stands for one letter.
            *decoded += e;
            i += 2;
        }
    }
    return -1;
}

} // namespace

QString maskSecrets(const QString &text)
{
    // Every quote may open a key: in broken text the quotes need not pair
    // up, so a key is looked for at each of them, decoded as the parser
    // would decode it ("pass\u0077ord" is "password"). Each look reads at
    // most a few letters, so the scan stays linear in the text (a pattern
    // match may give up on a long line and leave the value in clear).
    static const QString names[] = {QStringLiteral("password"), QStringLiteral("pincode")};
    const int longest = 8;
    QString masked;
    masked.reserve(text.size());
    int copied = 0;
    const int size = text.size();
    QString key;
    for (int quote = text.indexOf(QLatin1Char('"')); quote >= 0 && quote < size;
         quote = text.indexOf(QLatin1Char('"'), quote + 1)) {
        const int afterKey = readShortString(text, quote, longest, &key);
        if (afterKey < 0)
            continue;
        bool secret = false;
        for (const QString &name : names)
            secret = secret || key.compare(name, Qt::CaseInsensitive) == 0;
        if (!secret)
            continue;
        int i = afterKey;
        while (i < size && text.at(i).isSpace())
            ++i;
        if (i >= size || text.at(i) != QLatin1Char(':'))
            continue;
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
        quote = i - 1; // the next key starts after the value
    }
    masked += text.midRef(copied);
    return masked;
}

} // namespace api
