#include "protocol/PeerJson.h"

#include <QJsonParseError>
#include <QSet>
#include <QVector>

#include <cstring>

namespace {

// Qt compares a key written with escapes (kept as UTF-16) with one written
// without (kept as UTF-8) in UTF-8, where an unpaired surrogate becomes
// U+FFFD: "\ud800" and a written U+FFFD are one key to it.
void replaceUnpairedSurrogates(QString *text)
{
    QChar *c = text->data();
    const int n = text->size();
    for (int i = 0; i < n; ++i) {
        if (c[i].isHighSurrogate() && i + 1 < n && c[i + 1].isLowSurrogate())
            ++i;
        else if (c[i].isSurrogate())
            c[i] = QChar(QChar::ReplacementCharacter);
    }
}

// Reads the string that starts at text[*pos] == '"' and leaves *pos after
// its closing quote (or at the end). With key set, the string comes back
// decoded so that two keys Qt's parser takes for one compare equal: "a" and
// "\u0061", a UTF-8 letter and its escape, "\ud800" and U+FFFD.
QString readString(const QByteArray &text, int *pos, bool key)
{
    QString out;
    int i = *pos + 1;
    int run = i; // start of the bytes not yet decoded
    const int n = text.size();
    auto flush = [&](int upTo) {
        if (!key)
            return;
        // QString::fromUtf8 drops a byte-order mark at the start of its
        // input; Qt's parser keeps it as a letter of the key.
        static const char kBom[] = "\xef\xbb\xbf";
        while (upTo - run >= 3 && std::memcmp(text.constData() + run, kBom, 3) == 0) {
            out += QChar(0xFEFF);
            run += 3;
        }
        if (upTo > run)
            out += QString::fromUtf8(text.constData() + run, upTo - run);
    };
    while (i < n) {
        const char c = text.at(i);
        if (c == '"') {
            flush(i);
            *pos = i + 1;
            if (key)
                replaceUnpairedSurrogates(&out);
            return out;
        }
        if (c != '\\') {
            ++i;
            continue;
        }
        flush(i);
        if (i + 1 >= n) {
            i = n;
            break;
        }
        const char e = text.at(i + 1);
        i += 2;
        if (e == 'u') {
            // A broken escape fails the parser anyway; only its length matters here.
            if (key)
                out += QChar(text.mid(i, 4).toUShort(nullptr, 16));
            i = qMin(n, i + 4);
        } else if (key) {
            switch (e) {
            case 'b': out += QLatin1Char('\b'); break;
            case 'f': out += QLatin1Char('\f'); break;
            case 'n': out += QLatin1Char('\n'); break;
            case 'r': out += QLatin1Char('\r'); break;
            case 't': out += QLatin1Char('\t'); break;
            default: out += QLatin1Char(e); break; // \" \\ \/ and anything else
            }
        }
        run = i;
    }
    *pos = n;
    return out;
}

struct Container
{
    bool isObject = false;
    bool expectKey = false;
    QSet<QString> keys;
};

} // namespace

int PeerJson::repeatedKeyOffset(const QByteArray &text, bool *tooDeep)
{
    if (tooDeep)
        *tooDeep = false;
    QVector<Container> stack;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        const char c = text.at(i);
        switch (c) {
        case '{':
        case '[':
            if (stack.size() >= kMaxDepth) {
                if (tooDeep)
                    *tooDeep = true;
                return -1;
            }
            stack.append(Container());
            stack.last().isObject = c == '{';
            stack.last().expectKey = c == '{';
            ++i;
            break;
        case '}':
        case ']':
            if (!stack.isEmpty())
                stack.removeLast();
            ++i;
            break;
        case ',':
            if (!stack.isEmpty() && stack.last().isObject)
                stack.last().expectKey = true;
            ++i;
            break;
        case '"': {
            const int start = i;
            const bool isKey = !stack.isEmpty() && stack.last().expectKey;
            const QString value = readString(text, &i, isKey);
            if (isKey) {
                Container &top = stack.last();
                top.expectKey = false;
                if (top.keys.contains(value))
                    return start;
                top.keys.insert(value);
            }
            break;
        }
        default:
            ++i;
            break;
        }
    }
    return -1;
}

bool PeerJson::parse(const QByteArray &text, QJsonDocument *document, QString *error)
{
    *document = QJsonDocument();
    bool tooDeep = false;
    const int repeated = repeatedKeyOffset(text, &tooDeep);
    if (tooDeep) {
        if (error)
            *error = QStringLiteral("nested deeper than %1").arg(kMaxDepth);
        return false;
    }
    if (repeated >= 0) {
        if (error)
            *error = QStringLiteral("repeated key at offset %1").arg(repeated);
        return false;
    }
    QJsonParseError parseError;
    *document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error)
            *error = parseError.errorString() + QStringLiteral(" at offset ") + QString::number(parseError.offset);
        *document = QJsonDocument();
        return false;
    }
    return true;
}

bool PeerJson::parseObject(const QByteArray &text, QJsonObject *object, QString *error)
{
    *object = QJsonObject();
    QJsonDocument document;
    if (!parse(text, &document, error))
        return false;
    if (!document.isObject()) {
        if (error)
            *error = QStringLiteral("no JSON object");
        return false;
    }
    *object = document.object();
    return true;
}

void PeerJson::ObjectScanner::feed(const char *data, int size)
{
    for (int i = 0; i < size; ++i, ++m_fed) {
        const char c = data[i];
        const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (m_notObject)
            return;
        if (m_end >= 0) {
            if (!space)
                m_afterEnd = true;
            continue;
        }
        if (m_start < 0) {
            if (c == '{') {
                m_start = int(m_fed);
                m_depth = 1;
            } else if (!space && !m_skipToBrace) {
                m_notObject = true;
            }
            continue;
        }
        if (m_inString) {
            if (m_escaped)
                m_escaped = false;
            else if (c == '\\')
                m_escaped = true;
            else if (c == '"')
                m_inString = false;
            continue;
        }
        if (c == '"') {
            m_inString = true;
        } else if (c == '{' || c == '[') {
            ++m_depth;
        } else if ((c == '}' || c == ']') && --m_depth == 0) {
            m_end = int(m_fed) + 1;
        }
    }
}
