// The stream receiver's own logger: a level threshold and an optional sink.
// Without a sink a message goes to standard error as one dated line. Safe to
// call from every thread of the stream receiver.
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
