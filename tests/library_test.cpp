// Fatal errors, the normal end and the heap check, run inside the test with
// the program's exit turned into an exception.
#include "app/entry.h"
#include "graphics/graphics.h"
#include "input/events.h"
#include "input/timer.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "system/lb_internal.h"
#include "tests/support/power_on.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

class Library : public PowerOnTest {
protected:
    void SetUp() override
    {
        PowerOnReset();
        shutdowns = 0;
    }

    static inline int shutdowns = 0;
    static inline char argument[32];
};

TEST_F(Library, FatalMessageIsFormattedBeforeTheShutDown)
{
    std::strcpy(argument, "before");
    LBL_ShutdownTestHook = [] {
        shutdowns++;
        std::strcpy(argument, "after");
    };
    std::string err;
    EXPECT_EQ(ExitCodeOf([] { LB_Quit("DB_ReadQuestion: Question #%d has %s", 7, argument); }, err), 1);
    EXPECT_EQ(err, "\nDB_ReadQuestion: Question #7 has before\n");
    EXPECT_EQ(shutdowns, 1);
    EXPECT_TRUE(LB_Quitting);
    EXPECT_FALSE(PC_TextScreenWritten());
}

TEST_F(Library, SecondFatalDuringShutDownPrintsItsOwnMessageOnly)
{
    LBL_ShutdownTestHook = [] {
        shutdowns++;
        LB_Quit("second: %d", 2);
    };
    std::string err;
    EXPECT_EQ(ExitCodeOf([] { LB_Quit("first"); }, err), 1);
    EXPECT_EQ(err, "\nsecond: 2\n");
    EXPECT_EQ(shutdowns, 1);
}

TEST_F(Library, NormalQuitDuringFatalQuitExitsWithOneAndNoScreen)
{
    LB_Quitting = true;
    std::string err;
    EXPECT_EQ(ExitCodeOf([] { LB_Quit(nullptr); }, err), 1);
    EXPECT_EQ(err, "");
    EXPECT_FALSE(PC_TextScreenWritten());
}

TEST_F(Library, NormalQuitWritesTheExitScreen)
{
    LBL_ShutdownTestHook = [] { shutdowns++; };
    LB_EmergencyReserve = LB_Alloc(4096);
    std::string err;
    EXPECT_EQ(ExitCodeOf([] { LB_Quit(nullptr); }, err), 0);
    EXPECT_EQ(shutdowns, 1);
    EXPECT_EQ(LB_EmergencyReserve, nullptr);
    ASSERT_TRUE(PC_TextScreenWritten());
    EXPECT_EQ(std::memcmp(PC_TextMemory(), LB_ExitScreen() + LB_EXIT_SCREEN_HEADER, 4000), 0);
}

// Three made-up managers that note their starts and stops; the second one's
// stop can end the program.
std::string managerLog;
bool secondStopIsFatal = false;
void StopA() { managerLog += " stopA"; }
void StopB()
{
    managerLog += " stopB";
    if (secondStopIsFatal)
        LB_Quit("StopB: fault");
}
void StopC() { managerLog += " stopC"; }
void StartA() { managerLog += "startA"; LB_RegisterShutdown(StopA); }
void StartB() { managerLog += " startB"; LB_RegisterShutdown(StopB); LB_RegisterShutdown(StopB); }
void StartC() { managerLog += " startC"; LB_RegisterShutdown(StopC); }
const LB_Routine kThreeManagers[] = {StartA, StartB, StartC, nullptr};

TEST_F(Library, ManagersStopOnceInTheReverseOrderOfTheirStart)
{
    managerLog.clear();
    secondStopIsFatal = false;
    LB_SetManagers(kThreeManagers);
    LB_Startup();
    EXPECT_TRUE(LB_Started);
    EXPECT_EQ(managerLog, "startA startB startC");
    managerLog.clear();
    LB_Shutdown();
    EXPECT_FALSE(LB_Started);
    EXPECT_EQ(managerLog, " stopC stopB stopA");
    managerLog.clear();
    LB_Shutdown();  // a second shut-down stops nothing again
    EXPECT_EQ(managerLog, "");

    // A fatal error inside a stop during the normal end: the managers still up
    // are stopped, the failing one is not run twice, and the exit code is 1.
    LB_Startup();
    secondStopIsFatal = true;
    managerLog.clear();
    std::string err;
    EXPECT_EQ(ExitCodeOf([] { LB_Quit(nullptr); }, err), 1);
    EXPECT_EQ(err, "\nStopB: fault\n");
    EXPECT_EQ(managerLog, " stopC stopB stopA");
    secondStopIsFatal = false;
}

