// A cookie record with its parser (from a Set-Cookie style text) and its
// serialiser, and the list splitter the request parser uses for "Cookie"
// header values.
#pragma once

#include <QByteArray>
#include <QList>

class HttpCookie
{
public:
    HttpCookie() = default;
    HttpCookie(const QByteArray &name, const QByteArray &value, int maxAge, const QByteArray &path,
               const QByteArray &comment, const QByteArray &domain, bool secure);
    // Parses "name=value; Attribute=value; ...". The first part with a name
    // that is not an attribute gives the cookie's name and value.
    explicit HttpCookie(const QByteArray &source);

    // "name=value; Comment=..; Domain=..; Max-Age=..; Path=..; Secure;
    // Version=1", leaving out unset attributes.
    QByteArray toByteArray() const;

    // Splits at ';' outside double quotes; quotes are dropped, parts trimmed,
    // empty parts left out. Commas do not separate.
    static QList<QByteArray> splitList(const QByteArray &source);

    QByteArray getName() const { return m_name; }
    QByteArray getValue() const { return m_value; }
    QByteArray getComment() const { return m_comment; }
    QByteArray getDomain() const { return m_domain; }
    int getMaxAge() const { return m_maxAge; }
    QByteArray getPath() const { return m_path; }
    bool getSecure() const { return m_secure; }
    int getVersion() const { return m_version; }

    void setName(const QByteArray &name) { m_name = name; }
    void setValue(const QByteArray &value) { m_value = value; }
    void setComment(const QByteArray &comment) { m_comment = comment; }
    void setDomain(const QByteArray &domain) { m_domain = domain; }
    void setMaxAge(int maxAge) { m_maxAge = maxAge; }
    void setPath(const QByteArray &path) { m_path = path; }
    void setSecure(bool secure) { m_secure = secure; }

private:
    QByteArray m_name;
    QByteArray m_value;
    QByteArray m_comment;
    QByteArray m_domain;
    int m_maxAge = 0; // 0: not set
    QByteArray m_path;
    bool m_secure = false;
    int m_version = 1;
};
