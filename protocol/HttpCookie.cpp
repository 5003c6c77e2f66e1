/*
 * Converts a cookie between its header text and its fields. Parsing goes through splitList, which
 * cuts the text at semicolons, then splitNameValue for each part, and the source constructor sorts
 * the results into fields. toByteArray writes the fields back in a fixed order, whatever order
 * they were read in.
 */
#include "protocol/HttpCookie.h"

#include <QtDebug>

namespace {

// "name=value" -> (name, value), both trimmed; a part without '=' after its
// first byte is all name.
void splitNameValue(const QByteArray &part, QByteArray *name, QByteArray *value)
{
    const int equals = part.indexOf('=');
    if (equals >= 1) {
        *name = part.left(equals).trimmed();
        *value = part.mid(equals + 1).trimmed();
    } else {
        *name = part.trimmed();
        *value = QByteArray();
    }
}

// Text that is not wholly a number, such as "12x", stores 0 and returns false.
bool toIntOrZero(const QByteArray &text, int *out)
{
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    *out = ok ? number : 0;
    return ok;
}

} // namespace

HttpCookie::HttpCookie(const QByteArray &name, const QByteArray &value, int maxAge,
                       const QByteArray &path, const QByteArray &comment, const QByteArray &domain,
                       bool secure)
    : m_name(name), m_value(value), m_comment(comment), m_domain(domain), m_maxAge(maxAge),
      m_path(path), m_secure(secure)
{
}

// Attribute names match by exact case. The first part that is no attribute names the cookie, later
// ones are dropped with a warning: "id=7; Path=/; x=1" gives name id, value 7 and path "/", and x
// is ignored.
HttpCookie::HttpCookie(const QByteArray &source)
{
    const QList<QByteArray> parts = splitList(source);
    for (const QByteArray &part : parts) {
        QByteArray name;
        QByteArray value;
        splitNameValue(part, &name, &value);
        if (name == "Comment") {
            m_comment = value;
        } else if (name == "Domain") {
            m_domain = value;
        } else if (name == "Max-Age") {
            toIntOrZero(value, &m_maxAge);
        } else if (name == "Path") {
            m_path = value;
        } else if (name == "Secure") {
            m_secure = true;
        } else if (name == "Version") {
            toIntOrZero(value, &m_version);
        } else if (m_name.isEmpty()) {
            m_name = name;
            m_value = value;
        } else {
            // The value may be a session token: only its size is logged.
            qWarning("HttpCookie: Ignoring unknown %s=(%d bytes)", name.constData(), value.size());
        }
    }
}

QByteArray HttpCookie::toByteArray() const
{
    QByteArray text = m_name + '=' + m_value;
    if (!m_comment.isEmpty())
        text += "; Comment=" + m_comment;
    if (!m_domain.isEmpty())
        text += "; Domain=" + m_domain;
    if (m_maxAge != 0)
        text += "; Max-Age=" + QByteArray::number(m_maxAge);
    if (!m_path.isEmpty())
        text += "; Path=" + m_path;
    if (m_secure)
        text += "; Secure";
    text += "; Version=" + QByteArray::number(m_version);
    return text;
}

// Quotes protect semicolons and are themselves removed: a="x;y"; b becomes the parts a=x;y and b.
// Blank parts vanish, and an unclosed quote makes the rest of the text one part.
QList<QByteArray> HttpCookie::splitList(const QByteArray &source)
{
    QList<QByteArray> parts;
    QByteArray current;
    bool inQuotes = false;
    const auto finish = [&parts, &current] {
        const QByteArray trimmed = current.trimmed();
        if (!trimmed.isEmpty())
            parts.append(trimmed);
        current.clear();
    };
    for (const char c : source) {
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (c == ';' && !inQuotes) {
            finish();
        } else {
            current.append(c);
        }
    }
    // The last part has no semicolon after it to trigger this.
    finish();
    return parts;
}
