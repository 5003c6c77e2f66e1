// The program-logger category of the stream receiver's data server and its
// start-up (the control server logs through raop_logger instead).
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStreamReceiver)
