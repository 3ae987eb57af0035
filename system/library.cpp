// Library start-up and shut-down, fatal errors and the heap check, and the
// start-up values the entry fills in.
#include "system/lb.h"

#include "platform/pc.h"
#include "system/lb_internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool LB_Started = false;
bool LB_Quitting = false;
bool LB_InCriticalError = false;
void *LB_EmergencyReserve = nullptr;
uint8_t LB_NullGuardArea[32] = "Mindwick null pointer guard....";
uint8_t LB_NullGuard[32];
void (*LBL_ShutdownTestHook)() = nullptr;
char databaseName[256];
uint8_t switchOn[SW_COUNT];

namespace {

constexpr long kMemoryNeeded = 340000;

const LB_Routine *managerStartups = nullptr;
// The shut-downs of the managers that have started, in the order they started.
LB_Routine shutdowns[LB_MAX_MANAGERS];
int shutdownCount = 0;

// The seed: the time of day in seconds, truncated to 16 bits, unless a test
// fixes it with MW_SEED.
uint32_t StartSeed()
{
    if (const char *env = std::getenv("MW_SEED")) {
        char *end = nullptr;
        unsigned long v = std::strtoul(env, &end, 10);
        if (end != env)
            return static_cast<uint32_t>(v);
    }
    return PC_Seconds() & 0xFFFF;
}

}  // namespace

int LB_CtrlBreak()
{
    return 1;  // go on: Ctrl-Break and Ctrl-C never stop the program
}

void LB_Startup()
{
    PC_Startup();
    std::memcpy(LB_NullGuard, LB_NullGuardArea, sizeof LB_NullGuard);
    PC_SetBreakHandler(LB_CtrlBreak);

    LB_EmergencyReserve = LB_Alloc(4096);
    if (!LB_EmergencyReserve)
        LB_Quit("No memory!");

    void *test = LB_Alloc(kMemoryNeeded);
    if (!test) {
        long freeBytes = static_cast<long>(LB_FreeMemory());
        long k = (kMemoryNeeded - freeBytes + 2047) / 1024;
        LB_Quit("Sorry, but you need about %ldK more free main memory to run Mindwick.\n", k);
    }
    LB_Free(test);

    LB_Srand(StartSeed());
    PC_SetDeviceErrorHandler(LB_CriticalError);

    for (const LB_Routine *start = managerStartups; start && *start; start++)
        (*start)();
    LB_Started = true;
}

void LB_Shutdown()
{
    LB_Started = false;
    if (LBL_ShutdownTestHook)
        LBL_ShutdownTestHook();
    // Each one leaves the list before it runs, so that a fatal error inside a
    // shut-down, which shuts down again, goes on with the ones still up.
    while (shutdownCount > 0)
        shutdowns[--shutdownCount]();
}

void LB_SetManagers(const LB_Routine *startups)
{
    managerStartups = startups;
}

void LB_RegisterShutdown(LB_Routine shutdown)
{
    for (int i = 0; i < shutdownCount; i++)
        if (shutdowns[i] == shutdown)
            return;
    if (shutdownCount == LB_MAX_MANAGERS)
        LB_Quit("LB_RegisterShutdown: Too many managers");
    shutdowns[shutdownCount++] = shutdown;
}

void LBL_Reset()
{
    LB_Started = false;
    LB_Quitting = false;
    LB_InCriticalError = false;
    LB_EmergencyReserve = nullptr;
    LBL_ShutdownTestHook = nullptr;
    managerStartups = nullptr;
    shutdownCount = 0;
    std::memset(databaseName, 0, sizeof databaseName);
    std::memset(switchOn, 0, sizeof switchOn);
    LBL_ResetCritical();
}

void LB_Quit(const char *format, ...)
{
    if (LB_EmergencyReserve && !LB_InCriticalError) {
        LB_Free(LB_EmergencyReserve);
        LB_EmergencyReserve = nullptr;
    }
    if (format) {
        // The message is formatted while every manager is still up.
        char message[256];
        va_list args;
        va_start(args, format);
        std::vsnprintf(message, sizeof message, format, args);
        va_end(args);
        if (!LB_Quitting) {
            LB_Quitting = true;
            LB_Shutdown();
        }
        std::fflush(stdout);
        std::fprintf(stderr, "\n%s\n", message);
        std::fflush(stderr);
        PC_Exit(1);
    }
    if (LB_Quitting)
        PC_Exit(1);
    LB_Shutdown();
    PC_WriteTextMemory(0, LB_ExitScreen() + LB_EXIT_SCREEN_HEADER, PC_TEXT_BYTES);
    PC_SetTextCursor(0, 23);  // column 1, row 24: under the advertisement
    PC_Exit(0);
}

void LB_HeapCheck()
{
    if (!switchOn[SW_HEAP])
        return;
    if (std::memcmp(LB_NullGuard, LB_NullGuardArea, sizeof LB_NullGuard) != 0)
        LB_Quit("LB_HeapCheck: Null pointer assignment detected");
    int status = LB_HeapWalk();
    if (status < 0)
        LB_Quit("LB_HeapCheck: Heap check failed (on fill) #%d", status);
}
