// Event queue, keyboard and mouse: keys come from the BIOS keyboard buffer
// (drained by our keyboard interrupt handler right after the BIOS's own, or
// polled through the keyboard service), mouse-button changes from the mouse
// driver's event handler (or polled); all become event records in one queue.
#include "input/events.h"
#include "input/input_internal.h"

#include "graphics/graphics.h"
#include "input/timer.h"
#include "platform/pc.h"
#include "system/lb.h"

#include <cctype>
#include <cstring>

bool EV_MousePresent = false;
int16_t EV_MouseX = 0;
int16_t EV_MouseY = 0;
uint16_t EV_MouseButtons = 0;

namespace {

EventRecord queue[EV_QUEUE_SIZE];
int queueCount = 0;
EventRecord current;

bool started = false;
bool pollMouse = false;
bool pollKeyboard = false;
uint16_t lastButtons = 0;
int16_t lastX = 0, lastY = 0;
EV_EventHook eventHook = nullptr;
EV_IdleRoutine idleHook = nullptr;
PC_InterruptHandler oldKeyboardVector = nullptr;

// Key names by scan code; "?" for a key without a name.
const char *const kKeyNames[128] = {
    "",      "Esc",   "1",     "2",     "3",      "4",     "5",     "6",      // 00
    "7",     "8",     "9",     "0",     "-",      "+",     "BkSp",  "Tab",    // 08
    "Q",     "W",     "E",     "R",     "T",      "Y",     "U",     "I",      // 10
    "O",     "P",     "[",     "]",     "Enter",  "Ctrl",  "A",     "S",      // 18
    "D",     "F",     "G",     "H",     "J",      "K",     "L",     ";",      // 20
    "\"",    "?",     "LShft", "?",     "Z",      "X",     "C",     "V",      // 28
    "B",     "N",     "M",     ",",     ".",      "/",     "RShft", "PrtSc",  // 30
    "Alt",   "Space", "CapsLk", "F1",   "F2",     "F3",    "F4",    "F5",     // 38
    "F6",    "F7",    "F8",    "F9",    "F10",    "NumLk", "ScrlLk", "Home",  // 40
    "Up",    "PgUp",  "-",     "Left",  "5",      "Right", "+",     "End",    // 48
    "Down",  "PgDn",  "Ins",   "Del",   "?",      "?",     "?",     "F11",    // 50
    "F12",   "?",     "?",     "?",     "?",      "?",     "?",     "?",      // 58
    "?",     "?",     "?",     "?",     "?",      "?",     "?",     "?",      // 60
    "?",     "?",     "?",     "?",     "?",      "?",     "?",     "?",      // 68
    "?",     "?",     "?",     "?",     "?",      "?",     "?",     "?",      // 70
    "?",     "?",     "?",     "?",     "?",      "?",     "?",     "?",      // 78
};

void PostKey(uint8_t scan, uint8_t ch, uint8_t shift)
{
    EventRecord e{};
    e.kind = EV_KEY;
    e.scan = scan;
    e.ch = ch;
    e.shift = shift;
    EV_PostEvent(&e);
}

// With the "pollkeyboard" switch: every key the keyboard service has.
void PollKeyboard()
{
    while (PC_KeyboardStatus(nullptr)) {
        uint8_t shift = static_cast<uint8_t>(PC_KeyboardShiftState());
        uint16_t key = PC_KeyboardRead();
        PostKey(static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key), shift);
    }
}

void Poll()
{
    EV_PollMouse();
    if (pollKeyboard)
        PollKeyboard();
}

bool Matches(uint8_t mask)
{
    for (int i = 0; i < queueCount; i++)
        if (queue[i].kind & mask)
            return true;
    return false;
}

bool IsKeypadCursorKey(uint8_t scan)
{
    switch (scan) {
    case 0x47: case 0x48: case 0x49: case 0x4B: case 0x4D:
    case 0x4F: case 0x50: case 0x51: case 0x52: case 0x53:
        return true;
    default:
        return false;
    }
}

