// The parts of the SDL2 machine, shared between its files only.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdint>
#include <vector>

// The SDL library is loaded when the window is first wanted, not with the
// program: it brings some fifty more libraries with it (X11, Wayland, sound
// servers and their codecs), and loading them took longer than all the rest
// of a start on the headless machine. Every SDL function the machine calls
// goes through this table, filled from the library when it is loaded; the
// names at the end of this list send the usual calls there.
#define MW_SDL_FUNCTIONS(X) \
    X(SDL_CloseAudioDevice) \
    X(SDL_CreateRenderer) \
    X(SDL_CreateTexture) \
    X(SDL_CreateWindow) \
    X(SDL_Delay) \
    X(SDL_DestroyRenderer) \
    X(SDL_DestroyTexture) \
    X(SDL_DestroyWindow) \
    X(SDL_GetCurrentVideoDriver) \
    X(SDL_GetDisplayBounds) \
    X(SDL_GetDisplayUsableBounds) \
    X(SDL_GetError) \
    X(SDL_GetKeyFromScancode) \
    X(SDL_GetPerformanceCounter) \
    X(SDL_GetPerformanceFrequency) \
    X(SDL_GetRendererInfo) \
    X(SDL_GetRendererOutputSize) \
    X(SDL_GetScancodeFromName) \
    X(SDL_GetTicks64) \
    X(SDL_GetWindowBordersSize) \
    X(SDL_GetWindowDisplayIndex) \
    X(SDL_GetWindowFlags) \
    X(SDL_GetWindowID) \
    X(SDL_GetWindowPixelFormat) \
    X(SDL_GetWindowPosition) \
    X(SDL_GetWindowSize) \
    X(SDL_GetWindowSurface) \
    X(SDL_GetWindowTitle) \
    X(SDL_GetWindowWMInfo) \
    X(SDL_InitSubSystem) \
    X(SDL_LockAudioDevice) \
    X(SDL_OpenAudioDevice) \
    X(SDL_PauseAudioDevice) \
    X(SDL_PollEvent) \
    X(SDL_PushEvent) \
    X(SDL_QuitSubSystem) \
    X(SDL_RenderClear) \
    X(SDL_RenderCopy) \
    X(SDL_RenderPresent) \
    X(SDL_RenderReadPixels) \
    X(SDL_SetHint) \
    X(SDL_SetRenderDrawColor) \
    X(SDL_SetRenderTarget) \
    X(SDL_SetTextureScaleMode) \
    X(SDL_SetWindowFullscreen) \
    X(SDL_SetWindowMinimumSize) \
    X(SDL_SetWindowPosition) \
    X(SDL_SetWindowSize) \
    X(SDL_SetWindowTitle) \
    X(SDL_ShowCursor) \
    X(SDL_UnlockAudioDevice) \
    X(SDL_UpdateTexture) \
    X(SDL_UpdateWindowSurfaceRects) \
    X(SDL_WaitEventTimeout) \
    X(SDL_WasInit) \
    X(SDL_getenv) \
    X(SDL_strcasecmp) \
    X(SDL_strcmp) \
    X(SDL_strlcpy)

struct SdlLibrary {
#define MW_SDL_POINTER(name) decltype(&::name) name;
    MW_SDL_FUNCTIONS(MW_SDL_POINTER)
#undef MW_SDL_POINTER
};
extern SdlLibrary SDLL_Library;

// Loads the library and fills the table the first time; true when every
// function was found. On failure SDLL_Error says why. The window opens only
// after a successful load; the calls made before (tests that feed keys) load
// the library on the way.
bool SDLL_Load();
bool SDLL_Loaded();
const char *SDLL_Error();
inline SdlLibrary &SDLL_Get()
{
    if (!SDLL_Loaded())
        SDLL_Load();
    return SDLL_Library;
}

