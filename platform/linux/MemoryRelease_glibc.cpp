#include "platform/MemoryRelease.h"

#include <malloc.h>

namespace platform {

void releaseFreedMemory()
{
    // Every arena, the threads' too: the free pages inside each heap are
    // given back, not only the free top.
    malloc_trim(0);
}

bool useOneAllocatorArena()
{
    // Small blocks still come from each thread's own cache without a lock.
    return mallopt(M_ARENA_MAX, 1) == 1;
}

} // namespace platform
