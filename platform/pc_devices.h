// The machine's keyboard, mouse, timer and speaker as the host side sees
// them: what the backends (SDL window, headless script) feed in, what the
// audio output takes out, and what tests look at. The program itself uses
// the BIOS and driver services of pc.h instead.
#pragma once

#include <cstddef>
#include <cstdint>

// Puts the keyboard, mouse, timer and speaker in their power-on state:
// BIOS handlers on interrupts 08h and 09h, the mouse driver on 33h, empty
// buffers, the timer counting from now. PC_Startup does it once; tests call it
// to start each case afresh.
void PC_ResetDevices();

// ---------------------------------------------------------------------------
// Keyboard

// A key went down or up. `code` is the key's scan code in set 1 (by the key's
// position), `extended` marks the keys that send an E0 prefix (the cursor
// block, right Ctrl and Alt, keypad Enter and /). `character` is what the
// host's keyboard layout makes of the key, in code page 437, or -1 to let the
// BIOS decide by its own (US) rules; it is used for presses only.
void PC_KeyStroke(uint8_t code, bool extended, bool pressed, int character = -1);
// A character that came without a key (composed, or from an input method):
// it reaches the buffer with scan code 0.
void PC_KeyCharacter(uint8_t character);
// With a host that keeps the lock states itself (a window system), the BIOS
// takes Num Lock, Caps Lock and Scroll Lock from `locks` (shift-flag bits 4 to
// 6) with every following key instead of toggling them on the lock keys.
void PC_KeySetHostLocks(uint8_t locks);

// Keys by their position on the host's keyboard (platform/pc_keymap.cpp, one
// table for the window and the browser): the PC key at the place of a USB
// usage number (SDL's scancodes are those numbers) or of a browser key name
// (KeyboardEvent.code, "KeyA", "Numpad8"). False for a key the PC has not.
bool PC_KeyOfUsage(uint16_t usage, uint8_t *code, bool *extended);
bool PC_KeyOfCodeName(const char *name, uint8_t *code, bool *extended);
// True for the keys whose character comes from the host's layout (letters,
// digits, punctuation, space, the keypad); the others (Enter, Esc, the
// function and cursor keys) get theirs from the BIOS's rules.
bool PC_KeyTypesText(uint8_t code, bool extended);

// A held key repeats after this delay, then at this rate, as a PC keyboard
// does by default (500 ms, 10.9 per second).
constexpr uint64_t PC_TYPEMATIC_DELAY = 500000;
constexpr uint64_t PC_TYPEMATIC_PERIOD = 91743;

// ---------------------------------------------------------------------------
// Mouse

// The host's pointer moved to (x, y) on the 640 x 350 screen (it may lie
// outside: the driver keeps its position inside the ranges).
void PC_MouseHostMove(int x, int y);
// A button (0 left, 1 right) went down or up.
void PC_MouseHostButton(int button, bool down);

// ---------------------------------------------------------------------------
// Timer

// Timer interrupts delivered since the machine started.
uint64_t PC_TimerInterrupts();
// When timer interrupt n (counted from 1) is due, in PC_Now() microseconds.
uint64_t PC_TimerDueTime(uint64_t n);
// One tick, in microseconds (about 54925).
constexpr double PC_TICK_MICROS = 65536.0 * 1000000.0 / 1193182.0;

// ---------------------------------------------------------------------------
// Speaker

// The speaker's sound changed at `time` (PC_Now() microseconds; for changes
// made by the timer interrupt, the moment that interrupt was due): a tone of
// 1193182 / divisor Hz, or silence when divisor is 0.
struct PC_SpeakerChange {
    uint64_t time;
    uint16_t divisor;
};
// Where the changes go to be heard (the SDL audio output); null for none.
using PC_SpeakerSink = void (*)(const PC_SpeakerChange &change);
void PC_SetSpeakerSink(PC_SpeakerSink sink);
// Every change is also recorded (the last 4096), so that tests can check
// what was played.
size_t PC_SpeakerLogSize();
PC_SpeakerChange PC_SpeakerLogEntry(size_t index);
void PC_SpeakerLogClear();

// ---------------------------------------------------------------------------
// Scripted input of the headless machine (docs/scripted-input.md)

// Reads a script; false with a message naming the line when it is malformed.
bool PC_ScriptLoad(const char *text, char *error, size_t errorSize);
// Loads the script named by MW_SCRIPT, if any; a bad script ends the program
// with exit code 2.
void PC_ScriptLoadFromEnvironment();
// The headless machine is idle at `now` and would let `microseconds` pass:
// the script feeds its next input (and answers 0: no time passes) or tells
// how much virtual time may pass before it has something to do.
uint64_t PC_ScriptIdle(uint64_t now, uint64_t microseconds);
void PC_ScriptStop();
// Commands of the script not yet begun (a `wait` counts as begun once it
// runs): 0 when the script has fed its last input. Tests that feed a script a
// piece at a time look at it before loading the next piece.
size_t PC_ScriptPending();

// The key that types `character` on the BIOS's US layout: its scan code and
// whether Shift is needed. False when no key types it.
bool PC_KeyOfCharacter(uint8_t character, uint8_t *code, bool *shift);
// The next code point of a UTF-8 text, advancing *text; 0 at the end, and
// U+FFFD for a malformed sequence.
uint32_t PC_NextCodePoint(const char **text);

// Internal: the keyboard's next repeat, for PC_Halt (UINT64_MAX when none).
uint64_t PCL_KeyboardDeadline();
void PCL_KeyboardReset();
void PCL_MouseReset();
void PCL_TimerReset();
void PCL_KeyboardService();
void PCL_MouseService();
void PCL_TimerService();
