#include "streamreceiver/raop_logger.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace {
constexpr int kMessageBytes = 4096;
constexpr int kLineBytes = 1024;
constexpr int kInitialLevel = 4;
} // namespace

struct raop_logger
{
    std::mutex levelMutex;
    std::mutex callbackMutex;
    int level = kInitialLevel;
    raop_log_callback_t callback = nullptr;
    void *callbackContext = nullptr;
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

void raop_logger_log(raop_logger *logger, int level, const char *format, ...)
{
    if (!logger || !format)
        return;
    {
        std::lock_guard<std::mutex> lock(logger->levelMutex);
        if (logger->level < level)
            return;
    }

    char message[kMessageBytes];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);

    std::lock_guard<std::mutex> lock(logger->callbackMutex);
    if (logger->callback) {
        logger->callback(logger->callbackContext, level, message);
        return;
    }
    // Standard error takes UTF-8 as it is on this platform.
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char line[kLineBytes];
    const int length = snprintf(line, sizeof line, "%04d-%02d-%02d %02d:%02d:%02d %s\n",
                                local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                local.tm_hour, local.tm_min, local.tm_sec, message);
    if (length >= kLineBytes)
        line[kLineBytes - 2] = '\n'; // a cut line still ends its line
    fputs(line, stderr);
}