// One fetch. With `mayWait`, a fetch that finds nothing first waits for the
// next input or timer tick, so that loops polling for events do not spin.
EventRecord *Fetch(uint8_t mask, bool mayWait)
{
    bool callerEnabled = PC_InterruptsEnabled();
    PC_Service();
    PC_DisableInterrupts();
    Poll();
    if (mayWait && callerEnabled && !Matches(mask)) {
        PC_EnableInterrupts();
        PC_Halt();
        PC_DisableInterrupts();
        Poll();
    }

    current = EventRecord{};
    current.time = SN_Ticks;
    for (int i = 0; i < queueCount; i++) {
        if (queue[i].kind & mask) {
            current = queue[i];
            std::memmove(&queue[i], &queue[i + 1], sizeof(EventRecord) * static_cast<size_t>(queueCount - i - 1));
            queueCount--;
            break;
        }
    }
    PC_EnableInterrupts();

    if (current.kind == EV_KEY) {
        if (current.ch == 13 && current.scan != EV_SCAN_ENTER) {
            current.scan = EV_SCAN_ENTER;  // keypad Enter reads as Enter
        } else if ((current.shift & EV_NUM_LOCK) && current.ch != 0 && current.ch < 0x80 &&
                   IsKeypadCursorKey(current.scan)) {
            // A keypad digit typed with Num Lock on is a plain character. A
            // keypad key that still is a cursor key (Shift held, or Ctrl or Alt)
            // keeps its scan code.
            current.scan = 0;
        }
    }
    LB_HeapCheck();
    if (eventHook)
        eventHook(&current);
    if (current.kind == EV_NONE && idleHook)
        idleHook();
    PC_RestoreInterrupts(callerEnabled);
    return &current;
}

}  // namespace

void EV_Startup()
{
    if (started)
        return;
    oldKeyboardVector = PC_GetVector(PC_INT_KEYBOARD);
    pollKeyboard = switchOn[SW_POLLKEYBOARD];
    pollMouse = switchOn[SW_POLLMOUSE];
    if (!pollKeyboard)
        PC_SetVector(PC_INT_KEYBOARD, EV_KeyboardInterrupt);

    uint16_t buttonCount = 0;
    if (!switchOn[SW_NOMOUSE] && PC_GetVector(PC_INT_MOUSE) && PC_MouseReset(&buttonCount) == 0xFFFF) {
        // The 24 x 16 pointer always fits on the screen.
        PC_MouseSetXRange(0, 623);
        PC_MouseSetYRange(0, 333);
        PC_MouseSetPosition(0, 0);
        if (!pollMouse)
            PC_MouseSetHandler(PC_MOUSE_MOVED | PC_MOUSE_LEFT_DOWN | PC_MOUSE_LEFT_UP | PC_MOUSE_RIGHT_DOWN |
                                   PC_MOUSE_RIGHT_UP,
                               EV_MouseHandler);
        EV_MousePresent = true;
    }
    DR_SetMouseHook(EV_PollMouse, EV_MousePresent);
    if (EV_MousePresent)
        DR_ShowPointer();
    started = true;
    LB_RegisterShutdown(EV_Shutdown);
}

void EV_Shutdown()
{
    if (!started)
        return;
    PC_SetVector(PC_INT_KEYBOARD, oldKeyboardVector);
    if (EV_MousePresent)
        PC_MouseReset(nullptr);
    DR_SetMouseHook(nullptr, false);
    started = false;
}

void EV_KeyboardInterrupt()
{
    // The BIOS reads the key first; then its buffer is emptied into the queue.
    if (oldKeyboardVector)
        oldKeyboardVector();
    uint16_t head = PC_PeekBiosWord(PC_BDA_KEYBOARD_HEAD);
    while (head != PC_PeekBiosWord(PC_BDA_KEYBOARD_TAIL)) {
        uint16_t key = PC_PeekBiosWord(head);
        head = static_cast<uint16_t>(head + 2);
        if (head == PC_BDA_KEYBOARD_BUFFER_END)
            head = static_cast<uint16_t>(head - 0x20);
        PC_PokeBiosWord(PC_BDA_KEYBOARD_HEAD, head);
        PostKey(static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key), PC_PeekBios(PC_BDA_SHIFT_FLAGS));
    }
}