TEST_F(Library, TheProgramsManagersStartAndStopInTheirOrder)
{
    LB_SetManagers(MW_Managers);
    LB_Startup();
    EXPECT_TRUE(DR_Started);
    EXPECT_EQ(EGA_Mode(), 0x10);
    EXPECT_EQ(PC_GetVector(PC_INT_KEYBOARD), EV_KeyboardInterrupt);
    EXPECT_EQ(PC_GetVector(PC_INT_TIMER), SN_TimerInterrupt);
    // The input manager showed the pointer the display started hidden.
    EXPECT_EQ(DR_PointerHideCount, 0);
    LB_Shutdown();
    EXPECT_FALSE(DR_Started);
    EXPECT_EQ(EGA_Mode(), 3);
    EXPECT_NE(PC_GetVector(PC_INT_KEYBOARD), EV_KeyboardInterrupt);
    EXPECT_NE(PC_GetVector(PC_INT_TIMER), SN_TimerInterrupt);
}

TEST_F(Library, ExitScreenLayout)
{
    const uint8_t *s = LB_ExitScreen();
    const uint8_t header[7] = {0xFD, 0x00, 0xB8, 0x00, 0x00, 0xA0, 0x0F};
    EXPECT_EQ(std::memcmp(s, header, 7), 0);
    auto attr = [&](int col, int row) { return s[7 + (row * 80 + col) * 2 + 1]; };
    EXPECT_EQ(attr(27, 0), 0x3F);
    EXPECT_EQ(attr(53, 2), 0x3F);
    EXPECT_EQ(attr(26, 1), 0x07);   // beside the title panel
    EXPECT_EQ(attr(0, 24), 0x07);
    EXPECT_EQ(attr(1, 5), 0x3F);
    EXPECT_EQ(attr(77, 19), 0x3F);
    EXPECT_EQ(attr(0, 10), 0x0F);
    // The shadows, in blue and cyan half blocks: for each panel the right
    // column's first cell, its other cells, and the row under the panel at
    // its first column, in the middle and at the corner.
    auto cell = [&](int col, int row) { return s[7 + (row * 80 + col) * 2] << 8 | attr(col, row); };
    struct Shadow {
        int left, top, right, bottom;
    } panels[] = {{27, 0, 53, 2}, {1, 5, 77, 19}};
    for (const Shadow &p : panels) {
        EXPECT_EQ(cell(p.right + 1, p.top), 0xDC01) << p.top;      // blue in the lower half
        EXPECT_EQ(cell(p.right + 1, p.top + 1), 0x201F) << p.top;  // blue
        EXPECT_EQ(cell(p.right + 1, p.bottom), 0x201F) << p.top;
        EXPECT_EQ(cell(p.left, p.bottom + 1), 0xDF03) << p.top;    // cyan over black
        EXPECT_EQ(cell(p.left + 1, p.bottom + 1), 0xDF13) << p.top;  // cyan over blue
        EXPECT_EQ(cell(p.right, p.bottom + 1), 0xDF13) << p.top;
        EXPECT_EQ(cell(p.right + 1, p.bottom + 1), 0x201F) << p.top;
        EXPECT_EQ(cell(p.right + 2, p.top + 1), 0x2000 | (p.top == 0 ? 0x07 : 0x0F)) << p.top;  // beyond it
    }
}

