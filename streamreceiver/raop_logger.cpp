/*
 * Formats printf-style messages, drops those above the level threshold and passes the rest to a
 * callback or to standard error. Both logging calls test the level, format into a fixed buffer and
 * end in emitMessage, which escapes and writes; raop_logger_log_peer also spends a per-peer budget
 * in between. Level, callback and budgets have a mutex each, and this code never holds two at
 * once, so there is no lock order to keep.
 */
#include "streamreceiver/raop_logger.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <string>

namespace {
constexpr int kMessageBytes = 4096;
constexpr int kLineBytes = 1024;
constexpr int kInitialLevel = 4;
// Peers whose line budget is kept; more (only possible with many senders
// allowed at once) start the count afresh.
constexpr size_t kMaxPeers = 256;

using Clock = std::chrono::steady_clock;

struct PeerBudget
{
    Clock::time_point windowStart;
    int lines = 0;
};

// The message as one line: control characters and the backslash escaped.
std::string oneLine(const char *message)
{
    std::string line;
    for (const char *p = message; *p; ++p) {
        // Unsigned, since UTF-8 bytes from 0x80 up would be negative in a signed char, compare
        // below 0x20 and be escaped.
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7F) {
            char escape[5];
            snprintf(escape, sizeof escape, "\\x%02x", c);
            line += escape;
        } else if (c == '\\') {
            // Doubled so that typed text can't pass for an escape: a newline becomes \x0a, while
            // the four typed characters \x0a become \\x0a.
            line += "\\\\";
        } else {
            line += char(c);
        }
    }
    return line;
}
} // namespace

struct raop_logger
{
    std::mutex levelMutex;
    std::mutex callbackMutex;
    std::mutex peerMutex;
    int level = kInitialLevel;
    raop_log_callback_t callback = nullptr;
    void *callbackContext = nullptr;
    std::map<std::string, PeerBudget> peers;
};

raop_logger *raop_logger_init()
{
    return new (std::nothrow) raop_logger;
}

void raop_logger_destroy(raop_logger *logger)
{
    delete logger;
}

void raop_logger_set_level(raop_logger *logger, int level)
{
    if (!logger)
        return;
    std::lock_guard<std::mutex> lock(logger->levelMutex);
    logger->level = level;
}

void raop_logger_set_callback(raop_logger *logger, raop_log_callback_t callback, void *context)
{
    if (!logger)
        return;
    std::lock_guard<std::mutex> lock(logger->callbackMutex);
    logger->callback = callback;
    logger->callbackContext = context;
}

static bool levelAllows(raop_logger *logger, int level)
{
    std::lock_guard<std::mutex> lock(logger->levelMutex);
    // Smaller numbers are graver: the initial 4 lets errors (3) and warnings (4) through and drops
    // info (6).
    return logger->level >= level;
}

static void emitMessage(raop_logger *logger, int level, const char *raw)
{
    const std::string message = oneLine(raw);
    // Held during the callback, so once raop_logger_set_callback returns the old one is no longer
    // in use. The callback must not log through this logger, as that would lock the mutex twice.
    std::lock_guard<std::mutex> lock(logger->callbackMutex);
    if (logger->callback) {
        logger->callback(logger->callbackContext, level, message.c_str());
        return;
    }
    // Standard error takes UTF-8 as it is on this platform.
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char line[kLineBytes];
    const int length = snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d:%02d %s\n",
                                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour, local.tm_min, local.tm_sec, message.c_str());
    // snprintf returns the length it wanted. The date takes 20 bytes, so a message of 1002 gives
    // 1023 and fits with its zero; one byte more loses the newline, which is put back at index
    // 1022.
    if (length >= kLineBytes)
        line[kLineBytes - 2] = '\n'; // a cut line still ends its line
    fputs(line, stderr);
}

void raop_logger_log(raop_logger *logger, int level, const char *format, ...)
{
    if (!logger || !format || !levelAllows(logger, level))
        return;
    char message[kMessageBytes];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    emitMessage(logger, level, message);
}

// Whether one more warning or error about the peer fits its budget; `last`
// tells the one that spends it.
static bool peerBudgetAllows(raop_logger *logger, const std::string &peer, bool *last)
{
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(logger->peerMutex);
    // Makes room only for a new peer: ended windows go first, and if 256 still run, every budget
    // is dropped, which bounds the map.
    if (logger->peers.size() >= kMaxPeers && !logger->peers.count(peer)) {
        for (auto it = logger->peers.begin(); it != logger->peers.end();) {
            if (now - it->second.windowStart >= std::chrono::seconds(RAOP_LOG_PEER_WINDOW_S))
                it = logger->peers.erase(it);
            else
                ++it;
        }
        if (logger->peers.size() >= kMaxPeers)
            logger->peers.clear();
    }
    PeerBudget &budget = logger->peers[peer];
    if (budget.lines == 0 || now - budget.windowStart >= std::chrono::seconds(RAOP_LOG_PEER_WINDOW_S)) {
        budget.windowStart = now;
        budget.lines = 0;
    }
    if (budget.lines >= RAOP_LOG_PEER_LINES)
        return false;
    ++budget.lines;
    *last = budget.lines == RAOP_LOG_PEER_LINES;
    return true;
}

void raop_logger_log_peer(raop_logger *logger, int level, const char *peer, const char *format, ...)
{
    if (!logger || !format || !levelAllows(logger, level))
        return;
    if (!peer)
        peer = "";
    bool last = false;
    // Tested after the level, so a message dropped by the threshold costs no budget; info and
    // debug lines cost none either.
    if (level <= RAOP_LOG_WARNING && !peerBudgetAllows(logger, peer, &last))
        return;
    char message[kMessageBytes];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // Added after the cut to 4095 bytes, so a long message can't push out the peer's address.
    std::string text = message;
    text += " (peer ";
    text += peer;
    if (last)
        text += "; its further warnings are dropped for " + std::to_string(RAOP_LOG_PEER_WINDOW_S) + " s";
    text += ')';
    emitMessage(logger, level, text.c_str());
}
