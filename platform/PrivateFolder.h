// Folders only their owner may enter.
#pragma once

#include <QString>

namespace platform {

// Creates the folder with owner-only access (missing parents get the usual
// access). An existing folder is left as it is. False when it cannot be made.
bool createOwnerOnlyFolder(const QString &path);

} // namespace platform