TEST_F(Library, MemoryShortfallInK)
{
    // With 300000 bytes free the test block is 40000 bytes short: 41K.
    LB_SetMemoryBudget(300000 + LB_BlockCost(4096));
    std::string err;
    EXPECT_EQ(ExitCodeOf([] { LB_Startup(); }, err), 1);
    EXPECT_EQ(err, "\nSorry, but you need about 41K more free main memory to run Mindwick.\n\n");
}

TEST_F(Library, NoRoomForTheReserve)
{
    LB_SetMemoryBudget(1000);
    std::string err;
    EXPECT_EQ(ExitCodeOf([] { LB_Startup(); }, err), 1);
    EXPECT_EQ(err, "\nNo memory!\n");
}

TEST_F(Library, HeapCheckFindsDamage)
{
    std::string err;
    LB_HeapCheck();  // off: nothing is checked
    switchOn[SW_HEAP] = 1;
    std::memcpy(LB_NullGuard, LB_NullGuardArea, 32);
    LB_HeapCheck();

    LB_NullGuardArea[3] ^= 0xFF;
    EXPECT_EQ(ExitCodeOf([] { LB_HeapCheck(); }, err), 1);
    EXPECT_EQ(err, "\nLB_HeapCheck: Null pointer assignment detected\n");
    LB_NullGuardArea[3] ^= 0xFF;
    LB_Quitting = false;

    char *block = static_cast<char *>(LB_Alloc(10));
    block[10] = 'x';  // one byte past its end
    EXPECT_EQ(ExitCodeOf([] { LB_HeapCheck(); }, err), 1);
    EXPECT_EQ(err, "\nLB_HeapCheck: Heap check failed (on fill) #-2\n");
    block[10] = static_cast<char>(0xAA);
}

using Memory = PowerOnTest;

TEST_F(Memory, BudgetAndFailures)
{
    LB_SetMemoryBudget(1000);
    EXPECT_EQ(LB_FreeMemory(), 1000u);
    EXPECT_EQ(LB_Alloc(0), nullptr);  // an empty allocation fails
    void *a = LB_Alloc(100);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(LB_FreeMemory(), 1000u - 128u);  // 112 rounded up plus the 16-byte header
    EXPECT_EQ(LB_Alloc(900), nullptr);
    LB_FailAllocation(2);
    void *b = LB_Alloc(10);
    EXPECT_NE(b, nullptr);
    EXPECT_EQ(LB_Alloc(10), nullptr);
    void *c = LB_Realloc(b, 200);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(LB_FreeMemory(), 1000u - 128u - 224u);
    EXPECT_EQ(LB_HeapWalk(), 0);
    LB_Free(a);
    LB_Free(c);
    EXPECT_EQ(LB_FreeMemory(), 1000u);
    EXPECT_EQ(LB_BlockCount(), 0u);
}

TEST_F(Memory, RecordsAreChargedAtTheirSizeOnThePC)
{
    LB_SetMemoryBudget(1000);
    // Ten 8-byte pointers here, ten 4-byte far pointers there: 40 bytes,
    // rounded up to 48, plus the header.
    auto *table = static_cast<uint64_t *>(LB_CallocRecords(10, sizeof(uint64_t), LB_FAR_POINTER));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(LB_FreeMemory(), 1000u - 64u);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(table[i], 0u);
    table[9] = ~0ull;  // the whole of the host's records is there
    EXPECT_EQ(LB_HeapWalk(), 0);
    EXPECT_EQ(LB_CallocRecords(0, 8, 4), nullptr);
    EXPECT_EQ(LB_CallocRecords(SIZE_MAX / 4, 8, 4), nullptr);
    EXPECT_EQ(LB_CallocRecords(300, 8, 4), nullptr);  // 1200 bytes there: more than the budget
    LB_Free(table);
    EXPECT_EQ(LB_FreeMemory(), 1000u);
}

TEST(Random, ClassicGeneratorSequence)
{
    LB_Srand(1);
    const int expected[] = {16838, 5758, 10113, 17515, 31051};
    for (int v : expected)
        EXPECT_EQ(LB_Rand(), v);
    LB_Srand(1);
    EXPECT_EQ(LB_RandomBelow(4), 16838 * 4 / 32768);
}

}  // namespace
