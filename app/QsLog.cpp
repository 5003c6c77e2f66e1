#include "app/QsLog.h"

#include "app/QsLogDest.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cstdarg>
#include <cstdio>

namespace QsLogging {

const char *const kTimeFormat = "yyyy-MM-dd hh:mm:ss.zzz";

namespace {
const char *const kLevelNames[] = {"TRACE", "DEBUG", "INFO ", "WARN ", "ERROR", "FATAL"};
}

QString levelName(int level)
{
    if (level >= TraceLevel && level <= FatalLevel)
        return QString::fromLatin1(kLevelNames[level]);
    if (level == OffLevel)
        return QString();
    return QStringLiteral("INFO ");
}

LogDispatcher::LogDispatcher()
    : m_level(InfoLevel)
{
    m_destinations.reserve(2);
}

LogDispatcher *LogDispatcher::instance()
{
    // Created on first use and never destroyed, so lines logged while static
    // objects are torn down still find it.
    static LogDispatcher *dispatcher = new LogDispatcher;
    return dispatcher;
}

void LogDispatcher::addDestination(const DestinationPtr &destination)
{
    QMutexLocker lock(&m_mutex);
    m_destinations.push_back(destination);
}

void LogDispatcher::removeDestination(const DestinationPtr &destination)
{
    QMutexLocker lock(&m_mutex);
    for (int i = 0; i < m_destinations.size(); ++i) {
        if (m_destinations.at(i).data() == destination.data()) {
            m_destinations.remove(i);
            return;
        }
    }
}

namespace {
// Set while this thread writes through the destinations: a message that a
// destination causes (a toolkit warning from a file write) must not come back
// into the dispatcher, whose mutex this thread holds.
thread_local bool t_dispatching = false;
QtMessageHandler g_previousQtHandler = nullptr;
} // namespace

void LogDispatcher::dispatch(const QString &line, int level)
{
    const QString safe = redactSecrets(line);
    QMutexLocker lock(&m_mutex);
    t_dispatching = true;
    for (const DestinationPtr &d : qAsConst(m_destinations))
        d->write(safe, static_cast<LogLevel>(level));
    t_dispatching = false;
}

bool LogDispatcher::hasDestinations()
{
    QMutexLocker lock(&m_mutex);
    return !m_destinations.isEmpty();
}

int LogDispatcher::levelFromLine(const QString &line, bool *ok)
{
    for (int level = TraceLevel; level <= FatalLevel; ++level) {
        if (line.startsWith(QLatin1String(kLevelNames[level]))) {
            if (ok)
                *ok = true;
            return level;
        }
    }
    if (ok)
        *ok = false;
    return OffLevel;
}

LogRecord::LogRecord(int level)
    : m_level(level)
    , m_stream(&m_buffer)
{
}

LogRecord::~LogRecord()
{
    writeLine(m_level, m_buffer);
}

void writeLine(int level, const QString &message)
{
    // Joined by hand: the message is outside text and may hold "%1".
    const QString line = levelName(level) + QLatin1Char(' ')
                         + QDateTime::currentDateTime().toString(QLatin1String(kTimeFormat))
                         + QLatin1Char(' ') + message;
    LogDispatcher::instance()->dispatch(line, level);
}

namespace {

// A letter of the key words as the rules' case-blind match sees it: ASCII
// letters in lower case, and the two other letters that match one of them
// (LATIN SMALL LETTER LONG S matches "s", KELVIN SIGN matches "k"). 0 for
// anything else.
inline ushort foldedLetter(ushort c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? ushort(c + ('a' - 'A')) : c;
    if (c == 0x017F)
        return 's';
    if (c == 0x212A)
        return 'k';
    return 0;
}

// Whether the rest of a word, after its first letter, stands at from.
inline bool restAt(const QChar *text, int size, int from, const char *rest)
{
    for (; *rest; ++rest, ++from) {
        if (from >= size || foldedLetter(text[from].unicode()) != ushort(*rest))
            return false;
    }
    return true;
}

} // namespace

bool mayHoldSecret(const QString &line)
{
    const QChar *text = line.constData();
    const int size = line.size();
    for (int i = 0; i < size; ++i) {
        // Only p, t and s begin a word: anything else costs one test.
        const ushort unit = text[i].unicode();
        ushort first = 0;
        if (unit < 0x80)
            first = unit | 0x20; // lower case for letters; no other unit becomes p, t or s
        else if (unit == 0x017F)
            first = 's';
        switch (first) {
        case 'p':
            if (restAt(text, size, i + 1, "in") || restAt(text, size, i + 1, "ass") || restAt(text, size, i + 1, "wd"))
                return true;
            break;
        case 't':
            if (restAt(text, size, i + 1, "oken"))
                return true;
            break;
        case 's':
            if (restAt(text, size, i + 1, "ecret"))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

QString redactSecrets(const QString &line)
{
    // Most lines hold none of the words; they pay for one plain scan each.
    if (!mayHoldSecret(line))
        return line;
    const QString keys = QStringLiteral("(?:password|passwd|pwd|pin|pincode|pin_code|tv_pin_code|token|secret)");
    static const struct {
        QRegularExpression pattern;
        QString replacement;
    } rules[] = {
        // A pin: token, to the end of its quoted item or of the line; one
        // already masked and the label "pin::" stay as they are.
        {QRegularExpression(QStringLiteral("\\b(pin:)(?!:|\\*\\*\\*(?:&&|\\\\?\"|\\s|$))(?:\\\\.|[^\"\\\\])*"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("\\1***")},
        // JSON string members: "password": "..."
        {QRegularExpression(QStringLiteral("(\"") + keys + QStringLiteral("\"\\s*:\\s*\")(?:[^\"\\\\]|\\\\.)*\""),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("\\1***\"")},
        // The same inside a quoted log item, where every quote and backslash
        // carries a backslash of its own: \"password\": \"...\"
        {QRegularExpression(QStringLiteral("(\\\\\"") + keys
                                + QStringLiteral("\\\\\"\\s*:\\s*\\\\\")(?:[^\"\\\\]|\\\\\\\\(?:\\\\\\\\|\\\\\"|[^\"\\\\]))*\\\\\""),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("\\1***\\\"")},
        // JSON number members, plain or escaped: "pin": 1234
        {QRegularExpression(QStringLiteral("(\\\\?\"") + keys + QStringLiteral("\\\\?\"\\s*:\\s*)-?\\d+"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("\\1***")},
        // Form and query fields: tv_pin_code=1234&...
        {QRegularExpression(QStringLiteral("\\b(") + keys + QStringLiteral("=)[^&\\s\"\\\\]*"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("\\1***")},
        // The command port's password check: the line after CHECKPASSWORD,
        // as raw line ends or as the escapes of a quoted item.
        {QRegularExpression(QStringLiteral("(CHECKPASSWORD(?:\\\\r\\\\n|\\r?\\n|\\s+))[^\\r\\n\"\\\\]*")),
         QStringLiteral("\\1***")},
    };
    QString out = line;
    for (const auto &rule : rules)
        out.replace(rule.pattern, rule.replacement);
    return out;
}

Excerpt::Excerpt(const QByteArray &bytes)
    : Excerpt(QString::fromUtf8(bytes.constData(), bytes.size()), bytes.size()) // NULs and all
{
}

Excerpt::Excerpt(const QString &head, qint64 wholeBytes)
    : m_bytes(wholeBytes)
{
    const QString masked = redactSecrets(head);
    m_cut = masked.size() > kExcerptChars;
    m_head = m_cut ? masked.left(kExcerptChars) : masked;
}

QDebug operator<<(QDebug debug, const Excerpt &excerpt)
{
    debug << excerpt.head();
    const QDebugStateSaver saver(debug);
    debug.nospace() << '(' << excerpt.bytes() << " bytes";
    if (excerpt.isCut())
        debug << ", the first " << Excerpt::kExcerptChars << " characters shown";
    debug << ')';
    return debug;
}

namespace {

void forwardQtMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (t_dispatching || !LogDispatcher::instance()->hasDestinations()) {
        if (g_previousQtHandler)
            g_previousQtHandler(type, context, text);
        return;
    }
    int level = DebugLevel;
    switch (type) {
    case QtDebugMsg: level = DebugLevel; break;
    case QtInfoMsg: level = InfoLevel; break;
    case QtWarningMsg: level = WarnLevel; break;
    case QtCriticalMsg: level = ErrorLevel; break;
    case QtFatalMsg: level = FatalLevel; break;
    }
    if (!enabled(level))
        return;
    const QLatin1String category(context.category ? context.category : "default");
    if (category == QLatin1String("default"))
        writeLine(level, text);
    else
        writeLine(level, category + QLatin1String(": ") + text);
}

} // namespace

QtMessageHandler routeQtMessages()
{
    const QtMessageHandler previous = qInstallMessageHandler(&forwardQtMessage);
    if (previous != &forwardQtMessage)
        g_previousQtHandler = previous;
    return g_previousQtHandler;
}

} // namespace QsLogging

void debugLog(const char *format, ...)
{
    char buffer[4096];
    buffer[sizeof(buffer) - 1] = '\0';
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer) - 1, format, args);
    va_end(args);
    QLOG_DEBUG() << "debug:" << static_cast<const char *>(buffer);
}
