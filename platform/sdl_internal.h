// The parts of the SDL2 machine, shared between its files only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// Window and presentation (sdl_video.cpp).
bool SDLV_Open();
void SDLV_Close();
void SDLV_Present();
// Window events and the keys the machine keeps for itself (fullscreen,
// screenshot). True when the event was taken.
bool SDLV_HandleEvent(const SDL_Event &event);
// Maps a point in window coordinates (as SDL mouse events give them) to the
// 640 x 350 screen, through the HiDPI scale and the letterbox: the nearest
// screen pixel in *x, *y; true when the point lies on the picture itself.
bool SDLV_WindowToScreen(int windowX, int windowY, int *x, int *y);
// Milliseconds until the window has something to do (a frame, or the title's
// message to take away; 0: now), or -1 when it has nothing: how long a wait
// may last.
int SDLV_MsUntilDue();
// Frames drawn in the window so far (for checking that nothing is drawn
// needlessly).
unsigned long SDLV_FramesPresented();
// Draws the window again and reads back what it shows (its output size and
// where the picture lies in it), for checking the window itself.
SDL_Window *SDLV_Window();
bool SDLV_CaptureWindow(std::vector<uint32_t> &pixels, int *width, int *height, SDL_Rect *picture);

// Keyboard and mouse (sdl_input.cpp): feeds the machine's device models.
void SDLI_HandleEvent(const SDL_Event &event);
// Called after every round of events: a key whose text did not follow gets
// its character from the BIOS's rules.
void SDLI_PumpDone();

// Speaker sound (sdl_audio.cpp). Without an audio device nothing is heard.
void SDLA_Open();
void SDLA_Close();
