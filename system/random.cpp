// The C library's classic linear congruential generator (RAND_MAX 32767), so
// a seed gives the same draws as the original program's library did.
#include "system/lb.h"

namespace {
uint32_t state = 1;
}

void LB_Srand(uint32_t seed)
{
    state = seed;
}

int LB_Rand()
{
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) & 0x7FFF);
}

int LB_RandomBelow(int n)
{
    return static_cast<int>(static_cast<long>(LB_Rand()) * n / 32768);
}
