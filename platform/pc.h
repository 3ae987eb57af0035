// The machine the program runs on: our stand-in for the PC and its operating
// system. Everything the game needs from DOS, the BIOS and the hardware goes
// through the functions here; nothing else in the program talks to the host.
//
// Three backends sit behind this interface:
//   - SDL2: a real window, audio, keyboard and mouse (platform/sdl_*.cpp, the
//     only code that includes SDL);
//   - web: a page in a browser, when the program is built with Emscripten
//     (platform/web_*.cpp);
//   - headless: an in-memory display, scripted input and a virtual clock, used
//     by the tests (platform/headless.cpp).
// The backend is chosen once, by PC_Startup, before the program uses the
// machine: MW_BACKEND=headless selects the headless one, otherwise the SDL
// or web backend when one is linked in.
//
// "Interrupts" (timer, keyboard, mouse) are delivered on the program's own
// thread at service points: PC_Service, PC_Idle and the calls that wait. While
// the program has interrupts disabled, delivery is held back until it enables
// them again, exactly as a CLI/STI pair would do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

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
    // The player's data (preferences, a saved game) was written to the file
    // `name` with PC_WriteFileAtomic. A backend whose files do not outlast the
    // program (the browser's) keeps a copy where they do; null for none.
    void (*fileSaved)(const char *name);
};

// Registers the SDL or web backend (done by the program's main when it is linked).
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
// What HLT does: waits, without using the processor, for the next interrupt
// (the next timer tick or host input, whichever comes first) and delivers it.
// With interrupts disabled it only services the machine and returns.
void PC_Halt();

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
// True while a quit request waits to be taken (it stays pending): modal loops
// end on it and leave it for the main loop, which offers to quit.
bool PC_QuitPending();
// True once the headless machine's script has run out. Its quit request then
// means "end the program", not "the user closed the window": nobody is left
// to answer a question.
bool PC_InputEnded();

// Ctrl-Break / Ctrl-C: the handler returns nonzero to let the program go on.
// With no handler installed, Ctrl-C ends the program as usual.
using PC_BreakHandler = int (*)();
void PC_SetBreakHandler(PC_BreakHandler handler);

// ---------------------------------------------------------------------------
// BIOS data area (segment 0040h). The keyboard's buffer, its head and tail
// and the shift flags live here, where the BIOS keeps them; the timer
// interrupt's count of the day is at 6Ch.

enum : uint16_t {
    PC_BDA_SHIFT_FLAGS = 0x17,   // bit 0 right Shift, 1 left Shift, 2 Ctrl, 3 Alt,
                                 // 4 Scroll Lock, 5 Num Lock, 6 Caps Lock, 7 Insert
    PC_BDA_SHIFT_FLAGS2 = 0x18,  // keys held: 0 left Ctrl, 1 left Alt, 4 Scroll, 5 Num, 6 Caps, 7 Ins
    PC_BDA_KEYBOARD_HEAD = 0x1A, // offset (in segment 0040h) of the oldest key
    PC_BDA_KEYBOARD_TAIL = 0x1C, // offset where the next key goes
    PC_BDA_KEYBOARD_BUFFER = 0x1E,      // 16 words: low byte character, high byte scan code
    PC_BDA_KEYBOARD_BUFFER_END = 0x3E,
    PC_BDA_TIMER_COUNT = 0x6C,   // 32-bit ticks since midnight
    PC_BDA_TIMER_OVERFLOW = 0x70,
    PC_BDA_KEYBOARD_STATUS3 = 0x96,  // bit 2 right Ctrl held, bit 3 right Alt held
};
uint8_t PC_PeekBios(uint16_t offset);
uint16_t PC_PeekBiosWord(uint16_t offset);
void PC_PokeBios(uint16_t offset, uint8_t value);
void PC_PokeBiosWord(uint16_t offset, uint16_t value);

// Keyboard service (interrupt 16h). Keys are words: scan code in the high
// byte, character in the low byte.
// Function 01h: true when a key is waiting; *key gets it (it stays queued).
bool PC_KeyboardStatus(uint16_t *key);
// Function 00h: takes the oldest key, waiting for one (with interrupts on,
// as the BIOS does) when none is there.
uint16_t PC_KeyboardRead();
// Function 12h: extended shift state; the low byte is the shift-flag byte,
// the high byte 0 left Ctrl, 1 left Alt, 2 right Ctrl, 3 right Alt,
// 4 Scroll Lock held, 5 Num Lock held, 6 Caps Lock held.
uint16_t PC_KeyboardShiftState();

// ---------------------------------------------------------------------------
// Mouse driver (interrupt 33h). A driver is present when the interrupt 33h
// vector is set (the machine sets it at start). Coordinates are screen
// pixels of the 640 x 350 display; buttons: bit 0 left, bit 1 right.

enum : uint16_t {
    PC_MOUSE_MOVED = 0x01,
    PC_MOUSE_LEFT_DOWN = 0x02,
    PC_MOUSE_LEFT_UP = 0x04,
    PC_MOUSE_RIGHT_DOWN = 0x08,
    PC_MOUSE_RIGHT_UP = 0x10,
};
// Function 0: reset. Returns 0xFFFF with a working mouse (0 without one) and
// the number of buttons. Centres the mouse, sets the ranges to the whole
// screen and removes the event handler.
uint16_t PC_MouseReset(uint16_t *buttonCount);
// Function 3: buttons held and position.
void PC_MouseGetState(uint16_t *buttons, int16_t *x, int16_t *y);
// Function 4: moves the mouse (kept inside the ranges).
void PC_MouseSetPosition(int16_t x, int16_t y);
// Functions 7 and 8: the ranges the position is kept in (inclusive).
void PC_MouseSetXRange(int16_t minimum, int16_t maximum);
void PC_MouseSetYRange(int16_t minimum, int16_t maximum);
// Function 0Ch: the routine the driver calls, as an interrupt, when one of
// the changes in `mask` happens (PC_MOUSE_* bits); null removes it.
using PC_MouseHandler = void (*)(uint16_t condition, uint16_t buttons, int16_t x, int16_t y);
void PC_MouseSetHandler(uint16_t mask, PC_MouseHandler handler);

