// Event queue, keyboard and mouse.
//
// Keys and mouse-button changes become 14-byte event records in one queue of
// 32, stamped with the timer's tick count, and are handed out one at a time by
// EV_GetEvent, filtered by kind. When nothing is waiting, EV_GetEvent waits
// for the next input or the next timer tick (whichever comes first) before it
// answers "no event", so an event loop costs almost no processor time and
// still runs its idle work about 18 times a second.
#pragma once

#include <cstdint>

enum : uint8_t {
    EV_NONE = 0,
    EV_PRESS = 1,    // mouse button pressed
    EV_RELEASE = 2,  // mouse button released
    EV_KEY = 4,
    EV_ALL = 0x0F,
};

// Shift-flag bits of a key event.
enum : uint8_t {
    EV_RIGHT_SHIFT = 0x01,
    EV_LEFT_SHIFT = 0x02,
    EV_CTRL = 0x04,
    EV_ALT = 0x08,
    EV_SCROLL_LOCK = 0x10,
    EV_NUM_LOCK = 0x20,
    EV_CAPS_LOCK = 0x40,
    EV_INSERT = 0x80,
};

// BIOS scan codes of the keys the screens and dialogs look for.
enum : uint8_t {
    EV_SCAN_ESC = 0x01,
    EV_SCAN_TAB = 0x0F,
    EV_SCAN_ENTER = 0x1C,
    EV_SCAN_SPACE = 0x39,
    EV_SCAN_F1 = 0x3B,
};

// One event, 14 bytes as the queue and its callers share it. Fields that do
// not belong to the event's kind are not set.
struct __attribute__((packed)) EventRecord {
    uint8_t kind;     // EV_NONE, EV_PRESS, EV_RELEASE or EV_KEY
    uint8_t scan;     // key: BIOS scan code
    uint8_t ch;       // key: character (0 for keys without one)
    uint8_t shift;    // key: shift flags at the time
    uint16_t button;  // mouse: 0 left, 1 right
    int16_t x;        // mouse: pointer position at the change
    int16_t y;
    uint32_t time;    // SN_Ticks when the event was queued
};
static_assert(sizeof(EventRecord) == 14, "an event record is 14 bytes");

enum { EV_QUEUE_SIZE = 32 };

using EV_EventHook = void (*)(EventRecord *event);
using EV_IdleRoutine = void (*)();

extern bool EV_MousePresent;
// The mouse as last seen by EV_PollMouse (controls and menus track it).
extern int16_t EV_MouseX;
extern int16_t EV_MouseY;
extern uint16_t EV_MouseButtons;  // bit 0 left, bit 1 right

void EV_Startup();
void EV_Shutdown();
// The oldest queued event whose kind has a bit in `mask`, removed from the
// queue; kind EV_NONE when there is none. The record stays valid until the
// next fetch.
EventRecord *EV_GetEvent(uint8_t mask);
// Fetches with `mask` until nothing of it is left.
void EV_FlushEvents(uint8_t mask);
// Drops pending input, then waits for a key or a button release (presses are
// ignored), calling `idle` (when not null) between fetches. A pending quit
// request (PC_QuitPending) ends the wait too, with an event of kind EV_NONE;
// the request stays pending.
EventRecord *EV_WaitEvent(EV_IdleRoutine idle);
// Appends a copy of `event`, stamped with the current tick; a full queue
// drops its oldest event.
void EV_PostEvent(const EventRecord *event);
// `hook` sees (and may change) every fetched event; null removes it.
void EV_SetEventHook(EV_EventHook hook);
// The hook installed now (null for none).
EV_EventHook EV_GetEventHook();
// `routine` runs after every fetch that finds no event (the status line
// installs its clock update here at MN_Startup); null removes it.
void EV_SetIdleHook(EV_IdleRoutine routine);
// Polls the mouse (with the "pollmouse" switch), refreshes EV_MouseX,
// EV_MouseY and EV_MouseButtons and moves the pointer there.
void EV_PollMouse();
// The scan code of the key named by the single character toupper(ch), or 0.
uint8_t EV_ScanCodeOfChar(char ch);

// Parts of the input manager that run as interrupts or from them.
void EV_KeyboardInterrupt();
void EV_MouseHandler(uint16_t condition, uint16_t buttons, int16_t x, int16_t y);
void EV_MouseChanged(uint16_t buttons, int16_t x, int16_t y);
