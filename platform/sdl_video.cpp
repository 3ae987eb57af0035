// The window that shows the display adapter's visible page.
#include "platform/pc.h"
#include "platform/sdl_internal.h"

namespace {
SDL_Window *window = nullptr;
}

bool SDLV_Open()
{
    if (window)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    window = SDL_CreateWindow("Mindwick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

void SDLV_Close()
{
    if (!window)
        return;
    SDL_DestroyWindow(window);
    window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SDLV_Present() {}

bool SDLV_HandleEvent(const SDL_Event &event)
{
    if (event.type == SDL_QUIT) {
        PC_RequestQuit();
        return true;
    }
    return false;
}
