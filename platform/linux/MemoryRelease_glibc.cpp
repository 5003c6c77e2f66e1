#include "platform/MemoryRelease.h"

#include <malloc.h>

namespace platform {

void releaseFreedMemory()
{
    // Every arena, the threads' too: the free pages inside each heap are
    // given back, not only the free top.
    malloc_trim(0);
}

} // namespace platform
