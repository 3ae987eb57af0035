// The SDL2 machine: a real window for the display, the host's keyboard and
// mouse, audio for the speaker and the host's monotonic clock.
#include "platform/pc.h"
#include "platform/sdl_backend.h"
#include "platform/sdl_internal.h"

namespace {

bool SdlOpenDisplay()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C belongs to the program
    if (!SDLV_Open())
        return false;
    SDLA_Open();
    return true;
}

void SdlCloseDisplay()
{
    SDLA_Close();
    SDLV_Close();
}

void SdlPump()
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (!SDLV_HandleEvent(e))
            SDLI_HandleEvent(e);
    }
    SDLI_PumpDone();
}

void SdlWait(uint64_t microseconds)
{
    int ms = static_cast<int>((microseconds + 999) / 1000);
    int due = SDLV_MsUntilDue();  // wake up in time to show a changed page or clear the title
    if (due >= 0 && due < ms)
        ms = due;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_Delay(static_cast<Uint32>(ms));
        return;
    }
    SDL_WaitEventTimeout(nullptr, ms);
}

uint64_t SdlNow()
{
    static const Uint64 start = SDL_GetPerformanceCounter();
    static const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 ticks = SDL_GetPerformanceCounter() - start;
    return static_cast<uint64_t>(ticks / freq * 1000000 + (ticks % freq) * 1000000 / freq);
}

const PC_Backend kSdl = {
    "sdl", SdlOpenDisplay, SdlCloseDisplay, SdlPump, SdlWait, SdlNow, SDLV_Present,
};

}  // namespace

void PC_RegisterSdlBackend()
{
    PC_RegisterBackend(&kSdl);
}
