// TEMPORARY instrumentation (not committed): prints the resident size, its peak and the heap in use.
#pragma once
#include <malloc.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
namespace mwt {
inline void StageReport(const char *stage)
{
    if (!getenv("MWDC_STAGES"))
        return;
    FILE *f = fopen("/proc/self/status", "r");
    char line[256];
    long rss = 0, hwm = 0;
    while (f && fgets(line, sizeof line, f)) {
        if (!strncmp(line, "VmRSS:", 6)) rss = atol(line + 6);
        if (!strncmp(line, "VmHWM:", 6)) hwm = atol(line + 6);
    }
    if (f) fclose(f);
    struct mallinfo2 mi = mallinfo2();
    fprintf(stderr, "%-28s rss %6ld hwm %6ld heap %6zu free %6zu mmap %6zu\n", stage, rss, hwm, mi.uordblks / 1024,
            mi.fordblks / 1024, mi.hblkhd / 1024);
}
}  // namespace mwt
