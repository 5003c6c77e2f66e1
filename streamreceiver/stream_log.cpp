/*
 * Defines the logging category that the data server's messages go through.
 */
#include "streamreceiver/stream_log.h"

Q_LOGGING_CATEGORY(lcStreamReceiver, "client.streamreceiver")
