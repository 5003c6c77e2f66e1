// FFmpeg's log (libavcodec, libavutil, libswresample and the x264 and fdk-aac
// wrappers) into the application logger, instead of FFmpeg's own stderr
// printer: each completed line at the level its FFmpeg level maps to.
#pragma once

#include "app/QsLog.h"

namespace ffmpeglog {

// Installs the route once per process; later calls do nothing. Any thread.
void routeToApplicationLog();

// AV_LOG_PANIC and AV_LOG_FATAL -> FATAL, AV_LOG_ERROR -> ERROR,
// AV_LOG_WARNING -> WARN, AV_LOG_INFO -> INFO, AV_LOG_VERBOSE -> DEBUG,
// AV_LOG_DEBUG and AV_LOG_TRACE -> TRACE.
QsLogging::LogLevel levelFor(int avLevel);

} // namespace ffmpeglog
