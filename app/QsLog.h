// Process-wide logger: a record per message, one dispatcher, ordered destinations.
//
// Call sites test the level before building anything:
//     QLOG_DEBUG() << "ConnectServerHelper::connect" << ip;
// Any thread may log; lines are serialised by the dispatcher's mutex.
#pragma once

#include <QAtomicInt>
#include <QDebug>
#include <QMutex>
#include <QSharedPointer>
#include <QString>
#include <QVector>

namespace QsLogging {

enum LogLevel {
    TraceLevel = 0,
    DebugLevel = 1,
    InfoLevel = 2,
    WarnLevel = 3,
    ErrorLevel = 4,
    FatalLevel = 5,
    OffLevel = 6
};

// The time pattern of every log line.
extern const char *const kTimeFormat;

// The five-character name written for a level ("INFO " and "WARN " carry a
// trailing blank); OFF gives an empty text, unknown values "INFO ".
QString levelName(int level);

class Destination;
using DestinationPtr = QSharedPointer<Destination>;

class LogDispatcher
{
public:
    static LogDispatcher *instance();

    int level() const { return m_level.loadRelaxed(); }
    void setLevel(int level) { m_level.storeRelaxed(level); }

    void addDestination(const DestinationPtr &destination);
    void removeDestination(const DestinationPtr &destination);

    // Hands one composed line, its secrets masked (redactSecrets), to every
    // destination, in the order they were added.
    void dispatch(const QString &line, int level);
    // Whether any destination is set up.
    bool hasDestinations();

    // The level whose name begins the line; OffLevel and *ok = false when none does.
    static int levelFromLine(const QString &line, bool *ok = nullptr);

private:
    LogDispatcher();

    QMutex m_mutex;
    QAtomicInt m_level;
    QVector<DestinationPtr> m_destinations;
};

// One message under construction; its destructor writes the line.
class LogRecord
{
public:
    explicit LogRecord(int level);
    ~LogRecord();
    QDebug &stream() { return m_stream; }

    LogRecord(const LogRecord &) = delete;
    LogRecord &operator=(const LogRecord &) = delete;

private:
    int m_level;
    QString m_buffer;
    QDebug m_stream;
};

inline bool enabled(int level)
{
    return LogDispatcher::instance()->level() <= level;
}

// Composes "<level> <time> <message>" with the message as it stands (no
// quoting) and dispatches it; for messages that come from other loggers.
void writeLine(int level, const QString &message);

// The line with secrets masked before it is written anywhere:
// - a "pin:" password (everything after "pin:" up to the end of the quoted
//   item or of the line) -> "pin:***";
// - the value of a JSON member named password, passwd, pwd, pin, pincode,
//   pin_code, tv_pin_code, token or secret (plain, or inside a quoted item
//   with its quotes escaped; strings and numbers) -> "***";
// - form and query fields of those names ("tv_pin_code=1234") -> "=***";
// - the parameter line of a command-port "CHECKPASSWORD" request -> "***".
QString redactSecrets(const QString &line);
// Whether the line holds one of the words every rule above needs ("pin",
// "pass", "pwd", "token", "secret"), in any case the rules match, long s and
// Kelvin sign included: a line without them is written as it is, without
// running the rules.
bool mayHoldSecret(const QString &line);

// Outside text for a log line (a refused line, a datagram, a message from a
// local client): at most its first kExcerptChars characters, then its whole
// length, so a peer cannot write long lines into the log:
//     QLOG_ERROR() << "refused:" << QsLogging::Excerpt(line);
//  -> refused: "{\"a\":1,..." (65536 bytes, the first 200 characters shown)
// Secrets in the text given are masked (redactSecrets) before it is cut, so
// the cut cannot leave a piece of one in a form the rules miss.
class Excerpt
{
public:
    static constexpr int kExcerptChars = 200;

    // Bytes as UTF-8; the length counts bytes.
    explicit Excerpt(const QByteArray &bytes);
    // The first part of a text of wholeBytes bytes, as text.
    Excerpt(const QString &head, qint64 wholeBytes);

    QString head() const { return m_head; }
    qint64 bytes() const { return m_bytes; }
    bool isCut() const { return m_cut; }

private:
    QString m_head;
    qint64 m_bytes = 0;
    bool m_cut = false;
};

QDebug operator<<(QDebug debug, const Excerpt &excerpt);

// Routes the toolkit's messages (qDebug, qInfo, qWarning, qCritical, qFatal
// and their category forms) into the logger at DEBUG, INFO, WARN, ERROR and
// FATAL, with the category ahead of the text unless it is "default".
// Messages that arrive while no destination is set up, or that a destination
// itself causes, go to the handler that was installed before. Returns that
// handler.
QtMessageHandler routeQtMessages();

} // namespace QsLogging

// printf-style helper: formats into a 4096-byte buffer and logs "debug:" and
// the text at DEBUG.
void debugLog(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

#define QLOG_AT(lvl)                                                                  \
    if (!QsLogging::enabled(lvl)) {                                                   \
    } else                                                                            \
        QsLogging::LogRecord(lvl).stream()

#define QLOG_TRACE() QLOG_AT(QsLogging::TraceLevel)
#define QLOG_DEBUG() QLOG_AT(QsLogging::DebugLevel)
#define QLOG_INFO() QLOG_AT(QsLogging::InfoLevel)
#define QLOG_WARN() QLOG_AT(QsLogging::WarnLevel)
#define QLOG_ERROR() QLOG_AT(QsLogging::ErrorLevel)
#define QLOG_FATAL() QLOG_AT(QsLogging::FatalLevel)
