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

// Maps a position in the window to the 640 x 350 screen through the
// rectangle the picture is shown in (outside it, the result lies off the
// screen). False when there is no picture to map to.
bool SDLV_WindowToScreen(int windowX, int windowY, int *x, int *y);

// Keyboard and mouse (sdl_input.cpp): feeds the machine's device models.
void SDLI_HandleEvent(const SDL_Event &event);
// Called after every round of events: a key whose text did not follow gets
// its character from the BIOS's rules.
void SDLI_PumpDone();

// Speaker sound (sdl_audio.cpp). Without an audio device nothing is heard.
void SDLA_Open();
void SDLA_Close();
