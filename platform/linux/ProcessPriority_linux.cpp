#include "platform/ProcessPriority.h"

#include <sys/resource.h>

namespace platform {

bool raiseProcessPriority()
{
    // Nice -5 is the nearest to "above normal"; it needs CAP_SYS_NICE or a
    // matching RLIMIT_NICE, so an ordinary user usually stays at 0.
    return ::setpriority(PRIO_PROCESS, 0, -5) == 0;
}

} // namespace platform
