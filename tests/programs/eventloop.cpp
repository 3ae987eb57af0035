// A small program that starts the library and sits in an event loop, as the
// game's menus do, printing every event it gets: the end-to-end input tests,
// the idle measurement and the checks in a real window and in the browser
// (built for the web into build-web/check) run it.
//
//   mw_eventloop [switches] [-ignorequit]
//
// Switches are the game's (/pollkeyboard, /pollmouse, /nomouse). F5 to F8 play
// the beep, right, wrong and fanfare sounds. F9 paints two small changes on
// the screen, a few rows each: a light red block over rows 12 to 51 and the
// bottom 14 rows in yellow (the browser test checks that both are shown).
// The program ends on a quit
// request (the window closed, or the end of an input script), unless
// -ignorequit is given.
#include "app/entry.h"
#include "graphics/graphics.h"
#include "input/events.h"
#include "input/timer.h"
#include "platform/pc.h"
#include "system/lb.h"
#ifdef MW_HAVE_SDL
#include "platform/sdl_backend.h"
#endif
#ifdef __EMSCRIPTEN__
#include "platform/web_backend.h"
#endif

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
#ifdef MW_HAVE_SDL
    PC_RegisterSdlBackend();
#endif
#ifdef __EMSCRIPTEN__
    PC_RegisterWebBackend();
#endif
    PC_Startup();
    bool ignoreQuit = false;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "-ignorequit") == 0)
            ignoreQuit = true;
        else if (argv[i][0] == '/' || argv[i][0] == '-' || argv[i][0] == '+')
            ParseSwitch(argv[i] + 1);
    }
    LB_SetManagers(MW_Managers);
    LB_Startup();
    std::printf("ready mouse=%d\n", EV_MousePresent ? 1 : 0);
    std::fflush(stdout);

    static const uint16_t *const kSounds[4] = {SN_SoundBeep, SN_SoundRight, SN_SoundWrong, SN_SoundFanfare};
    for (;;) {
        EventRecord *e = EV_GetEvent(EV_ALL);
        if (PC_TakeQuitRequest() && !ignoreQuit)
            break;
        switch (e->kind) {
        case EV_KEY:
            std::printf("key scan=%02X char=%02X shift=%02X time=%u\n", e->scan, e->ch, e->shift,
                        static_cast<unsigned>(e->time));
            if (e->scan >= 0x3F && e->scan <= 0x42)
                SN_PlaySound(kSounds[e->scan - 0x3F]);
            if (e->scan == 0x43) {
                DR_Rect(12, 203, 12, 238, 52);
                DR_Rect(14, 0, 336, 640, 350);
                DR_UpdateScreen();
            }
            break;
        case EV_PRESS:
        case EV_RELEASE:
            std::printf("%s button=%u x=%d y=%d time=%u\n", e->kind == EV_PRESS ? "press" : "release",
                        static_cast<unsigned>(e->button), e->x, e->y, static_cast<unsigned>(e->time));
            break;
        default:
            continue;
        }
        std::fflush(stdout);
    }
    std::printf("quit time=%u\n", static_cast<unsigned>(SN_Ticks));
    std::fflush(stdout);
    LB_Shutdown();
    PC_Exit(0);
}
