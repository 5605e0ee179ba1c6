#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace orv {

// Process-wide, so each program's main calls it once before it opens a store.
// SQLite frees its statement journal after every write in a transaction; at
// the default threshold glibc hands that memory back to the system each time,
// which cost a third of a posting's time.
inline void tuneAllocator()
{
#ifdef __GLIBC__
    mallopt(M_TRIM_THRESHOLD, 8 * 1024 * 1024);
#endif
}

} // namespace orv
