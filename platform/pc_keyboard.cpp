// The keyboard: the keys the host reports pass through a small keyboard
// controller (one scan code per keyboard interrupt, held keys repeating as a
// PC keyboard repeats them) to the BIOS's own interrupt 09h handler, which
// keeps the shift flags and the 16-word key buffer in the BIOS data area;
// the keyboard service (interrupt 16h) reads that buffer.
#include "platform/pc.h"
#include "platform/pc_devices.h"

#include <cstdint>

namespace {

uint8_t biosData[256];

// What the keyboard controller holds for the next interrupt.
struct Stroke {
    bool characterOnly;  // a character without a key (PC_KeyCharacter)
    uint8_t code;
    bool extended;
    bool pressed;
    int16_t character;   // -1: the BIOS decides
    int16_t hostLocks;   // -1: the BIOS toggles the locks itself
};

constexpr int kFifoSize = 64;
Stroke fifo[kFifoSize];
int fifoHead = 0;
int fifoCount = 0;

int16_t hostLocks = -1;

// The typematic key: the last key pressed, while it is held.
bool repeating = false;
Stroke repeatStroke;
uint64_t nextRepeat = 0;

enum : uint8_t {
    kCtrl = 0x1D,
    kLeftShift = 0x2A,
    kRightShift = 0x36,
    kAlt = 0x38,
    kCapsLock = 0x3A,
    kNumLock = 0x45,
    kScrollLock = 0x46,
    kInsert = 0x52,
};

bool IsModifier(uint8_t code)
{
    return code == kCtrl || code == kLeftShift || code == kRightShift || code == kAlt ||
           code == kCapsLock || code == kNumLock || code == kScrollLock;
}

// The US layout as the BIOS knows it, by scan code: plain, with Shift, with Ctrl.
struct KeyChars {
    uint8_t plain, shifted, control;
};
const KeyChars kChars[0x59] = {
    {0, 0, 0},          {0x1B, 0x1B, 0x1B}, {'1', '!', 0},      {'2', '@', 0},
    {'3', '#', 0},      {'4', '$', 0},      {'5', '%', 0},      {'6', '^', 0x1E},
    {'7', '&', 0},      {'8', '*', 0},      {'9', '(', 0},      {'0', ')', 0},
    {'-', '_', 0x1F},   {'=', '+', 0},      {0x08, 0x08, 0x7F}, {0x09, 0, 0},
    {'q', 'Q', 0x11},   {'w', 'W', 0x17},   {'e', 'E', 0x05},   {'r', 'R', 0x12},
    {'t', 'T', 0x14},   {'y', 'Y', 0x19},   {'u', 'U', 0x15},   {'i', 'I', 0x09},
    {'o', 'O', 0x0F},   {'p', 'P', 0x10},   {'[', '{', 0x1B},   {']', '}', 0x1D},
    {0x0D, 0x0D, 0x0A}, {0, 0, 0},          {'a', 'A', 0x01},   {'s', 'S', 0x13},
    {'d', 'D', 0x04},   {'f', 'F', 0x06},   {'g', 'G', 0x07},   {'h', 'H', 0x08},
    {'j', 'J', 0x0A},   {'k', 'K', 0x0B},   {'l', 'L', 0x0C},   {';', ':', 0},
    {'\'', '"', 0},     {'`', '~', 0},      {0, 0, 0},          {'\\', '|', 0x1C},
    {'z', 'Z', 0x1A},   {'x', 'X', 0x18},   {'c', 'C', 0x03},   {'v', 'V', 0x16},
    {'b', 'B', 0x02},   {'n', 'N', 0x0E},   {'m', 'M', 0x0D},   {',', '<', 0},
    {'.', '>', 0},      {'/', '?', 0},      {0, 0, 0},          {'*', '*', 0},
    {0, 0, 0},          {' ', ' ', ' '},    {0, 0, 0},          {0, 0, 0},
    {0, 0, 0},          {0, 0, 0},          {0, 0, 0},          {0, 0, 0},
    {0, 0, 0},          {0, 0, 0},          {0, 0, 0},          {0, 0, 0},
    {0, 0, 0},          {0, 0, 0},          {0, 0, 0},          {'7', '7', 0},
    {'8', '8', 0},      {'9', '9', 0},      {'-', '-', 0},      {'4', '4', 0},
    {'5', '5', 0},      {'6', '6', 0},      {'+', '+', 0},      {'1', '1', 0},
    {'2', '2', 0},      {'3', '3', 0},      {'0', '0', 0},      {'.', '.', 0},
    {0, 0, 0},          {0, 0, 0},          {'\\', '|', 0x1C},  {0, 0, 0},
    {0, 0, 0},
};

bool IsLetter(uint8_t code)
{
    uint8_t c = kChars[code].plain;
    return c >= 'a' && c <= 'z';
}

bool IsFunctionKey(uint8_t code)
{
    return (code >= 0x3B && code <= 0x44) || code == 0x57 || code == 0x58;
}

// Keypad keys that are digits or cursor keys by Num Lock.
bool IsKeypadDual(uint8_t code)
{
    return code >= 0x47 && code <= 0x53 && code != 0x4A && code != 0x4E;
}

// Keys the BIOS puts in the buffer (others, such as Print Screen, it keeps
// for itself or ignores).
bool HasBufferEntry(uint8_t code)
{
    if (code == 0 || code > 0x58 || IsModifier(code) || code == 0x54 || code == 0x55)
        return false;
    return IsFunctionKey(code) || code >= 0x47 || kChars[code].plain != 0;
}

uint16_t Word(uint16_t offset)
{
    return static_cast<uint16_t>(biosData[offset] | (biosData[offset + 1] << 8));
}

void SetWord(uint16_t offset, uint16_t value)
{
    biosData[offset] = static_cast<uint8_t>(value);
    biosData[offset + 1] = static_cast<uint8_t>(value >> 8);
}

uint16_t NextSlot(uint16_t offset)
{
    offset = static_cast<uint16_t>(offset + 2);
    return offset >= PC_BDA_KEYBOARD_BUFFER_END ? static_cast<uint16_t>(PC_BDA_KEYBOARD_BUFFER) : offset;
}

// Appends a key to the BIOS buffer; a full buffer drops it.
void PutKey(uint8_t scan, uint8_t character)
{
    uint16_t tail = Word(PC_BDA_KEYBOARD_TAIL);
    uint16_t next = NextSlot(tail);
    if (next == Word(PC_BDA_KEYBOARD_HEAD))
        return;
    SetWord(tail, static_cast<uint16_t>(scan << 8 | character));
    SetWord(PC_BDA_KEYBOARD_TAIL, next);
}

void SetBit(uint16_t offset, uint8_t bit, bool on)
{
    if (on)
        biosData[offset] |= bit;
    else
        biosData[offset] &= static_cast<uint8_t>(~bit);
}

// Shift, Ctrl, Alt and the locks: flags only, nothing in the buffer.
void HandleModifier(const Stroke &s)
{
    uint8_t &flags = biosData[PC_BDA_SHIFT_FLAGS];
    switch (s.code) {
    case kLeftShift:
        SetBit(PC_BDA_SHIFT_FLAGS, 0x02, s.pressed);
        break;
    case kRightShift:
        SetBit(PC_BDA_SHIFT_FLAGS, 0x01, s.pressed);
        break;
    case kCtrl:
        if (s.extended)
            SetBit(PC_BDA_KEYBOARD_STATUS3, 0x04, s.pressed);
        else
            SetBit(PC_BDA_SHIFT_FLAGS2, 0x01, s.pressed);
        SetBit(PC_BDA_SHIFT_FLAGS, 0x04,
               (biosData[PC_BDA_KEYBOARD_STATUS3] & 0x04) || (biosData[PC_BDA_SHIFT_FLAGS2] & 0x01));
        break;
    case kAlt:
        if (s.extended)
            SetBit(PC_BDA_KEYBOARD_STATUS3, 0x08, s.pressed);
        else
            SetBit(PC_BDA_SHIFT_FLAGS2, 0x02, s.pressed);
        SetBit(PC_BDA_SHIFT_FLAGS, 0x08,
               (biosData[PC_BDA_KEYBOARD_STATUS3] & 0x08) || (biosData[PC_BDA_SHIFT_FLAGS2] & 0x02));
        break;
    default: {
        // A lock key toggles its state once per press (a held key's repeats
        // do not toggle it again).
        uint8_t bit = s.code == kCapsLock ? 0x40 : s.code == kNumLock ? 0x20 : 0x10;
        bool held = biosData[PC_BDA_SHIFT_FLAGS2] & bit;
        if (s.pressed && !held && s.hostLocks < 0)
            flags ^= bit;
        SetBit(PC_BDA_SHIFT_FLAGS2, bit, s.pressed);
        break;
    }
    }
}

// The Insert key toggles the insert state once per press.
bool ToggleInsert(bool pressed)
{
    bool held = biosData[PC_BDA_SHIFT_FLAGS2] & 0x80;
    SetBit(PC_BDA_SHIFT_FLAGS2, 0x80, pressed);
    if (!pressed || held)
        return false;
    biosData[PC_BDA_SHIFT_FLAGS] ^= 0x80;
    return true;
}

// The extended keys: the separate cursor block keeps its scan code with
// character E0h; keypad Enter and / come with scan code E0h.
void HandleExtended(const Stroke &s, bool ctrl, bool alt)
{
    if (s.code == kInsert && !ToggleInsert(s.pressed))
        return;
    if (!s.pressed)
        return;
    if (s.code == 0x1C) {
        if (alt)
            PutKey(0xA6, 0);
        else
            PutKey(0xE0, ctrl ? 0x0A : 0x0D);
    } else if (s.code == 0x35) {
        if (alt)
            PutKey(0xA4, 0);
        else if (ctrl)
            PutKey(0x95, 0);
        else
            PutKey(0xE0, '/');
    } else if (s.code >= 0x47 && s.code <= 0x53 && IsKeypadDual(s.code) && s.code != 0x4C) {
        PutKey(s.code, alt ? 0 : 0xE0);
    }
}

// The BIOS's keyboard interrupt: reads the next scan code from the
// controller, keeps the shift flags and puts keys in the buffer.
void BiosKeyboardInterrupt()
{
    if (fifoCount == 0)
        return;
    Stroke s = fifo[fifoHead];
    fifoHead = (fifoHead + 1) % kFifoSize;
    fifoCount--;

    uint8_t &flags = biosData[PC_BDA_SHIFT_FLAGS];
    if (s.hostLocks >= 0)
        flags = static_cast<uint8_t>((flags & ~0x70) | (s.hostLocks & 0x70));
    if (s.characterOnly) {
        PutKey(0, static_cast<uint8_t>(s.character));
        return;
    }
    if (IsModifier(s.code) && (!s.extended || s.code == kCtrl || s.code == kAlt)) {
        HandleModifier(s);
        return;
    }
    bool alt = flags & 0x08;
    bool ctrl = flags & 0x04;
    bool shift = flags & 0x03;
    if (s.extended) {
        HandleExtended(s, ctrl, alt);
        return;
    }
    if (s.code > 0x58 || !HasBufferEntry(s.code))
        return;

    uint8_t ch;
    if (IsKeypadDual(s.code)) {
        bool digits = ((flags & 0x20) != 0) != shift;
        if (s.character >= 0 && !alt && !ctrl)
            ch = static_cast<uint8_t>(s.character);
        else
            ch = digits && !alt && !ctrl ? kChars[s.code].plain : 0;
        if (s.code == kInsert && ch == 0 && !ToggleInsert(s.pressed))
            return;
    } else if (IsFunctionKey(s.code)) {
        ch = 0;
    } else if (s.character >= 0) {
        ch = static_cast<uint8_t>(s.character);
    } else if (alt) {
        ch = s.code == 0x39 ? ' ' : 0;
    } else if (ctrl) {
        ch = kChars[s.code].control;
    } else {
        bool upper = IsLetter(s.code) ? (((flags & 0x40) != 0) != shift) : shift;
        ch = upper ? kChars[s.code].shifted : kChars[s.code].plain;
    }
    if (s.pressed)
        PutKey(s.code, ch);
}

void Push(const Stroke &s)
{
    if (fifoCount == kFifoSize)
        return;  // the keyboard's own buffer overflows: the key is lost
    fifo[(fifoHead + fifoCount) % kFifoSize] = s;
    fifoCount++;
}

}  // namespace

