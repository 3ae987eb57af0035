// mw_windowcheck: opens the real window, draws the display test picture
// through the program's own drawing code and checks what the window shows:
// the picture at 4:3 in the middle of the window, the 16 colours in their
// places, the border, the mapping of window points to the screen, before
// and after the window changes its shape.
//
//   mw_windowcheck [--check] [--seconds N] [--capture FILE.png]
//
// --check verifies and exits (1 on a failure); --seconds keeps the window
// open that long (or until it is closed); --capture writes what the window
// showed last as a PNG. The check also presses the window's own keys: F12
// (the title names the screenshot for 3 seconds, and nothing is drawn for
// it) and F11 twice (the picture fits the window's real size, as the X
// server has it, in fullscreen and after, also without a window manager).
#include "graphics/graphics.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "platform/sdl_backend.h"
#include "platform/sdl_internal.h"
#include "system/lb.h"
#include "tests/support/support.h"

#include <SDL_syswm.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int failures = 0;

void Fail(const char *what, long a, long b)
{
    std::fprintf(stderr, "mw_windowcheck: %s (%ld, %ld)\n", what, a, b);
    failures++;
}

void Run(double seconds)
{
    uint64_t end = PC_Now() + static_cast<uint64_t>(seconds * 1e6);
    while (PC_Now() < end && !PC_TakeQuitRequest())
        PC_Idle(10000);
}

bool Near(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8)
            return false;
    return true;
}

void Check(const char *label, std::vector<uint32_t> &shown, int *width, int *height)
{
    SDL_Rect at;
    if (!SDLV_CaptureWindow(shown, width, height, &at)) {
        Fail("cannot read the window back", 0, 0);
        return;
    }
    std::printf("%s: window %d x %d pixels, picture %d x %d at (%d, %d)\n", label, *width, *height, at.w, at.h,
                at.x, at.y);
    if (std::abs(at.w * 3 - at.h * 4) > 4)
        Fail("picture is not 4:3", at.w, at.h);
    if (at.w != *width && at.h != *height)
        Fail("picture does not fill the window in either direction", at.w, at.h);
    if (std::abs(at.x * 2 + at.w - *width) > 1 || std::abs(at.y * 2 + at.h - *height) > 1)
        Fail("picture is not centred", at.x, at.y);
    auto pixel = [&](int x, int y) { return shown[static_cast<size_t>(y) * static_cast<size_t>(*width) + x]; };
    // The middle of every swatch has its colour.
    for (int c = 0; c < 16; c++) {
        double px = 8 + c * 39 + 17.5, py = 32.5;
        int wx = at.x + static_cast<int>(px * at.w / 640);
        int wy = at.y + static_cast<int>(py * at.h / 350);
        uint32_t want = EGA_ColourToRgb(EGA_PaletteRegister(c));
        if (!Near(pixel(wx, wy), want))
            Fail("swatch colour wrong", c, static_cast<long>(pixel(wx, wy) & 0xFFFFFF));
        // Window points map back to the same screen pixel (no HiDPI here:
        // points are pixels).
        int sx, sy;
        if (!SDLV_WindowToScreen(wx, wy, &sx, &sy) || std::abs(sx - static_cast<int>(px)) > 1 ||
            std::abs(sy - static_cast<int>(py)) > 1)
            Fail("window point maps to the wrong screen pixel", sx, sy);
    }
    // The border around a letterboxed picture has the overscan colour (black).
    if (at.x > 0 && !Near(pixel(at.x / 2, *height / 2), 0xFF000000u))
        Fail("border is not black", at.x, 0);
    if (at.y > 0 && !Near(pixel(*width / 2, at.y / 2), 0xFF000000u))
        Fail("border is not black", 0, at.y);
    int sx, sy;
    if (at.x > 0 && SDLV_WindowToScreen(at.x / 2, *height / 2, &sx, &sy))
        Fail("a border point counts as on the picture", sx, sy);
}

// Small changes reach the window too: one swatch painted over and the
// bottom rows (where the status line sits) filled, each only a few rows.
void CheckSmallChanges(std::vector<uint32_t> &shown, int *width, int *height)
{
    DR_Rect(12, 8 + 5 * 39, 12, 8 + 5 * 39 + 35, 52);
    DR_Rect(14, 0, 336, 640, 350);
    DR_UpdateScreen();
    Run(0.3);
    SDL_Rect at;
    if (!SDLV_CaptureWindow(shown, width, height, &at)) {
        Fail("cannot read the window back", 0, 0);
        return;
    }
    auto colourAt = [&](double px, double py) {
        int wx = at.x + static_cast<int>(px * at.w / 640);
        int wy = at.y + static_cast<int>(py * at.h / 350);
        return shown[static_cast<size_t>(wy) * static_cast<size_t>(*width) + wx];
    };
    struct Spot {
        double x, y;
        int colour;
    } spots[] = {{8 + 5 * 39 + 17.5, 32.5, 12}, {8 + 4 * 39 + 17.5, 32.5, 4}, {320, 343, 14}, {20, 343, 14}};
    for (const Spot &s : spots) {
        uint32_t got = colourAt(s.x, s.y);
        if (!Near(got, EGA_ColourToRgb(EGA_PaletteRegister(s.colour))))
            Fail("a small change is not shown right", static_cast<long>(s.x), static_cast<long>(got & 0xFFFFFF));
    }
    std::printf("small changes: checked\n");
}

