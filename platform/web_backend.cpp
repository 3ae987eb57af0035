// The machine in a web browser: the page's canvas for the display, the
// browser's key and mouse events for the keyboard and mouse, Web Audio for
// the speaker, the browser's clock for the timer, and the browser's storage
// for the player's files. The program's waits give the browser its turn
// (Asyncify), so the page stays alive while the program sits in its loops.
// The page's side of each of these is the host in web_host.js.
#include "platform/ega.h"
#include "platform/pc.h"
#include "platform/pc_devices.h"
#include "platform/web_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cstring>

// The host's functions (web_host.js, installed on the module as mwHost).
// clang-format off
EM_JS(int, WebOpen, (), { return Module.mwHost.open() ? 1 : 0; });
EM_JS(void, WebClose, (), { Module.mwHost.close(); });
// The program's stack is put aside (Asyncify) until the host calls back.
EM_JS(void, WebWait, (double milliseconds), {
    Asyncify.handleSleep(function(wakeUp) { Module.mwHost.wait(milliseconds, wakeUp); });
});
EM_JS(int, WebNextEvent, (void *event), { return Module.mwHost.nextEvent(event) ? 1 : 0; });
EM_JS(double, WebClock, (), { return Module.mwHost.clock(); });
EM_JS(void, WebShow, (const uint32_t *pixels, const int32_t *pieces, int count, uint32_t border), {
    Module.mwHost.show(pixels, pieces, count, border);
});
EM_JS(void, WebSound, (double delay, int hertz), { Module.mwHost.sound(delay, hertz); });
EM_JS(void, WebKeep, (const char *path), { Module.mwHost.keep(UTF8ToString(path)); });
EM_JS(int, WebSavePng, (const uint32_t *pixels, const char *path), {
    return Module.mwHost.savePng(pixels, UTF8ToString(path)) ? 1 : 0;
});
// clang-format on

