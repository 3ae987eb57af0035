// Host keyboard and mouse events into the machine's keyboard and mouse.
//
// Keys keep their place: SDL's physical scancodes become the PC's set-1 scan
// codes of the key at the same position, whatever the user's layout. The
// character of a printable key is the one the layout gives, taken from the
// text input event SDL sends right after the key; Ctrl, Alt, function keys
// and the cursor block follow the BIOS's rules. Held keys repeat in the
// machine's keyboard, as on a PC, so the host's own repeats are dropped.
//
// Mouse positions are mapped from the window to the 640 x 350 screen through
// the same rectangle the display is shown in.
#include "platform/pc.h"
#include "platform/pc_devices.h"
#include "platform/sdl_input.h"
#include "platform/sdl_internal.h"

namespace {

struct PcKey {
    uint8_t code;
    bool extended;
};

// SDL scancode (the USB usage of the key) to the PC key at the same place.
PcKey Translate(SDL_Scancode sc)
{
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) {
        static const uint8_t kLetters[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                             0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                             0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
        return {kLetters[sc - SDL_SCANCODE_A], false};
    }
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_0)
        return {static_cast<uint8_t>(0x02 + (sc - SDL_SCANCODE_1)), false};
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F10)
        return {static_cast<uint8_t>(0x3B + (sc - SDL_SCANCODE_F1)), false};
    switch (sc) {
    case SDL_SCANCODE_RETURN: return {0x1C, false};
    case SDL_SCANCODE_ESCAPE: return {0x01, false};
    case SDL_SCANCODE_BACKSPACE: return {0x0E, false};
    case SDL_SCANCODE_TAB: return {0x0F, false};
    case SDL_SCANCODE_SPACE: return {0x39, false};
    case SDL_SCANCODE_MINUS: return {0x0C, false};
    case SDL_SCANCODE_EQUALS: return {0x0D, false};
    case SDL_SCANCODE_LEFTBRACKET: return {0x1A, false};
    case SDL_SCANCODE_RIGHTBRACKET: return {0x1B, false};
    case SDL_SCANCODE_BACKSLASH: return {0x2B, false};
    case SDL_SCANCODE_NONUSHASH: return {0x2B, false};
    case SDL_SCANCODE_SEMICOLON: return {0x27, false};
    case SDL_SCANCODE_APOSTROPHE: return {0x28, false};
    case SDL_SCANCODE_GRAVE: return {0x29, false};
    case SDL_SCANCODE_COMMA: return {0x33, false};
    case SDL_SCANCODE_PERIOD: return {0x34, false};
    case SDL_SCANCODE_SLASH: return {0x35, false};
    case SDL_SCANCODE_NONUSBACKSLASH: return {0x56, false};
    case SDL_SCANCODE_CAPSLOCK: return {0x3A, false};
    case SDL_SCANCODE_F11: return {0x57, false};
    case SDL_SCANCODE_F12: return {0x58, false};
    case SDL_SCANCODE_SCROLLLOCK: return {0x46, false};
    case SDL_SCANCODE_NUMLOCKCLEAR: return {0x45, false};
    case SDL_SCANCODE_INSERT: return {0x52, true};
    case SDL_SCANCODE_HOME: return {0x47, true};
    case SDL_SCANCODE_PAGEUP: return {0x49, true};
    case SDL_SCANCODE_DELETE: return {0x53, true};
    case SDL_SCANCODE_END: return {0x4F, true};
    case SDL_SCANCODE_PAGEDOWN: return {0x51, true};
    case SDL_SCANCODE_RIGHT: return {0x4D, true};
    case SDL_SCANCODE_LEFT: return {0x4B, true};
    case SDL_SCANCODE_DOWN: return {0x50, true};
    case SDL_SCANCODE_UP: return {0x48, true};
    case SDL_SCANCODE_KP_DIVIDE: return {0x35, true};
    case SDL_SCANCODE_KP_MULTIPLY: return {0x37, false};
    case SDL_SCANCODE_KP_MINUS: return {0x4A, false};
    case SDL_SCANCODE_KP_PLUS: return {0x4E, false};
    case SDL_SCANCODE_KP_ENTER: return {0x1C, true};
    case SDL_SCANCODE_KP_1: return {0x4F, false};
    case SDL_SCANCODE_KP_2: return {0x50, false};
    case SDL_SCANCODE_KP_3: return {0x51, false};
    case SDL_SCANCODE_KP_4: return {0x4B, false};
    case SDL_SCANCODE_KP_5: return {0x4C, false};
    case SDL_SCANCODE_KP_6: return {0x4D, false};
    case SDL_SCANCODE_KP_7: return {0x47, false};
    case SDL_SCANCODE_KP_8: return {0x48, false};
    case SDL_SCANCODE_KP_9: return {0x49, false};
    case SDL_SCANCODE_KP_0: return {0x52, false};
    case SDL_SCANCODE_KP_PERIOD: return {0x53, false};
    case SDL_SCANCODE_LCTRL: return {0x1D, false};
    case SDL_SCANCODE_RCTRL: return {0x1D, true};
    case SDL_SCANCODE_LSHIFT: return {0x2A, false};
    case SDL_SCANCODE_RSHIFT: return {0x36, false};
    case SDL_SCANCODE_LALT: return {0x38, false};
    case SDL_SCANCODE_RALT: return {0x38, true};
    default: return {0, false};
    }
}

