/*
 * Registers whichever backends the build includes, then hands the command line to MW_Main, which
 * never returns.
 */
#include "app/entry.h"
#include "platform/pc.h"
#ifdef MW_HAVE_SDL
#include "platform/sdl_backend.h"
#endif
#ifdef __EMSCRIPTEN__
#include "platform/web_backend.h"
#endif

int main(int argc, char **argv)
{
#ifdef MW_HAVE_SDL
    PC_RegisterSdlBackend();
#endif
#ifdef __EMSCRIPTEN__
    PC_RegisterWebBackend();
#endif
    MW_Main(argc, argv);
}
