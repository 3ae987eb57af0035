// Giving freed memory back to the system between the compiler's stages.
#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace mwt {

// Gives the memory freed so far back to the system. The C library keeps
// freed small blocks resident for later use; the compiler's stages make
// tables of different shapes one after the other, and what one stage freed
// would otherwise stay resident through the next.
inline void ReleaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace mwt