void EV_MouseHandler(uint16_t, uint16_t buttons, int16_t x, int16_t y)
{
    EV_MouseChanged(buttons, x, y);
}

void EV_MouseChanged(uint16_t buttons, int16_t x, int16_t y)
{
    bool was = PC_DisableInterrupts();
    // While the pointer is hidden no click is reported, and the state is
    // still taken, so a change made while hidden is never reported later.
    if (buttons != lastButtons && DR_PointerHideCount == 0) {
        for (uint16_t b = 0; b < 2; b++) {
            uint16_t bit = static_cast<uint16_t>(1u << b);
            bool now = buttons & bit, before = lastButtons & bit;
            if (now == before)
                continue;
            EventRecord e{};
            e.kind = now ? EV_PRESS : EV_RELEASE;
            e.button = b;
            e.x = x;
            e.y = y;
            EV_PostEvent(&e);
        }
    }
    lastButtons = buttons;
    lastX = x;
    lastY = y;
    PC_RestoreInterrupts(was);
    DR_MovePointer(x, y);
}

void EV_PollMouse()
{
    if (pollMouse && EV_MousePresent) {
        uint16_t buttons;
        int16_t x, y;
        PC_MouseGetState(&buttons, &x, &y);
        EV_MouseChanged(buttons, x, y);
    }
    bool was = PC_DisableInterrupts();
    EV_MouseX = lastX;
    EV_MouseY = lastY;
    EV_MouseButtons = lastButtons;
    PC_RestoreInterrupts(was);
    DR_MovePointer(lastX, lastY);
}

void EV_PostEvent(const EventRecord *event)
{
    bool was = PC_DisableInterrupts();
    if (queueCount == EV_QUEUE_SIZE) {
        std::memmove(&queue[0], &queue[1], sizeof(EventRecord) * (EV_QUEUE_SIZE - 1));
        queueCount--;
    }
    queue[queueCount] = *event;
    queue[queueCount].time = SN_Ticks;
    queueCount++;
    PC_RestoreInterrupts(was);
}

EventRecord *EV_GetEvent(uint8_t mask)
{
    return Fetch(mask, true);
}

void EV_FlushEvents(uint8_t mask)
{
    while (Fetch(mask, false)->kind != EV_NONE) {
    }
}

EventRecord *EV_WaitEvent(EV_IdleRoutine idle)
{
    EV_FlushEvents(EV_PRESS | EV_RELEASE | EV_KEY);
    for (;;) {
        if (idle)
            idle();
        EventRecord *e = EV_GetEvent(EV_PRESS | EV_RELEASE | EV_KEY);
        if (e->kind == EV_KEY || e->kind == EV_RELEASE)
            return e;
        // A quit request (the program's window closed, or the end of an input
        // script) answers too; it stays pending for the main loop to take.
        if (PC_QuitPending()) {
            e->kind = EV_NONE;
            return e;
        }
    }
}

void EV_SetEventHook(EV_EventHook hook)
{
    eventHook = hook;
}

EV_EventHook EV_GetEventHook()
{
    return eventHook;
}

void EV_SetIdleHook(EV_IdleRoutine routine)
{
    idleHook = routine;
}

uint8_t EV_ScanCodeOfChar(char ch)
{
    char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    for (int i = 0; i < 128; i++)
        if (kKeyNames[i][0] == upper && upper != '\0' && kKeyNames[i][1] == '\0')
            return static_cast<uint8_t>(i);
    return 0;
}

int EVL_QueueCount()
{
    return queueCount;
}

void EVL_Reset()
{
    queueCount = 0;
    current = EventRecord{};
    started = false;
    pollMouse = pollKeyboard = false;
    lastButtons = 0;
    lastX = lastY = 0;
    eventHook = nullptr;
    idleHook = nullptr;
    oldKeyboardVector = nullptr;
    EV_MousePresent = false;
    EV_MouseX = EV_MouseY = 0;
    EV_MouseButtons = 0;
}
