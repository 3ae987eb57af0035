// Host keyboard and mouse events into the machine's keyboard and mouse.
#include "platform/sdl_internal.h"

void SDLI_HandleEvent(const SDL_Event &) {}