// A key pressed and released on the window, as SDL delivers it.
void PressKey(SDL_Scancode code)
{
    for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event e = {};
        e.type = type;
        e.key.windowID = SDL_GetWindowID(SDLV_Window());
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
        SDL_PushEvent(&e);
    }
}

bool TitleIs(const char *title)
{
    return std::strcmp(SDL_GetWindowTitle(SDLV_Window()), title) == 0;
}

void CheckScreenshotTitle()
{
    TempDir dir;
    char home[4096];
    if (!getcwd(home, sizeof home) || chdir(dir.path().c_str()) != 0) {
        Fail("cannot change to a scratch folder", 0, 0);
        return;
    }
    Run(0.2);
    unsigned long frames = SDLV_FramesPresented();
    PressKey(SDL_SCANCODE_F12);
    uint64_t pressed = PC_Now();
    PC_Idle(0);
    if (!TitleIs("Mindwick - saved SHOT0001.PNG"))
        Fail("the title does not name the screenshot", 0, 0);
    // Nothing changes on the screen, and the program waits as long as it
    // may: the machine wakes up to take the message away on time.
    while (!TitleIs("Mindwick") && PC_Now() - pressed < 6000000)
        PC_Idle(10000000);
    long ms = static_cast<long>((PC_Now() - pressed) / 1000);
    std::printf("screenshot: the title named it for %ld ms\n", ms);
    if (!TitleIs("Mindwick") || ms < 2900 || ms > 3300)
        Fail("the screenshot's title is not taken away after 3 seconds", ms, 0);
    if (SDLV_FramesPresented() != frames)
        Fail("frames drawn while the screen did not change", static_cast<long>(SDLV_FramesPresented() - frames), 0);
    if (access("SHOT0001.PNG", F_OK) != 0)
        Fail("no screenshot file", 0, 0);
    std::remove("SHOT0001.PNG");
    if (chdir(home) != 0)
        Fail("cannot change back", 0, 0);
}

// The window's size as the X server has it, or false when the window is not
// an X window.
bool RealSize(int *width, int *height)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(SDLV_Window(), &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    std::string command = "xdotool getwindowgeometry --shell " + std::to_string(info.info.x11.window);
    FILE *p = popen(command.c_str(), "r");
    if (!p)
        return false;
    char line[128];
    *width = *height = -1;
    while (std::fgets(line, sizeof line, p)) {
        std::sscanf(line, "WIDTH=%d", width);
        std::sscanf(line, "HEIGHT=%d", height);
    }
    pclose(p);
    return *width > 0 && *height > 0;
}

void CheckFullscreen(std::vector<uint32_t> &shown, int *width, int *height)
{
    int realWidth, realHeight;
    if (!RealSize(&realWidth, &realHeight)) {
        std::printf("fullscreen: not an X window (or no xdotool); not checked\n");
        return;
    }
    for (const char *label : {"fullscreen", "fullscreen off again"}) {
        PressKey(SDL_SCANCODE_F11);
        Run(0.5);
        Check(label, shown, width, height);
        RealSize(&realWidth, &realHeight);
        std::printf("%s: the X server's window is %d x %d\n", label, realWidth, realHeight);
        if (realWidth != *width || realHeight != *height)
            Fail("the picture is laid out for another size than the window's", realWidth, realHeight);
    }
}

bool WritePng(const char *path, const std::vector<uint32_t> &pixels, int width, int height)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    return png_image_write_to_file(&image, path, 0, pixels.data(), 0, nullptr) != 0;
}

}  // namespace

int main(int argc, char **argv)
{
    bool check = false;
    double seconds = 0;
    const char *capture = nullptr;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--capture") == 0 && i + 1 < argc)
            capture = argv[++i];
        else {
            std::fprintf(stderr, "usage: mw_windowcheck [--check] [--seconds N] [--capture FILE.png]\n");
            return 2;
        }
    }
    if (!std::getenv("MW_DATADIR"))
        setenv("MW_DATADIR", MW_BUILD_DATA, 1);
    PC_RegisterSdlBackend();
    PC_Startup();
    DR_Startup();
    DrawTestPicture();
    Run(0.3);

    std::vector<uint32_t> shown;
    int width = 0, height = 0;
    if (check) {
        Check("default size", shown, &width, &height);
        // A wide window, then a tall one: the picture stays 4:3 between bars.
        SDL_SetWindowSize(SDLV_Window(), 1000, 420);
        Run(0.3);
        Check("wide window", shown, &width, &height);
        SDL_SetWindowSize(SDLV_Window(), 500, 700);
        Run(0.3);
        Check("tall window", shown, &width, &height);
        SDL_SetWindowSize(SDLV_Window(), 933, 700);
        Run(0.3);
        Check("933 x 700", shown, &width, &height);
        CheckScreenshotTitle();
        CheckFullscreen(shown, &width, &height);
        CheckSmallChanges(shown, &width, &height);  // last: it paints over the picture
    }
    Run(seconds);
    if (capture) {
        SDL_Rect at;
        if (!SDLV_CaptureWindow(shown, &width, &height, &at) || !WritePng(capture, shown, width, height))
            Fail("cannot write the capture", 0, 0);
    }
    DR_Shutdown();
    if (failures)
        std::fprintf(stderr, "mw_windowcheck: %d failures\n", failures);
    else if (check)
        std::printf("mw_windowcheck: the window shows the page as it should\n");
    PC_Exit(failures ? 1 : 0);
}
