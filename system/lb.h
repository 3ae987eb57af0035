// Library base: the start-up values every layer reads, memory, chance,
// start-up and shut-down of the managers, and the one way out of the program
// (LB_Quit).
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Start-up values. The entry fills them from the command line before
// LB_Startup; the managers read them as they start.

enum SwitchIndex {
    SW_GRAPHICS = 0,      // skip the EGA/VGA adapter check
    SW_NOMOUSE = 1,       // run without a mouse
    SW_POLLMOUSE = 2,     // poll the mouse instead of an event handler
    SW_POLLKEYBOARD = 3,  // poll the keyboard instead of the keyboard interrupt
    SW_HEAP = 4,          // heap checks on every event fetch
    SW_SCREENSHOTS = 5,   // 80-byte display lines instead of 84
    SW_COUNT = 6,
};

extern char databaseName[256];       // the database's name without ".MWD"
extern uint8_t switchOn[SW_COUNT];   // 1 for each switch given

#define MW_VERSION_TEXT "Mindwick v1.0.8"
// The two authors credited on the banner line and in the About box.
#define MW_PROGRAMMER "Nell Harrow"
#define MW_COAUTHOR "Owen Pryce"

// ---------------------------------------------------------------------------
// Memory. The program's own records come from a modelled heap with a fixed
// budget, like the conventional memory of the PC the game was designed for.
// Every block costs its size rounded up to 16 bytes plus a 16-byte header,
// as a paragraph-based DOS heap does. Allocations of 0 bytes fail like an
// exhausted memory.

enum : uint32_t {
    LB_DEFAULT_MEMORY = 532480,  // 520 KB: a 640 KB PC with DOS and the program loaded
    LB_FAR_POINTER = 4,          // a pointer on that PC: segment and offset
};

void *LB_Alloc(size_t size);           // null when the memory cannot give it
void *LB_Calloc(size_t size);          // zero-filled
void *LB_Realloc(void *block, size_t size);  // null on failure (the block is kept)
// Records that hold pointers are larger here than on the machine the game was
// made for, whose far pointers took 4 bytes. A table of `count` records of
// `size` bytes each, zero-filled, is charged as `count` records of
// `machineSize` bytes, the record's size there, so that what fits and the
// free-memory figure are those of that machine. Null when the memory cannot
// give that, or when `count` is 0. Such a block is not resized.
void *LB_CallocRecords(size_t count, size_t size, size_t machineSize);
void LB_Free(void *block);             // null is ignored
char *LB_StrDup(const char *text);     // null on failure
uint32_t LB_FreeMemory();              // bytes the memory can still give
uint32_t LB_BlockCost(size_t size);    // what one block of `size` bytes takes

// The budget: LB_DEFAULT_MEMORY, or MW_MEMORY (bytes) from the environment,
// read at the first allocation or query. Tests set it directly.
void LB_SetMemoryBudget(uint32_t bytes);
uint32_t LB_MemoryBudget();

// ---------------------------------------------------------------------------
// Chance: the classic C library generator, draws 0 to 32767.

void LB_Srand(uint32_t seed);
int LB_Rand();
// A draw scaled to n outcomes: R * n / 32768 (integer division).
int LB_RandomBelow(int n);

// ---------------------------------------------------------------------------
// Start-up, shut-down and fatal errors

extern bool LB_Started;
extern bool LB_Quitting;
extern bool LB_InCriticalError;
extern void *LB_EmergencyReserve;
// The guard area that a write through a null pointer would hit, and the copy
// of it taken at start-up.
extern uint8_t LB_NullGuardArea[32];
extern uint8_t LB_NullGuard[32];

// LB_Startup checks the memory, installs the Ctrl-Break handler, seeds the
// generator and starts the managers; LB_Shutdown stops them in the reverse
// order. Every manager's stop is guarded by its own started flag, so a second
// LB_Shutdown does nothing harmful.
void LB_Startup();
void LB_Shutdown();

// The managers. The library base sits under all of them and names none: the
// program's entry hands it their start-up routines, in the order LB_Startup
// runs them (MW_Managers in app/entry.h: display, input, timer and sound,
// menus, controls, windows, database), and each manager registers its
// shut-down when it has started, so that LB_Shutdown stops them in exactly
// the reverse order.
using LB_Routine = void (*)();
enum { LB_MAX_MANAGERS = 16 };
// `startups` ends with a null entry and must outlive the run; null starts none.
void LB_SetManagers(const LB_Routine *startups);
// Called by a manager's start-up once it runs. A routine registered already
// is not added twice; more than LB_MAX_MANAGERS is fatal.
void LB_RegisterShutdown(LB_Routine shutdown);
[[noreturn]] void LB_Quit(const char *format, ...) __attribute__((format(printf, 1, 2)));
void LB_HeapCheck();
int LB_CtrlBreak();

// ---------------------------------------------------------------------------
// Device errors (DOS's critical errors). LB_Startup installs LB_CriticalError
// as the machine's critical-error handler. It follows the action the system
// suggests: retries (silently, from a budget of 20, refilled whenever the user
// is asked), a retry after a tick's wait, or asking the user with a Retry or
// Abort dialog. Abort shuts the library down and prints the reason (with the
// file and the system's message) on the standard error stream; the program
// then ends with exit code 1. The status line's clock is not read while it
// decides (LB_InCriticalError).
struct PC_DeviceError;
int LB_CriticalError(const PC_DeviceError *error);  // PC_RETRY or PC_ABORT
// Asks the user: 1 for Abort (also when no dialog can be shown: the library
// is not started, or no dialog is installed), 0 for Retry.
uint8_t LB_CriticalErrorDialog(const char *text);
// The dialog is the window toolkit's, which sits above the library base: it
// installs it when it starts (null removes it).
using LB_CriticalDialog = uint8_t (*)(const char *text);
void LB_SetCriticalErrorDialog(LB_CriticalDialog dialog);

// The stored exit screen: a 7-byte header (0xFD, segment 0xB800, offset 0,
// length 4000) and the 80 x 25 cells of character and attribute.
enum { LB_EXIT_SCREEN_HEADER = 7 };
const uint8_t *LB_ExitScreen();
