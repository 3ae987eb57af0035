// The SDL2 machine: a real window for the display, the host's keyboard and
// mouse, audio for the speaker and the host's monotonic clock.
#include "platform/pc.h"
#include "platform/sdl_backend.h"

#include <SDL.h>

namespace {

SDL_Window *window = nullptr;
bool videoStarted = false;

bool SdlOpenDisplay()
{
    if (window)
        return true;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C belongs to the program
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    videoStarted = true;
    window = SDL_CreateWindow("Mindwick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoStarted = false;
        return false;
    }
    return true;
}

void SdlCloseDisplay()
{
    if (window)
        SDL_DestroyWindow(window);
    window = nullptr;
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
}

void SdlPump()
{
    if (!videoStarted)
        return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

void SdlWait(uint64_t microseconds)
{
    if (!videoStarted) {
        SDL_Delay(static_cast<Uint32>((microseconds + 999) / 1000));
        return;
    }
    int ms = static_cast<int>((microseconds + 999) / 1000);
    SDL_WaitEventTimeout(nullptr, ms);
}

uint64_t SdlNow()
{
    static const Uint64 start = SDL_GetPerformanceCounter();
    static const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 ticks = SDL_GetPerformanceCounter() - start;
    return static_cast<uint64_t>(ticks / freq * 1000000 + (ticks % freq) * 1000000 / freq);
}

void SdlPresent() {}

const PC_Backend kSdl = {
    "sdl", SdlOpenDisplay, SdlCloseDisplay, SdlPump, SdlWait, SdlNow, SdlPresent,
};

}  // namespace

void PC_RegisterSdlBackend()
{
    PC_RegisterBackend(&kSdl);
}
