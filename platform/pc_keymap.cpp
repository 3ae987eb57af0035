// The host's keys by position: one table gives, for every key the machine
// knows, its USB usage number (what SDL's scancodes are), its name in a web
// browser's key events and the PC's set-1 scan code of the key at the same
// place. The window and the browser both look keys up here, so that a key
// means the same to the program whichever of them it was typed in.
#include "platform/pc_devices.h"

#include <cstring>

namespace {

struct KeyPosition {
    uint16_t usage;    // USB HID usage (keyboard page)
    const char *name;  // the browser's KeyboardEvent.code; null when it has none of its own
    uint8_t code;      // set-1 scan code
    bool extended;     // sent with an E0 prefix
};

const KeyPosition kKeys[] = {
    {4, "KeyA", 0x1E, false},        {5, "KeyB", 0x30, false},         {6, "KeyC", 0x2E, false},
    {7, "KeyD", 0x20, false},        {8, "KeyE", 0x12, false},         {9, "KeyF", 0x21, false},
    {10, "KeyG", 0x22, false},       {11, "KeyH", 0x23, false},        {12, "KeyI", 0x17, false},
    {13, "KeyJ", 0x24, false},       {14, "KeyK", 0x25, false},        {15, "KeyL", 0x26, false},
    {16, "KeyM", 0x32, false},       {17, "KeyN", 0x31, false},        {18, "KeyO", 0x18, false},
    {19, "KeyP", 0x19, false},       {20, "KeyQ", 0x10, false},        {21, "KeyR", 0x13, false},
    {22, "KeyS", 0x1F, false},       {23, "KeyT", 0x14, false},        {24, "KeyU", 0x16, false},
    {25, "KeyV", 0x2F, false},       {26, "KeyW", 0x11, false},        {27, "KeyX", 0x2D, false},
    {28, "KeyY", 0x15, false},       {29, "KeyZ", 0x2C, false},
    {30, "Digit1", 0x02, false},     {31, "Digit2", 0x03, false},      {32, "Digit3", 0x04, false},
    {33, "Digit4", 0x05, false},     {34, "Digit5", 0x06, false},      {35, "Digit6", 0x07, false},
    {36, "Digit7", 0x08, false},     {37, "Digit8", 0x09, false},      {38, "Digit9", 0x0A, false},
    {39, "Digit0", 0x0B, false},
    {40, "Enter", 0x1C, false},      {41, "Escape", 0x01, false},      {42, "Backspace", 0x0E, false},
    {43, "Tab", 0x0F, false},        {44, "Space", 0x39, false},       {45, "Minus", 0x0C, false},
    {46, "Equal", 0x0D, false},      {47, "BracketLeft", 0x1A, false}, {48, "BracketRight", 0x1B, false},
    {49, "Backslash", 0x2B, false},  {50, nullptr, 0x2B, false},  // the ISO keyboard's # key
    {51, "Semicolon", 0x27, false},  {52, "Quote", 0x28, false},       {53, "Backquote", 0x29, false},
    {54, "Comma", 0x33, false},      {55, "Period", 0x34, false},      {56, "Slash", 0x35, false},
    {57, "CapsLock", 0x3A, false},
    {58, "F1", 0x3B, false},         {59, "F2", 0x3C, false},          {60, "F3", 0x3D, false},
    {61, "F4", 0x3E, false},         {62, "F5", 0x3F, false},          {63, "F6", 0x40, false},
    {64, "F7", 0x41, false},         {65, "F8", 0x42, false},          {66, "F9", 0x43, false},
    {67, "F10", 0x44, false},        {68, "F11", 0x57, false},         {69, "F12", 0x58, false},
    {71, "ScrollLock", 0x46, false},
    {73, "Insert", 0x52, true},      {74, "Home", 0x47, true},         {75, "PageUp", 0x49, true},
    {76, "Delete", 0x53, true},      {77, "End", 0x4F, true},          {78, "PageDown", 0x51, true},
    {79, "ArrowRight", 0x4D, true},  {80, "ArrowLeft", 0x4B, true},    {81, "ArrowDown", 0x50, true},
    {82, "ArrowUp", 0x48, true},
    {83, "NumLock", 0x45, false},    {84, "NumpadDivide", 0x35, true}, {85, "NumpadMultiply", 0x37, false},
    {86, "NumpadSubtract", 0x4A, false}, {87, "NumpadAdd", 0x4E, false}, {88, "NumpadEnter", 0x1C, true},
    {89, "Numpad1", 0x4F, false},    {90, "Numpad2", 0x50, false},     {91, "Numpad3", 0x51, false},
    {92, "Numpad4", 0x4B, false},    {93, "Numpad5", 0x4C, false},     {94, "Numpad6", 0x4D, false},
    {95, "Numpad7", 0x47, false},    {96, "Numpad8", 0x48, false},     {97, "Numpad9", 0x49, false},
    {98, "Numpad0", 0x52, false},    {99, "NumpadDecimal", 0x53, false},
    {100, "IntlBackslash", 0x56, false},
    {224, "ControlLeft", 0x1D, false}, {225, "ShiftLeft", 0x2A, false}, {226, "AltLeft", 0x38, false},
    {228, "ControlRight", 0x1D, true}, {229, "ShiftRight", 0x36, false}, {230, "AltRight", 0x38, true},
};

bool Found(const KeyPosition &k, uint8_t *code, bool *extended)
{
    *code = k.code;
    *extended = k.extended;
    return true;
}

}  // namespace

bool PC_KeyOfUsage(uint16_t usage, uint8_t *code, bool *extended)
{
    for (const KeyPosition &k : kKeys)
        if (k.usage == usage)
            return Found(k, code, extended);
    return false;
}

bool PC_KeyOfCodeName(const char *name, uint8_t *code, bool *extended)
{
    if (!name)
        return false;
    for (const KeyPosition &k : kKeys)
        if (k.name && std::strcmp(k.name, name) == 0)
            return Found(k, code, extended);
    return false;
}

bool PC_KeyTypesText(uint8_t code, bool extended)
{
    if (extended)
        return code == 0x35;  // keypad /
    return (code >= 0x02 && code <= 0x0D) || (code >= 0x10 && code <= 0x1B) || (code >= 0x1E && code <= 0x29) ||
           (code >= 0x2B && code <= 0x35) || code == 0x37 || code == 0x39 || (code >= 0x47 && code <= 0x53) ||
           code == 0x56;
}
