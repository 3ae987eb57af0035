// The parts of the SDL2 machine, shared between its files only.
#pragma once

#include <SDL.h>

// Window and presentation (sdl_video.cpp).
bool SDLV_Open();
void SDLV_Close();
void SDLV_Present();
// Window events and the keys the machine keeps for itself (fullscreen,
// screenshot). True when the event was taken.
bool SDLV_HandleEvent(const SDL_Event &event);

// Keyboard and mouse (sdl_input.cpp): feeds the machine's device models.
void SDLI_HandleEvent(const SDL_Event &event);
