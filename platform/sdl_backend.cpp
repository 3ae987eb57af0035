// The SDL2 machine: a real window for the display, the host's keyboard and
// mouse, audio for the speaker and the host's monotonic clock.
#include "platform/pc.h"
#include "platform/sdl_backend.h"
#include "platform/sdl_internal.h"

#include "platform/ega.h"

#include <chrono>
#include <thread>

namespace {

bool SdlOpenDisplay()
{
    if (!SDLL_Load()) {
        EGA_SetDisplayError(SDLL_Error());
        return false;
    }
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
    if (!SDLL_Loaded() || !SDL_WasInit(SDL_INIT_VIDEO))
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
    if (!SDLL_Loaded() || !SDL_WasInit(SDL_INIT_VIDEO)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return;
    }
    SDL_WaitEventTimeout(nullptr, ms);
}

// The host's monotonic clock (the one SDL reads too), from the first call.
uint64_t SdlNow()
{
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count());
}

const PC_Backend kSdl = {
    "sdl", SdlOpenDisplay, SdlCloseDisplay, SdlPump, SdlWait, SdlNow, SDLV_Present,
};

}  // namespace

void PC_RegisterSdlBackend()
{
    PC_RegisterBackend(&kSdl);
}