// Service point: held keys repeat, then every scan code waiting in the
// controller raises a keyboard interrupt.
void PCL_KeyboardService()
{
    if (repeating) {
        uint64_t now = PC_Now();
        if (now >= nextRepeat) {
            Push(repeatStroke);
            nextRepeat += PC_TYPEMATIC_PERIOD;
            if (nextRepeat <= now)
                nextRepeat = now + PC_TYPEMATIC_PERIOD;
        }
    }
    while (fifoCount > 0) {
        int before = fifoCount;
        if (PC_InterruptHandler handler = PC_GetVector(PC_INT_KEYBOARD))
            handler();
        if (fifoCount == before) {  // nobody read the scan code
            fifoHead = (fifoHead + 1) % kFifoSize;
            fifoCount--;
        }
    }
}

uint8_t PC_PeekBios(uint16_t offset)
{
    return biosData[offset & 0xFF];
}

uint16_t PC_PeekBiosWord(uint16_t offset)
{
    return static_cast<uint16_t>(PC_PeekBios(offset) | PC_PeekBios(static_cast<uint16_t>(offset + 1)) << 8);
}

void PC_PokeBios(uint16_t offset, uint8_t value)
{
    biosData[offset & 0xFF] = value;
}

void PC_PokeBiosWord(uint16_t offset, uint16_t value)
{
    PC_PokeBios(offset, static_cast<uint8_t>(value));
    PC_PokeBios(static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

bool PC_KeyboardStatus(uint16_t *key)
{
    uint16_t head = Word(PC_BDA_KEYBOARD_HEAD);
    if (head == Word(PC_BDA_KEYBOARD_TAIL))
        return false;
    if (key)
        *key = Word(head);
    return true;
}

uint16_t PC_KeyboardRead()
{
    bool was = PC_InterruptsEnabled();
    PC_EnableInterrupts();
    while (!PC_KeyboardStatus(nullptr))
        PC_Halt();
    PC_RestoreInterrupts(was);
    uint16_t head = Word(PC_BDA_KEYBOARD_HEAD);
    uint16_t key = Word(head);
    SetWord(PC_BDA_KEYBOARD_HEAD, NextSlot(head));
    return key;
}

uint16_t PC_KeyboardShiftState()
{
    uint8_t held = biosData[PC_BDA_SHIFT_FLAGS2];
    uint8_t right = biosData[PC_BDA_KEYBOARD_STATUS3];
    uint8_t high = static_cast<uint8_t>((held & 0x73) | (right & 0x0C));
    return static_cast<uint16_t>(high << 8 | biosData[PC_BDA_SHIFT_FLAGS]);
}

void PC_KeyStroke(uint8_t code, bool extended, bool pressed, int character)
{
    Stroke s{false, code, extended, pressed, static_cast<int16_t>(character < 0 ? -1 : character & 0xFF),
             hostLocks};
    Push(s);
    if (pressed) {
        repeating = !IsModifier(code) || (extended && code != kCtrl && code != kAlt);
        repeatStroke = s;
        nextRepeat = PC_Now() + PC_TYPEMATIC_DELAY;
    } else if (repeating && repeatStroke.code == code && repeatStroke.extended == extended) {
        repeating = false;
    }
}

void PC_KeyCharacter(uint8_t character)
{
    Push(Stroke{true, 0, false, true, character, hostLocks});
}

bool PC_KeyOfCharacter(uint8_t character, uint8_t *code, bool *shift)
{
    if (character == 0)
        return false;
    for (uint8_t c = 1; c < 0x47; c++) {
        if (IsModifier(c) || IsFunctionKey(c))
            continue;
        if (kChars[c].plain == character || kChars[c].shifted == character) {
            *code = c;
            *shift = kChars[c].plain != character;
            return true;
        }
    }
    return false;
}

void PC_KeySetHostLocks(uint8_t locks)
{
    hostLocks = static_cast<int16_t>(locks & 0x70);
}

uint64_t PCL_KeyboardDeadline()
{
    return repeating ? nextRepeat : UINT64_MAX;
}

void PCL_KeyboardReset()
{
    for (uint8_t &b : biosData)
        b = 0;
    SetWord(PC_BDA_KEYBOARD_HEAD, PC_BDA_KEYBOARD_BUFFER);
    SetWord(PC_BDA_KEYBOARD_TAIL, PC_BDA_KEYBOARD_BUFFER);
    biosData[PC_BDA_KEYBOARD_STATUS3] = 0x10;  // an enhanced (101-key) keyboard
    fifoHead = fifoCount = 0;
    hostLocks = -1;
    repeating = false;
    PC_SetVector(PC_INT_KEYBOARD, BiosKeyboardInterrupt);
}
