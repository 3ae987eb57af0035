// The modelled heap. Blocks come from the host's allocator, but what they may
// take is bounded by the budget, so the free-memory figure, the start-up
// memory test and the database cache rule behave as on the original machine;
// records holding pointers are charged at their size on that machine.
// Each block carries guard words before and after it and sits on a list, so
// that the heap check can walk every block and find one that was overrun.
#include "system/lb.h"
#include "system/lb_internal.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint32_t kHeadMagic = 0x4D574842;  // "MWHB"
constexpr uint32_t kTailMagic = 0xAAAAAAAA;
constexpr uint32_t kHeaderCost = 16;
// The largest block whose cost (rounded up to 16, plus the header) still
// fits in 32 bits.
constexpr size_t kLargestBlock = 0xFFFFFFE0u;

struct BlockHeader {
    uint32_t magic;
    uint32_t size;
    BlockHeader *prev;
    BlockHeader *next;
    uint32_t check;  // size xor magic, damaged when the header is overwritten
    uint32_t charged;  // the size the block is charged as (see LB_CallocRecords)
};

BlockHeader *first = nullptr;
size_t blockCount = 0;
uint64_t used = 0;
uint32_t budget = 0;
bool budgetLoaded = false;
int failCountdown = 0;

void LoadBudget()
{
    if (budgetLoaded)
        return;
    budgetLoaded = true;
    budget = LB_DEFAULT_MEMORY;
    if (const char *env = std::getenv("MW_MEMORY")) {
        char *end = nullptr;
        unsigned long v = std::strtoul(env, &end, 10);
        if (end != env && v > 0 && v <= 0xFFFFFFFFul)
            budget = static_cast<uint32_t>(v);
    }
}

unsigned char *Payload(BlockHeader *h)
{
    return reinterpret_cast<unsigned char *>(h + 1);
}

BlockHeader *HeaderOf(void *block)
{
    return reinterpret_cast<BlockHeader *>(block) - 1;
}

void WriteTail(BlockHeader *h)
{
    std::memcpy(Payload(h) + h->size, &kTailMagic, sizeof kTailMagic);
}

bool CanTake(uint64_t extra)
{
    LoadBudget();
    if (failCountdown > 0 && --failCountdown == 0)
        return false;
    return used + extra <= budget;
}

void Link(BlockHeader *h)
{
    h->prev = nullptr;
    h->next = first;
    if (first)
        first->prev = h;
    first = h;
    blockCount++;
}

void Unlink(BlockHeader *h)
{
    if (h->prev)
        h->prev->next = h->next;
    else
        first = h->next;
    if (h->next)
        h->next->prev = h->prev;
    blockCount--;
}

// A block of `size` bytes that the budget is charged for as a block of
// `charged` bytes.
void *Allocate(size_t size, size_t charged)
{
    if (size == 0 || charged == 0 || size > kLargestBlock || charged > kLargestBlock ||
        !CanTake(LB_BlockCost(charged)))
        return nullptr;
    auto *h = static_cast<BlockHeader *>(std::malloc(sizeof(BlockHeader) + size + sizeof kTailMagic));
    if (!h)
        return nullptr;
    h->magic = kHeadMagic;
    h->size = static_cast<uint32_t>(size);
    h->check = h->size ^ kHeadMagic;
    h->charged = static_cast<uint32_t>(charged);
    WriteTail(h);
    Link(h);
    used += LB_BlockCost(charged);
    return Payload(h);
}

}  // namespace

uint32_t LB_BlockCost(size_t size)
{
    return static_cast<uint32_t>(((size + 15) & ~static_cast<size_t>(15)) + kHeaderCost);
}

void *LB_Alloc(size_t size)
{
    return Allocate(size, size);
}

void *LB_CallocRecords(size_t count, size_t size, size_t machineSize)
{
    if (count == 0 || size > kLargestBlock / count || machineSize > kLargestBlock / count)
        return nullptr;
    void *p = Allocate(count * size, count * machineSize);
    if (p)
        std::memset(p, 0, count * size);
    return p;
}

void *LB_Calloc(size_t size)
{
    void *p = LB_Alloc(size);
    if (p)
        std::memset(p, 0, size);
    return p;
}

void *LB_Realloc(void *block, size_t size)
{
    if (!block)
        return LB_Alloc(size);
    if (size == 0 || size > kLargestBlock)
        return nullptr;
    BlockHeader *h = HeaderOf(block);
    uint32_t oldCost = LB_BlockCost(h->charged);
    uint32_t newCost = LB_BlockCost(size);
    if (newCost > oldCost && !CanTake(newCost - oldCost))
        return nullptr;
    Unlink(h);
    auto *n = static_cast<BlockHeader *>(std::realloc(h, sizeof(BlockHeader) + size + sizeof kTailMagic));
    if (!n) {
        Link(h);
        return nullptr;
    }
    n->size = static_cast<uint32_t>(size);
    n->check = n->size ^ kHeadMagic;
    n->charged = n->size;
    WriteTail(n);
    Link(n);
    used = used - oldCost + newCost;
    return Payload(n);
}

void LB_Free(void *block)
{
    if (!block)
        return;
    BlockHeader *h = HeaderOf(block);
    Unlink(h);
    used -= LB_BlockCost(h->charged);
    h->magic = 0;
    std::free(h);
}

char *LB_StrDup(const char *text)
{
    size_t n = std::strlen(text) + 1;
    char *copy = static_cast<char *>(LB_Alloc(n));
    if (copy)
        std::memcpy(copy, text, n);
    return copy;
}

uint32_t LB_FreeMemory()
{
    LoadBudget();
    return used >= budget ? 0 : static_cast<uint32_t>(budget - used);
}

void LB_SetMemoryBudget(uint32_t bytes)
{
    budgetLoaded = true;
    budget = bytes;
}

uint32_t LB_MemoryBudget()
{
    LoadBudget();
    return budget;
}

void LB_FailAllocation(int n)
{
    failCountdown = n < 0 ? 0 : n;
}

int LB_HeapWalk()
{
    size_t seen = 0;
    const BlockHeader *prev = nullptr;
    for (BlockHeader *h = first; h; h = h->next) {
        if (h->magic != kHeadMagic || h->check != (h->size ^ kHeadMagic))
            return -1;  // a block's header was overwritten
        if (h->prev != prev)
            return -3;  // the list's links are broken
        uint32_t tail;
        std::memcpy(&tail, Payload(h) + h->size, sizeof tail);
        if (tail != kTailMagic)
            return -2;  // a block was written past its end
        prev = h;
        if (++seen > blockCount)
            return -3;
    }
    return seen == blockCount ? 0 : -3;
}

void LB_FreeAll()
{
    while (first)
        LB_Free(Payload(first));
    used = 0;
    failCountdown = 0;
}

size_t LB_BlockCount()
{
    return blockCount;
}
