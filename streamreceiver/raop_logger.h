// The stream receiver's own logger: a level threshold and an optional sink.
// Without a sink a message goes to standard error as one dated line. Safe to
// call from every thread of the stream receiver.
//
// Every message is one line whatever its values hold: control characters
// (below 0x20, and 0x7F) are written as "\xNN" and a backslash as "\\", so
// text from a peer can neither end a line nor forge one.
#pragma once

enum raop_log_level {
    RAOP_LOG_ERR = 3,
    RAOP_LOG_WARNING = 4,
    RAOP_LOG_INFO = 6,
    RAOP_LOG_DEBUG = 7,
};

typedef void (*raop_log_callback_t)(void *context, int level, const char *text);

struct raop_logger;

raop_logger *raop_logger_init();
void raop_logger_destroy(raop_logger *logger);

void raop_logger_set_level(raop_logger *logger, int level);
void raop_logger_set_callback(raop_logger *logger, raop_log_callback_t callback, void *context);

// Messages whose level lies above the threshold are dropped before they are
// formatted. A message longer than 4095 bytes is cut.
void raop_logger_log(raop_logger *logger, int level, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// The same for a message about one peer (its address as text): the message
// ends in " (peer <address>)". Warnings and errors about one peer are
// limited to RAOP_LOG_PEER_LINES in RAOP_LOG_PEER_WINDOW_S seconds; the
// last one allowed says so, and the rest of the window's are dropped.
constexpr int RAOP_LOG_PEER_LINES = 20;
constexpr int RAOP_LOG_PEER_WINDOW_S = 60;
void raop_logger_log_peer(raop_logger *logger, int level, const char *peer, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;