namespace {

constexpr int kPageWidth = 640;
constexpr int kPageHeight = 350;
constexpr double kFrameMs = 16;  // at most one new frame per 1/60 s

// One event from the page, as the host writes it (web_host.js, nextEvent).
enum : int32_t { kKeyDown = 1, kKeyUp = 2, kMouseMove = 3, kButtonDown = 4, kButtonUp = 5 };
enum : int32_t {
    kShift = 1,
    kCtrl = 2,       // without AltGr
    kLeftAlt = 4,
    kRightAlt = 8,   // or AltGr
    kNumLock = 16,
    kCapsLock = 32,
    kScrollLock = 64,
};
struct HostEvent {
    int32_t kind;
    int32_t x, y;       // mouse: the pixel of the 640 x 350 screen
    int32_t button;     // 0 left, 1 right
    int32_t modifiers;  // k* bits above, as they were with the key
    char code[32];      // the key's position (KeyboardEvent.code)
    char text[16];      // the character the layout gives it, in UTF-8; empty for none
};
static_assert(sizeof(HostEvent) == 68, "web_host.js writes this layout");

// What the canvas shows, as the machine's 0xAARRGGBB words.
uint32_t pixels[kPageWidth * kPageHeight];
// The stale rows converted anew, to be compared with what the canvas shows;
// also the picture a screenshot saves.
uint32_t fresh[kPageWidth * kPageHeight];
// The rows of the picture the canvas may not show as they are now: a clock
// tick or a blinking cursor changes a few rows, and only those are converted
// and compared, and what really changed is put on the canvas.
uint8_t staleRows[kPageHeight];
// The pieces of one frame for the canvas: first row, end row, first column,
// end column of each.
int32_t pieces[kPageHeight * 4];
bool pageChanged = true;
double lastFrame = -1e9;

void Key(const HostEvent &e)
{
    uint8_t code = 0;
    bool extended = false;
    if (!PC_KeyOfCodeName(e.code, &code, &extended))
        return;
    uint8_t locks = 0;
    if (e.modifiers & kNumLock)
        locks |= 0x20;
    if (e.modifiers & kCapsLock)
        locks |= 0x40;
    if (e.modifiers & kScrollLock)
        locks |= 0x10;
    PC_KeySetHostLocks(locks);
    if (e.kind == kKeyUp) {
        PC_KeyStroke(code, extended, false);
        return;
    }
    const char *text = e.text;
    uint32_t typed = PC_NextCodePoint(&text);
    int character = -1;  // the BIOS's own rules
    if ((e.modifiers & kCtrl) && !(e.modifiers & (kLeftAlt | kRightAlt))) {
        // Ctrl with a letter of the user's layout gives that letter's control code.
        if (typed >= 'a' && typed <= 'z')
            character = static_cast<int>(typed - 'a' + 1);
        else if (typed >= 'A' && typed <= 'Z')
            character = static_cast<int>(typed - 'A' + 1);
    } else if (!(e.modifiers & (kCtrl | kLeftAlt)) && PC_KeyTypesText(code, extended) && typed != 0) {
        // The layout's character; one the code page does not have leaves the key without one.
        int ch = PC_UnicodeToCp437(typed);
        character = ch < 0 ? 0 : ch;
    }
    PC_KeyStroke(code, extended, true, character);
}

bool WebOpenDisplay()
{
    if (!WebOpen()) {
        EGA_SetDisplayError("the page has no canvas to draw on");
        return false;
    }
    PC_SetSpeakerSink([](const PC_SpeakerChange &change) {
        double delay = (static_cast<double>(change.time) - static_cast<double>(PC_Now())) / 1000.0;
        WebSound(delay, change.divisor ? 1193182 / change.divisor : 0);
    });
    // The page starts with an empty canvas: every row is to be sent.
    std::fill(std::begin(pixels), std::end(pixels), 0u);
    std::fill(std::begin(staleRows), std::end(staleRows), uint8_t{1});
    pageChanged = true;
    return true;
}

void WebCloseDisplay()
{
    PC_SetSpeakerSink(nullptr);
    WebClose();
}

void WebPump()
{
    HostEvent e;
    while (WebNextEvent(&e)) {
        e.code[sizeof e.code - 1] = '\0';
        e.text[sizeof e.text - 1] = '\0';
        switch (e.kind) {
        case kKeyDown:
        case kKeyUp:
            Key(e);
            break;
        case kMouseMove:
            PC_MouseHostMove(e.x, e.y);
            break;
        case kButtonDown:
        case kButtonUp:
            PC_MouseHostMove(e.x, e.y);
            PC_MouseHostButton(e.button, e.kind == kButtonDown);
            break;
        default:
            break;
        }
    }
}

// Milliseconds until a changed page is due on the canvas (0: now), or -1
// when nothing changed.
double MsUntilFrameDue()
{
    if (EGA_TakeVisibleChange(staleRows))
        pageChanged = true;
    if (!pageChanged)
        return -1;
    double since = WebClock() - lastFrame;
    return since >= kFrameMs ? 0 : kFrameMs - since;
}

void WebPresent()
{
    if (MsUntilFrameDue() != 0)
        return;
    // The stale rows converted; of those, the ones that differ from what the
    // canvas shows, and the columns the differences span.
    uint8_t changed[kPageHeight] = {};
    int16_t changedLeft[kPageHeight], changedRight[kPageHeight];
    EGA_UpdateShownRows(staleRows, fresh, pixels, changed, changedLeft, changedRight);

    // Runs of changed rows with short gaps between them go as one piece
    // each, as wide as the columns their rows changed in.
    int count = 0;
    int top, bottom;
    for (int y = 0; EGA_NextChangedRun(changed, &y, &top, &bottom); count++) {
        int left = kPageWidth, right = 0;
        for (int row = top; row < bottom; row++) {
            if (changed[row]) {
                left = std::min<int>(left, changedLeft[row]);
                right = std::max<int>(right, changedRight[row]);
            }
        }
        int32_t *piece = pieces + 4 * count;
        piece[0] = top;
        piece[1] = bottom;
        piece[2] = left;
        piece[3] = right;
    }
    WebShow(pixels, pieces, count, EGA_Mode() == 0x10 ? EGA_ColourToRgb(EGA_Overscan()) : 0xFF000000u);
    pageChanged = false;
    lastFrame = WebClock();
}

// The browser gets its turn here: the wait ends at the first key or mouse
// event from the page, or when the time is up (sooner when a changed page
// is due on the canvas).
void WebWaitFor(uint64_t microseconds)
{
    double ms = static_cast<double>(microseconds) / 1000.0;
    double frameDue = MsUntilFrameDue();
    if (frameDue >= 0 && frameDue < ms)
        ms = frameDue;
    WebWait(ms);
}

uint64_t WebNow()
{
    return static_cast<uint64_t>(WebClock() * 1000.0);
}

const PC_Backend kWeb = {
    "web", WebOpenDisplay, WebCloseDisplay, WebPump, WebWaitFor, WebNow, WebPresent, WebKeep,
};

}  // namespace

// The page asks, for each key event, whether the key is one of the machine's:
// only those are kept from the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int WebKnownKey(const char *codeName)
{
    uint8_t code = 0;
    bool extended = false;
    return PC_KeyOfCodeName(codeName, &code, &extended) ? 1 : 0;
}

void PC_RegisterWebBackend()
{
    PC_RegisterBackend(&kWeb);
}

// The browser encodes the picture (there is no libpng in the web build).
bool PC_SaveVisiblePage(const char *path)
{
    EGA_VisibleRgb(fresh);
    return WebSavePng(fresh, path) != 0;
}