// Keys whose character may come from the layout (through text input).
bool TypesText(PcKey k)
{
    if (k.extended)
        return k.code == 0x35;
    uint8_t c = k.code;
    return (c >= 0x02 && c <= 0x0D) || (c >= 0x10 && c <= 0x1B) || (c >= 0x1E && c <= 0x29) ||
           (c >= 0x2B && c <= 0x35) || c == 0x37 || c == 0x39 || (c >= 0x47 && c <= 0x53) || c == 0x56;
}

// A key pressed whose text may still follow.
bool pending = false;
PcKey pendingKey;
// A key went down that takes no text from the layout (Ctrl or Alt held, a
// repeat of the host's): the text the host sends with it is dropped.
bool dropText = false;

void FlushPending()
{
    if (!pending)
        return;
    pending = false;
    PC_KeyStroke(pendingKey.code, pendingKey.extended, true, -1);
}

void SyncLocks(Uint16 mod)
{
    uint8_t locks = 0;
    if (mod & KMOD_NUM)
        locks |= 0x20;
    if (mod & KMOD_CAPS)
        locks |= 0x40;
    if (mod & KMOD_SCROLL)
        locks |= 0x10;
    PC_KeySetHostLocks(locks);
}

void HandleKey(const SDL_KeyboardEvent &e)
{
    bool down = e.type == SDL_KEYDOWN;
    FlushPending();
    dropText = down;
    if (e.repeat)
        return;
    PcKey key = Translate(e.keysym.scancode);
    if (key.code == 0)
        return;
    SyncLocks(e.keysym.mod);
    if (!down) {
        PC_KeyStroke(key.code, key.extended, false);
        return;
    }
    Uint16 mod = e.keysym.mod;
    if ((mod & KMOD_CTRL) && !(mod & KMOD_ALT)) {
        // Ctrl with a letter of the user's layout gives that letter's control code.
        SDL_Keycode sym = e.keysym.sym;
        int ch = sym >= SDLK_a && sym <= SDLK_z ? static_cast<int>(sym - SDLK_a + 1) : -1;
        PC_KeyStroke(key.code, key.extended, true, ch);
        return;
    }
    if ((mod & (KMOD_CTRL | KMOD_LALT)) || !TypesText(key)) {
        PC_KeyStroke(key.code, key.extended, true);
        return;
    }
    pending = true;
    pendingKey = key;
    dropText = false;
}

