// The machine's core: backend choice, the clock, interrupt vectors and the
// interrupt flag, Ctrl-Break, and the way out of the program.
#include "platform/pc.h"
#include "platform/pc_internal.h"
#include "platform/pc_devices.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// The backend offered through PC_RegisterBackend, and the one PC_Startup chose; while
// currentBackend is null, PC_Now reads the host clock and PC_Service skips the backend's calls.
const PC_Backend *registeredBackend = nullptr;
const PC_Backend *currentBackend = nullptr;

PC_ServiceHook serviceHooks[16];
int serviceHookCount = 0;
bool interruptsEnabled = true;
// Set for the length of a PC_Service pass, so that a service point reached from inside a hook or
// handler returns at once.
bool inService = false;

PC_InterruptHandler vectors[256];

PC_BreakHandler breakHandler = nullptr;
// Written from the SIGINT handler, hence volatile sig_atomic_t; PC_Service reads and clears it.
volatile std::sig_atomic_t breakPressed = 0;

PC_ExitHook exitHook = nullptr;
bool quitRequested = false;

uint64_t HostMicros()
{
    using namespace std::chrono;
    static const steady_clock::time_point start = steady_clock::now();
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now() - start).count());
}

// Only raises the flag: the break handler itself runs at the next service point, outside the
// signal handler.
void OnSigint(int)
{
    breakPressed = 1;
}

}  // namespace

void PC_RegisterBackend(const PC_Backend *backend)
{
    registeredBackend = backend;
}

void PC_Startup()
{
    if (currentBackend)
        return;
    const char *choice = std::getenv("MW_BACKEND");
    // MW_BACKEND=headless forces the headless backend, and with none registered it is the only
    // choice; the backend is chosen before the devices are reset because the timer's reset reads
    // PC_Now, which asks the backend.
    if ((choice && std::strcmp(choice, "headless") == 0) || !registeredBackend)
        currentBackend = PC_HeadlessBackend();
    else
        currentBackend = registeredBackend;
    PC_ResetDevices();
    if (PC_IsHeadless())
        PC_ScriptLoadFromEnvironment();
    PCL_FaultsFromEnvironment();
}

const PC_Backend *PC_CurrentBackend()
{
    return currentBackend;
}

bool PC_IsHeadless()
{
    return currentBackend == PC_HeadlessBackend();
}

uint64_t PC_Now()
{
    return currentBackend ? currentBackend->now() : HostMicros();
}

void PC_AddServiceHook(PC_ServiceHook hook)
{
    // Each hook is kept once, so resetting the devices again does not make PC_Service call their
    // hooks twice.
    for (int i = 0; i < serviceHookCount; i++)
        if (serviceHooks[i] == hook)
            return;
    if (serviceHookCount < 16)
        serviceHooks[serviceHookCount++] = hook;
}

void PC_Service()
{
    // An interrupt handler runs with interrupts disabled and is never entered
    // again while it runs; with the program's interrupts off, nothing is
    // delivered now (the next service point catches up).
    if (!interruptsEnabled || inService)
        return;
    inService = true;
    interruptsEnabled = false;
    if (breakPressed) {
        breakPressed = 0;
        // No handler, or a handler returning false, ends the program with code 1.
        if (!breakHandler || !breakHandler())
            PC_Exit(1);
    }
    // The backend's events come in first so that the device hooks deliver them in this same pass.
    if (currentBackend && currentBackend->pump)
        currentBackend->pump();
    for (int i = 0; i < serviceHookCount; i++)
        serviceHooks[i]();
    if (currentBackend && currentBackend->present)
        currentBackend->present();  // the monitor shows what the visible page holds now
    interruptsEnabled = true;
    inService = false;
}

void PC_Idle(uint64_t microseconds)
{
    if (currentBackend && currentBackend->wait)
        currentBackend->wait(microseconds);
    else
        usleep(static_cast<useconds_t>(microseconds));
    PC_Service();
}

PC_InterruptHandler PC_GetVector(uint8_t number)
{
    return vectors[number];
}

void PC_SetVector(uint8_t number, PC_InterruptHandler handler)
{
    // Interrupts are off while the entry changes and then go back to their earlier state, so a
    // caller that had them off keeps them off.
    bool was = PC_DisableInterrupts();
    vectors[number] = handler;
    PC_RestoreInterrupts(was);
}

bool PC_DisableInterrupts()
{
    bool was = interruptsEnabled;
    interruptsEnabled = false;
    return was;
}

void PC_EnableInterrupts()
{
    interruptsEnabled = true;
}

void PC_RestoreInterrupts(bool previouslyEnabled)
{
    interruptsEnabled = previouslyEnabled;
}

bool PC_InterruptsEnabled()
{
    return interruptsEnabled;
}

void PC_RequestQuit()
{
    quitRequested = true;
}

bool PC_QuitPending()
{
    return quitRequested;
}

bool PC_TakeQuitRequest()
{
    // Reads and clears in one step, so each request is acted on once; PC_QuitPending only looks.
    bool was = quitRequested;
    quitRequested = false;
    return was;
}

void PC_SetBreakHandler(PC_BreakHandler handler)
{
    breakHandler = handler;
    // Ctrl-C reaches OnSigint only while a handler is set; with none, SIGINT's default action ends
    // the process at once.
    std::signal(SIGINT, handler ? OnSigint : SIG_DFL);
}

void PC_SetExitHook(PC_ExitHook hook)
{
    exitHook = hook;
}

void PC_ThrowOnExit(int code)
{
    throw PC_ExitRequest{code};
}

void PC_Exit(int code)
{
    if (exitHook) {
        exitHook(code);
        std::abort();  // an exit hook must not return
    }
    // stderr is flushed before the display closes and the text screen is printed, so messages come
    // out ahead of the screen, which gets ANSI colours only when stdout is a terminal.
    std::fflush(stderr);
    if (currentBackend && currentBackend->closeDisplay)
        currentBackend->closeDisplay();
    if (PC_TextScreenWritten())
        PC_RenderTextScreen(stdout, isatty(STDOUT_FILENO) != 0);
    std::fflush(stdout);
    std::exit(code);
}