// (sdl_library.cpp, which fills the table, needs the real names.)
#ifndef MW_SDL_REAL_NAMES
#define SDL_CloseAudioDevice SDLL_Get().SDL_CloseAudioDevice
#define SDL_CreateRenderer SDLL_Get().SDL_CreateRenderer
#define SDL_CreateTexture SDLL_Get().SDL_CreateTexture
#define SDL_CreateWindow SDLL_Get().SDL_CreateWindow
#define SDL_Delay SDLL_Get().SDL_Delay
#define SDL_DestroyRenderer SDLL_Get().SDL_DestroyRenderer
#define SDL_DestroyTexture SDLL_Get().SDL_DestroyTexture
#define SDL_DestroyWindow SDLL_Get().SDL_DestroyWindow
#define SDL_GetCurrentVideoDriver SDLL_Get().SDL_GetCurrentVideoDriver
#define SDL_GetDisplayBounds SDLL_Get().SDL_GetDisplayBounds
#define SDL_GetDisplayUsableBounds SDLL_Get().SDL_GetDisplayUsableBounds
#define SDL_GetError SDLL_Get().SDL_GetError
#define SDL_GetKeyFromScancode SDLL_Get().SDL_GetKeyFromScancode
#define SDL_GetPerformanceCounter SDLL_Get().SDL_GetPerformanceCounter
#define SDL_GetPerformanceFrequency SDLL_Get().SDL_GetPerformanceFrequency
#define SDL_GetRendererInfo SDLL_Get().SDL_GetRendererInfo
#define SDL_GetRendererOutputSize SDLL_Get().SDL_GetRendererOutputSize
#define SDL_GetScancodeFromName SDLL_Get().SDL_GetScancodeFromName
#define SDL_GetTicks64 SDLL_Get().SDL_GetTicks64
#define SDL_GetWindowBordersSize SDLL_Get().SDL_GetWindowBordersSize
#define SDL_GetWindowDisplayIndex SDLL_Get().SDL_GetWindowDisplayIndex
#define SDL_GetWindowFlags SDLL_Get().SDL_GetWindowFlags
#define SDL_GetWindowID SDLL_Get().SDL_GetWindowID
#define SDL_GetWindowPixelFormat SDLL_Get().SDL_GetWindowPixelFormat
#define SDL_GetWindowPosition SDLL_Get().SDL_GetWindowPosition
#define SDL_GetWindowSize SDLL_Get().SDL_GetWindowSize
#define SDL_GetWindowSurface SDLL_Get().SDL_GetWindowSurface
#define SDL_GetWindowTitle SDLL_Get().SDL_GetWindowTitle
#define SDL_GetWindowWMInfo SDLL_Get().SDL_GetWindowWMInfo
#define SDL_InitSubSystem SDLL_Get().SDL_InitSubSystem
#define SDL_LockAudioDevice SDLL_Get().SDL_LockAudioDevice
#define SDL_OpenAudioDevice SDLL_Get().SDL_OpenAudioDevice
#define SDL_PauseAudioDevice SDLL_Get().SDL_PauseAudioDevice
#define SDL_PollEvent SDLL_Get().SDL_PollEvent
#define SDL_PushEvent SDLL_Get().SDL_PushEvent
#define SDL_QuitSubSystem SDLL_Get().SDL_QuitSubSystem
#define SDL_RenderClear SDLL_Get().SDL_RenderClear
#define SDL_RenderCopy SDLL_Get().SDL_RenderCopy
#define SDL_RenderPresent SDLL_Get().SDL_RenderPresent
#define SDL_RenderReadPixels SDLL_Get().SDL_RenderReadPixels
#define SDL_SetHint SDLL_Get().SDL_SetHint
#define SDL_SetRenderDrawColor SDLL_Get().SDL_SetRenderDrawColor
#define SDL_SetRenderTarget SDLL_Get().SDL_SetRenderTarget
#define SDL_SetTextureScaleMode SDLL_Get().SDL_SetTextureScaleMode
#define SDL_SetWindowFullscreen SDLL_Get().SDL_SetWindowFullscreen
#define SDL_SetWindowMinimumSize SDLL_Get().SDL_SetWindowMinimumSize
#define SDL_SetWindowPosition SDLL_Get().SDL_SetWindowPosition
#define SDL_SetWindowSize SDLL_Get().SDL_SetWindowSize
#define SDL_SetWindowTitle SDLL_Get().SDL_SetWindowTitle
#define SDL_ShowCursor SDLL_Get().SDL_ShowCursor
#define SDL_UnlockAudioDevice SDLL_Get().SDL_UnlockAudioDevice
#define SDL_UpdateTexture SDLL_Get().SDL_UpdateTexture
#define SDL_UpdateWindowSurfaceRects SDLL_Get().SDL_UpdateWindowSurfaceRects
#define SDL_WaitEventTimeout SDLL_Get().SDL_WaitEventTimeout
#define SDL_WasInit SDLL_Get().SDL_WasInit
#define SDL_getenv SDLL_Get().SDL_getenv
#define SDL_strcasecmp SDLL_Get().SDL_strcasecmp
#define SDL_strcmp SDLL_Get().SDL_strcmp
#define SDL_strlcpy SDLL_Get().SDL_strlcpy
#endif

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
