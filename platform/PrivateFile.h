// Files only their owner may read or write.
#pragma once

#include <QString>

namespace platform {

// Creates the file empty with owner-only access when it does not exist yet;
// an existing file is left as it is. Returns false when it cannot be created.
bool createOwnerOnlyFile(const QString &path);

} // namespace platform
