#include "platform/MemoryRelease.h"

namespace platform {

// A C library without malloc_trim gives freed memory back on its own, or not at all.
void releaseFreedMemory() {}

bool useOneAllocatorArena()
{
    return false;
}

} // namespace platform
