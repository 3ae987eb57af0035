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

// SDL's scancodes are the keys' USB usage numbers: the shared table gives
// the PC key at the same place.
PcKey Translate(SDL_Scancode sc)
{
    PcKey key{0, false};
    if (!PC_KeyOfUsage(static_cast<uint16_t>(sc), &key.code, &key.extended))
        key = {0, false};
    return key;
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
    if ((mod & (KMOD_CTRL | KMOD_LALT)) || !PC_KeyTypesText(key.code, key.extended)) {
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
