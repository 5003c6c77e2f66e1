#include "encoder/core/FFmpegLog.h"

#include <climits>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace ffmpeglog {

namespace {

// FFmpeg may log a line in pieces; a thread's pieces wait here until the
// line end. A line that never ends is written once it reaches this size.
constexpr int kMaxLineBytes = 4096;
constexpr int kNoPieceYet = INT_MAX; // above every FFmpeg level

struct PendingLine
{
    QByteArray text;
    int level = kNoPieceYet;
    int printPrefix = 1; // av_log_format_line2's state: the next piece starts a line
};
thread_local PendingLine t_pending;

void onFFmpegLog(void *context, int avLevel, const char *format, va_list args)
{
    if (avLevel > av_log_get_level())
        return;
    const QsLogging::LogLevel level = levelFor(avLevel);
    if (!QsLogging::enabled(level)) {
        // Keep the prefix state right for the next piece all the same.
        t_pending.printPrefix = format && format[0] && format[strlen(format) - 1] == '\n';
        return;
    }
    char piece[kMaxLineBytes];
    va_list copy;
    va_copy(copy, args);
    const int written = av_log_format_line2(context, avLevel, format, copy, piece, sizeof(piece),
                                            &t_pending.printPrefix);
    va_end(copy);
    if (written < 0)
        return;
    PendingLine &line = t_pending;
    line.text.append(piece);
    line.level = qMin(line.level, avLevel); // the most severe piece's level
    const bool ended = line.text.endsWith('\n');
    if (!ended && line.text.size() < kMaxLineBytes)
        return;
    QByteArray text = line.text.trimmed();
    line.text.clear();
    const QsLogging::LogLevel lineLevel = levelFor(line.level);
    line.level = kNoPieceYet;
    if (!text.isEmpty())
        QsLogging::writeLine(lineLevel, QStringLiteral("ffmpeg: ") + QString::fromUtf8(text));
}

} // namespace

QsLogging::LogLevel levelFor(int avLevel)
{
    if (avLevel <= AV_LOG_FATAL)
        return QsLogging::FatalLevel;
    if (avLevel <= AV_LOG_ERROR)
        return QsLogging::ErrorLevel;
    if (avLevel <= AV_LOG_WARNING)
        return QsLogging::WarnLevel;
    if (avLevel <= AV_LOG_INFO)
        return QsLogging::InfoLevel;
    if (avLevel <= AV_LOG_VERBOSE)
        return QsLogging::DebugLevel;
    return QsLogging::TraceLevel;
}

void routeToApplicationLog()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // INFO and above: the encoders' set-up and summary lines, not their
        // per-frame chatter.
        av_log_set_level(AV_LOG_INFO);
        av_log_set_callback(&onFFmpegLog);
    });
}

} // namespace ffmpeglog
