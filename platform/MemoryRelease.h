// Gives the memory the C library's allocator keeps after frees back to the
// system. The allocator keeps what threads freed in their own arenas, so a
// cast (the encoder's and the sound's threads) leaves tens of MB resident
// after it ends, more with each cast.
//
// Threads: callable from any thread; with a large heap it takes a few ms.
#pragma once

namespace platform {

// Where the allocator cannot give memory back, it does nothing.
void releaseFreedMemory();

// Makes every thread allocate from the one main arena. With an arena per
// thread, a part of what a cast's threads freed stayed resident whatever
// releaseFreedMemory() did, and the part grew and shrank from cast to cast
// (4 to 24 MB after 40 casts); with the one arena, all of it goes back.
// Call first in main(), before any thread starts (the limit is read when
// the first thread arena is made). False where the allocator has no such
// setting.
bool useOneAllocatorArena();

} // namespace platform