void HandleText(const SDL_TextInputEvent &e)
{
    if (dropText && !pending)
        return;
    const char *p = e.text;
    while (uint32_t cp = PC_NextCodePoint(&p)) {
        int ch = PC_UnicodeToCp437(cp);
        if (pending) {
            // The first character is the key's; a character the code page
            // does not have leaves the key without one.
            pending = false;
            PC_KeyStroke(pendingKey.code, pendingKey.extended, true, ch < 0 ? 0 : ch);
        } else if (ch > 0) {
            PC_KeyCharacter(static_cast<uint8_t>(ch));
        }
    }
}

// A position on the black bars beside the picture moves the mouse to the
// nearest edge of the screen, as a real mouse stops at the screen's edge.
void MoveTo(int windowX, int windowY)
{
    int x = -1, y = -1;
    SDLV_WindowToScreen(windowX, windowY, &x, &y);
    if (x >= 0 && y >= 0)
        PC_MouseHostMove(x, y);
}

}  // namespace

void SDLI_HandleEvent(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        HandleKey(event.key);
        break;
    case SDL_TEXTINPUT:
        HandleText(event.text);
        break;
    case SDL_MOUSEMOTION:
        MoveTo(event.motion.x, event.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int button = event.button.button == SDL_BUTTON_LEFT ? 0 : event.button.button == SDL_BUTTON_RIGHT ? 1 : -1;
        if (button < 0)
            break;
        FlushPending();
        MoveTo(event.button.x, event.button.y);
        PC_MouseHostButton(button, event.type == SDL_MOUSEBUTTONDOWN);
        break;
    }
    default:
        break;
    }
}

void SDLI_PumpDone()
{
    // A key whose text did not come has none from the layout (a dead key, a
    // keypad key without Num Lock): the BIOS gives it its own character.
    FlushPending();
    dropText = false;
}

// ---------------------------------------------------------------------------
// Tests

namespace {
Uint16 testMod = 0;
}

bool SDLI_FeedKey(const char *sdlName, bool down, const char *text, char layoutKey)
{
    SDL_Scancode sc = SDL_GetScancodeFromName(sdlName);
    if (sc == SDL_SCANCODE_UNKNOWN)
        return false;
    Uint16 bit = 0;
    switch (sc) {
    case SDL_SCANCODE_LSHIFT: bit = KMOD_LSHIFT; break;
    case SDL_SCANCODE_RSHIFT: bit = KMOD_RSHIFT; break;
    case SDL_SCANCODE_LCTRL: bit = KMOD_LCTRL; break;
    case SDL_SCANCODE_RCTRL: bit = KMOD_RCTRL; break;
    case SDL_SCANCODE_LALT: bit = KMOD_LALT; break;
    case SDL_SCANCODE_RALT: bit = KMOD_RALT; break;
    default: break;
    }
    if (down)
        testMod |= bit;
    else
        testMod &= static_cast<Uint16>(~bit);
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = layoutKey ? static_cast<SDL_Keycode>(layoutKey) : SDL_GetKeyFromScancode(sc);
    e.key.keysym.mod = testMod;
    SDLI_HandleEvent(e);
    if (text) {
        SDL_Event t{};
        t.type = SDL_TEXTINPUT;
        SDL_strlcpy(t.text.text, text, sizeof t.text.text);
        SDLI_HandleEvent(t);
    }
    SDLI_PumpDone();
    return true;
}

void SDLI_SetTestLocks(bool numLock, bool capsLock)
{
    testMod = static_cast<Uint16>((testMod & ~(KMOD_NUM | KMOD_CAPS)) | (numLock ? KMOD_NUM : 0) |
                                  (capsLock ? KMOD_CAPS : 0));
}

void SDLI_ResetTest()
{
    testMod = 0;
    pending = false;
    dropText = false;
}
