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

} // namespace platform
