// The machine the program runs on: our stand-in for the PC and its operating
// system. Everything the game needs from DOS, the BIOS and the hardware goes
// through the functions here; nothing else in the program talks to the host.
//
// Two backends sit behind this interface:
//   - SDL2: a real window, audio, keyboard and mouse (platform/sdl_*.cpp, the
//     only code that includes SDL);
//   - headless: an in-memory display, scripted input and a virtual clock, used
//     by the tests (platform/headless.cpp).
// The backend is chosen once, by PC_Startup, before the program uses the
// machine: MW_BACKEND=headless selects the headless one, otherwise the SDL
// backend when it is linked in.
//
// "Interrupts" (timer, keyboard, mouse) are delivered on the program's own
// thread at service points: PC_Service, PC_Idle and the calls that wait. While
// the program has interrupts disabled, delivery is held back until it enables
// them again, exactly as a CLI/STI pair would do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------
// Backends

struct PC_Backend {
    const char *name;
    // Opens the display window. False when there is no display to open; the
    // adapter model then reports no adapter.
    bool (*openDisplay)();
    void (*closeDisplay)();
    // Takes pending host input (keys, mouse, window events) into the machine's
    // device models. Called from PC_Service.
    void (*pump)();
    // Blocks until host input arrives or the given number of microseconds has
    // passed. The headless backend advances its virtual clock instead.
    void (*wait)(uint64_t microseconds);
    // Monotonic clock in microseconds since the machine started.
    uint64_t (*now)();
    // Shows the visible page of the display adapter if it changed.
    void (*present)();
};

// Registers the SDL backend (done by the program's main when it is linked).
void PC_RegisterBackend(const PC_Backend *backend);
// The headless backend, always available.
const PC_Backend *PC_HeadlessBackend();

// Chooses the backend and starts the machine's clock. Safe to call twice.
void PC_Startup();
const PC_Backend *PC_CurrentBackend();
bool PC_IsHeadless();

// Work that must run when the machine services its devices (device models
// register here: the timer, the keyboard, the mouse). Up to 16 hooks.
using PC_ServiceHook = void (*)();
void PC_AddServiceHook(PC_ServiceHook hook);

// Delivers every interrupt that is due (unless interrupts are disabled).
void PC_Service();
// Nothing to do: waits for host input or until `microseconds` have passed
// (whichever comes first), then services the devices. Never spins.
void PC_Idle(uint64_t microseconds);
// Microseconds since the machine started (virtual time in the headless backend).
uint64_t PC_Now();

// ---------------------------------------------------------------------------
// Interrupt vectors and the interrupt flag

using PC_InterruptHandler = void (*)();
enum : uint8_t {
    PC_INT_TIMER = 0x08,
    PC_INT_KEYBOARD = 0x09,
    PC_INT_MOUSE = 0x33,
};
PC_InterruptHandler PC_GetVector(uint8_t number);
void PC_SetVector(uint8_t number, PC_InterruptHandler handler);

// CLI: returns the previous state for PC_RestoreInterrupts (PUSHF/CLI/POPF).
bool PC_DisableInterrupts();
void PC_EnableInterrupts();
void PC_RestoreInterrupts(bool previouslyEnabled);
bool PC_InterruptsEnabled();

// The user closed the window: a request to quit, which the program takes
// like its own Quit command. Cleared when read.
void PC_RequestQuit();
bool PC_TakeQuitRequest();

// Ctrl-Break / Ctrl-C: the handler returns nonzero to let the program go on.
// With no handler installed, Ctrl-C ends the program as usual.
using PC_BreakHandler = int (*)();
void PC_SetBreakHandler(PC_BreakHandler handler);

// ---------------------------------------------------------------------------
// Files (DOS names are case-insensitive)

// Opens `name` like fopen. For reading, a file whose name differs only in
// case is found too; for writing, an existing file of that name in any case
// is replaced, otherwise the file takes the name as spelt.
FILE *PC_OpenFile(const char *name, const char *mode);
// Opens a data file the program needs beside the database (the font, the
// word list): the current directory first, then the installed data folder
// (MW_DATADIR in the environment overrides the built-in folder).
FILE *PC_OpenDataFile(const char *name, const char *mode);
// The first regular file in the current directory whose name matches
// `pattern` ("*.MWD"; the extension compared without regard to case), in name
// order. Returns false when there is none.
bool PC_FindFirst(const char *pattern, char *found, size_t foundSize);
// Writes `size` bytes to `name` so that the old file is replaced only when the
// new one is complete (a temporary file renamed over it). False on failure;
// the old file is then untouched.
bool PC_WriteFileAtomic(const char *name, const void *data, size_t size);

// ---------------------------------------------------------------------------
// Time of day and date

struct PC_Time { int hour, minute, second, hundredths; };
struct PC_Date { int year, month, day; };
void PC_GetTime(PC_Time *time);
void PC_GetDate(PC_Date *date);
// Seconds since 1 January 1970 (what the C library's time() gives).
uint32_t PC_Seconds();
// Fixes the date and time of day at the current moment (tests; the
// environment variables MW_DATE=YYYY-MM-DD and MW_TIME=HH:MM:SS do the same at
// start-up). The clock then runs on from there with the machine's clock.
void PC_SetDateTime(const PC_Date &date, const PC_Time &time);

// ---------------------------------------------------------------------------
// Colour text display memory (segment B800h): 80 x 25 cells of character and
// attribute. Setting text mode clears it; the program writes the exit screen
// into it, and at exit the machine prints whatever the program wrote there.

enum { PC_TEXT_COLUMNS = 80, PC_TEXT_ROWS = 25, PC_TEXT_BYTES = 4000 };
void PC_TextModeReset();  // what a BIOS mode 3 set does to the text memory
void PC_WriteTextMemory(size_t offset, const void *data, size_t size);
const uint8_t *PC_TextMemory();
void PC_SetTextCursor(int column, int row);  // 0-based
// True once the program wrote to the text memory since the last text-mode set.
bool PC_TextScreenWritten();
// Renders the text screen for a terminal: rows up to the cursor's row, box
// and block characters as Unicode, ANSI colours when `ansi` is set.
void PC_RenderTextScreen(FILE *out, bool ansi);

// ---------------------------------------------------------------------------
// Ending the program

// Shuts the machine down (closes the window), prints the text screen when
// the program wrote one, and exits with `code`. Tests may install a hook that
// is called instead (it must not return; it usually throws PC_ExitRequest).
[[noreturn]] void PC_Exit(int code);
using PC_ExitHook = void (*)(int code);
void PC_SetExitHook(PC_ExitHook hook);

struct PC_ExitRequest {
    int code;
};
// An exit hook that throws PC_ExitRequest{code}: for tests and fuzz targets.
void PC_ThrowOnExit(int code);
