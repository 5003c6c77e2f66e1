// Process scheduling priority.
#pragma once

namespace platform {

// Asks for a priority above normal. Returns false when the system refuses
// (an unprivileged user may not raise its priority on Linux).
bool raiseProcessPriority();

} // namespace platform
