// Giving freed memory back to the system between the compiler's stages.
#pragma once

#include <cstdint>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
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

// Gives back to the system the pages of a list's room beyond its size
// (whole pages only): room a list once filled and keeps for later takes
// memory again only when the list grows into it.
template <class T>
void ReleaseUnusedRoom(std::vector<T> &list)
{
#ifdef __linux__
    static const auto page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
    auto begin = reinterpret_cast<uintptr_t>(list.data() + list.size());
    auto end = reinterpret_cast<uintptr_t>(list.data() + list.capacity());
    begin = (begin + page - 1) & ~(page - 1);
    end &= ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_DONTNEED);
#else
    (void)list;
#endif
}

}  // namespace mwt
