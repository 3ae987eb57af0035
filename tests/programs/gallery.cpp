// mw_gallery: opens the control gallery in the program's window, so that a
// person can look at every kind of control in each of its states and click,
// type and Tab through them. Every id a control reports is printed; the
// program ends when the window is closed (or the input script ends).
//
//   mw_gallery [switches]
//
// Switches are the game's (/pollkeyboard, /pollmouse, /nomouse).
#include "app/entry.h"
#include "input/events.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "tests/support/gallery.h"
#include "toolkit/toolkit.h"
#ifdef MW_HAVE_SDL
#include "platform/sdl_backend.h"
#endif

#include <cstdio>

int main(int argc, char **argv)
{
#ifdef MW_HAVE_SDL
    PC_RegisterSdlBackend();
#endif
    PC_Startup();
    for (int i = 1; i < argc; i++)
        if (argv[i][0] == '/' || argv[i][0] == '-' || argv[i][0] == '+')
            ParseSwitch(argv[i] + 1);
    LB_SetManagers(MW_Managers);
    LB_Startup();
    MN_PushStatusText("Click, type and Tab through the controls; close the window to end");
    Gallery *gallery = OpenGallery();
    std::printf("ready\n");
    std::fflush(stdout);
    while (!PC_QuitPending()) {
        const uint8_t id = WaitForId();
        // Closing the window answers Cancel; any other id is a control's.
        if (id != CT_ID_CANCEL || !PC_QuitPending()) {
            std::printf("id %u\n", static_cast<unsigned>(id));
            std::fflush(stdout);
        }
    }
    CloseGallery(gallery);
    MN_PopStatus();
    std::printf("quit\n");
    std::fflush(stdout);
    LB_Shutdown();
    PC_Exit(0);
}