// ---------------------------------------------------------------------------
// Timer chip and speaker. The timer interrupt (08h) comes 1193182 / 65536
// times a second. The speaker sounds a square wave of 1193182 / divisor Hz
// while bits 0 and 1 of port 61h are set, the divisor being what was written
// to channel 2 (port 43h = 0B6h, then the low and high bytes to port 42h).

enum : uint16_t {
    PC_PORT_TIMER2 = 0x42,
    PC_PORT_TIMER_CONTROL = 0x43,
    PC_PORT_SPEAKER = 0x61,
};
// OUT and IN for the ports above (others are ignored and read as 0).
void PC_OutSpeakerPort(uint16_t port, uint8_t value);
uint8_t PC_InSpeakerPort(uint16_t port);

// ---------------------------------------------------------------------------
// Pictures of the screen

// Writes the display's visible page as a PNG picture (16-colour palette).
// False on failure.
bool PC_SaveVisiblePage(const char *path);

// ---------------------------------------------------------------------------
// Files (DOS names are case-insensitive)

// Every file operation of the program goes through these services. A device
// error (see "Device errors" below) is put to the critical-error handler, which
// may have the operation repeated at the same file position; a call
// interrupted by a signal is simply repeated; any other failure is the
// caller's, as with the C library (errno tells why).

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
// Reads an open file from its current position to its end and closes it.
std::string PC_ReadAndClose(FILE *file);
// fread of `size` bytes from a file opened by PC_OpenFile or
// PC_OpenDataFile: the bytes read, fewer at the end of the file or on an
// error that is not retried.
size_t PC_ReadFile(FILE *file, void *buffer, size_t size);
// fgetc through the same service: the byte, or EOF.
int PC_ReadByte(FILE *file);
// Closes a file opened by PC_OpenFile or PC_OpenDataFile.
void PC_CloseFile(FILE *file);

// ---------------------------------------------------------------------------
// Device errors: what DOS reports to the program's critical-error handler. On
// this system they arrive as failed calls; their errno is sorted into DOS's
// classes in one place:
//   EIO                             a read or write fault; DOS suggests a retry
//   EAGAIN, EBUSY, ETXTBSY          a sharing violation; a retry after a delay
//   EROFS                           a write-protected drive; the user decides
//   ENXIO, ENODEV, ENOMEDIUM,       a drive not ready; the user decides
//   ESTALE, ETIMEDOUT
// EINTR is repeated at once; everything else (ENOENT, EACCES, ENOSPC, ...) is
// an ordinary failure that the caller reports, as on DOS. Every file is on
// drive C.

enum PC_FileOp : uint8_t {
    PC_FILE_OPEN,
    PC_FILE_READ,
    PC_FILE_WRITE,
};

// DOS's critical-error codes (the low byte of the error word).
enum : uint8_t {
    PC_CRIT_WRITE_PROTECTED = 0x00,
    PC_CRIT_NOT_READY = 0x02,
    PC_CRIT_WRITE_FAULT = 0x0A,
    PC_CRIT_READ_FAULT = 0x0B,
    PC_CRIT_GENERAL_FAILURE = 0x0C,
};
// The device word: bit 15 not a disk, bit 12 retry allowed, low byte the
// drive (0 = A).
enum : uint16_t {
    PC_DEVICE_NOT_DISK = 0x8000,
    PC_DEVICE_RETRY_ALLOWED = 0x1000,
    PC_DRIVE_C = 2,
};
// The action DOS suggests in its extended error information.
enum : uint8_t {
    PC_ACTION_RETRY = 1,
    PC_ACTION_DELAYED_RETRY = 2,
    PC_ACTION_REENTER = 3,
    PC_ACTION_ABORT_CLEANUP = 4,
    PC_ACTION_ABORT = 5,
    PC_ACTION_IGNORE = 6,
    PC_ACTION_USER_RETRY = 7,
};

struct PC_DeviceError {
    uint8_t code;      // PC_CRIT_*
    uint16_t device;   // PC_DEVICE_* and the drive
    uint8_t action;    // PC_ACTION_*
    PC_FileOp op;
    const char *file;  // the file's name as the program gave it
    int error;         // the errno
};

// Sorts an errno of a failed operation: true for a device error, whose record
// is filled in (file left null); false for an ordinary failure (and EINTR).
bool PC_ClassifyDeviceError(PC_FileOp op, int error, PC_DeviceError *record);

// The critical-error handler answers PC_RETRY (the operation is repeated) or
// PC_ABORT: the handler has then ended the program's run (shut down, message
// printed), and the file service removes what the operation left behind (a
// temporary file) and exits with code 1. Without a handler, device errors are
// ordinary failures.
enum : int {
    PC_RETRY = 1,
    PC_ABORT = 2,
};
using PC_DeviceErrorHandler = int (*)(const PC_DeviceError *error);
void PC_SetDeviceErrorHandler(PC_DeviceErrorHandler handler);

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
// The code page 437 character of a Unicode code point; -1 when there is none.
int PC_UnicodeToCp437(uint32_t codePoint);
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
