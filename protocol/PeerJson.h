// The one way in for JSON that a receiver or a lookup server sends (control
// channel, keep-alive and cast heartbeat bodies, command-port replies, PIN
// lookup answers). Qt 5.15's parser leaks the value of a key that repeats
// after an object or array value, so a peer repeating keys line after line
// grows the client without bound; objects that repeat a key are refused here
// before Qt's parser sees them.
//
// Threads: plain functions, callable from any thread.
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

class PeerJson
{
public:
    // Containers nested deeper than this are refused (Qt's own limit).
    static constexpr int kMaxDepth = 1024;

    // Parses text a peer sent. False, with a reason in *error, when it is no
    // JSON, nests too deep, or when some object in it repeats a key.
    static bool parse(const QByteArray &text, QJsonDocument *document, QString *error = nullptr);
    // As parse(), and false also when the document is no object.
    static bool parseObject(const QByteArray &text, QJsonObject *object, QString *error = nullptr);

    // One linear pass over the text: the offset of the first key that repeats
    // in its object (compared as Qt keeps keys: unescaped, an unpaired
    // surrogate as U+FFFD, a written byte-order mark kept), or -1. Text that is no JSON
    // is only scanned as far as it makes sense; the parser rejects it anyway.
    static int repeatedKeyOffset(const QByteArray &text, bool *tooDeep = nullptr);

    // Follows bytes as they arrive, far enough to tell where a JSON object
    // closes: braces and brackets are counted outside strings. Only the
    // brackets are looked at; whether the text is valid JSON is the parser's
    // business. Each piece of text is looked at once, however it is split.
    class ObjectScanner
    {
    public:
        // skipToBrace: bytes before the first '{' are passed over (a reply
        // read "from its first brace"); otherwise anything but white space
        // before the '{' means the text is no object.
        explicit ObjectScanner(bool skipToBrace = false) : m_skipToBrace(skipToBrace) {}

        void feed(const char *data, int size);
        void feed(const QByteArray &bytes) { feed(bytes.constData(), bytes.size()); }
        void reset() { *this = ObjectScanner(m_skipToBrace); }

        // The object has closed; start() is the offset of its '{' and end()
        // the offset after its '}' in all bytes fed since the last reset.
        bool closed() const { return m_end >= 0; }
        int start() const { return m_start; }
        int end() const { return m_end; }
        // Closed, and nothing but white space has come after the '}'.
        bool closedAlone() const { return closed() && !m_afterEnd; }
        // The text does not begin with an object (only without skipToBrace).
        bool notAnObject() const { return m_notObject; }

    private:
        bool m_skipToBrace = false;
        qint64 m_fed = 0;
        int m_start = -1;
        int m_end = -1;
        int m_depth = 0;
        bool m_inString = false;
        bool m_escaped = false;
        bool m_afterEnd = false;
        bool m_notObject = false;
    };
};
