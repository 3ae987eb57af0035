// The window that shows the display adapter's visible page.
//
// The 640 x 350 page filled a 4:3 monitor, so its pixels are shown 1.37
// times taller than wide. To stay crisp at any size the page is first
// enlarged by nearest neighbour to a whole multiple at least as large as the
// picture, then smoothed down to the picture's size; the picture keeps the
// 4:3 shape and is centred in the window, the rest in the border (overscan)
// colour. Sizes are taken from the renderer's output, in real pixels, so
// that HiDPI screens get their full resolution.
//
// An X window is drawn by the program itself instead, into the window's
// shared-memory image, and only the part of the picture that changed is
// scaled and sent: a blinking cursor or a clock tick costs a few rows, where
// the renderer draws and sends the whole window at every frame (on a machine
// without a graphics processor, OpenGL in software does that in several
// milliseconds a frame). MW_PRESENT=renderer or MW_PRESENT=surface chooses.
#include "platform/ega.h"
#include "platform/pc.h"
#include "platform/picture_scale.h"
#include "platform/sdl_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kPageWidth = 640;
constexpr int kPageHeight = 350;
constexpr Uint64 kFrameMs = 16;  // at most one new frame per 1/60 s

SDL_Window *window = nullptr;
SDL_Renderer *renderer = nullptr;
SDL_Texture *page = nullptr;      // the visible page, 640 x 350
SDL_Texture *enlarged = nullptr;  // the page at a whole multiple of its size
int enlargedWidth = 0, enlargedHeight = 0;
SDL_Rect picture = {0, 0, kPageWidth, kPageHeight};  // in output pixels
uint32_t pixels[kPageWidth * kPageHeight];

// Drawing into the window's own image: the scaling, the page rows as last
// converted (to find the columns a change really touched), and what the
// image last got.
bool drawsItself = false;
PictureScale scale;
uint32_t fresh[kPageWidth * kPageHeight];
SDL_Surface *drawnSurface = nullptr;
int drawnWidth = 0, drawnHeight = 0;
uint32_t drawnBorder = 0;

uint8_t staleRows[kPageHeight];  // 1 for each row of the page texture to refill
bool pageChanged = true;         // some are
bool mustRender = true;   // the window must be drawn again
Uint64 lastFrame = 0;
Uint64 titleUntil = 0;    // a message in the title bar until then
unsigned long framesPresented = 0;
SDL_Scancode swallowedKey = SDL_SCANCODE_UNKNOWN;
SDL_Rect windowed = {0, 0, 0, 0};  // the window's place and size before fullscreen
bool selfSized = false;            // fullscreen was made by sizing the window (no window manager)

// Why no screen could be had, for the message the program ends with: the
// screens the environment names could not be opened (with the system's
// error when there is one), or it names none.
void SetNoScreenError(const char *systemError)
{
    std::string named;
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *value = SDL_getenv(name);
        if (!value || !value[0])
            continue;
        char one[80];
        std::snprintf(one, sizeof one, "%s%s=\"%.40s\"", named.empty() ? "" : " and ", name, value);
        named += one;
    }
    if (named.empty()) {
        EGA_SetDisplayError("neither DISPLAY nor WAYLAND_DISPLAY names a screen");
        return;
    }
    std::string reason = "no screen could be opened at " + named;
    if (systemError && systemError[0])
        reason.append(" (").append(systemError).append(")");
    EGA_SetDisplayError(reason.c_str());
}

// A window as large as fits comfortably on the screen, at 4:3; the height a
// multiple of 350 when it is large enough for that.
void DefaultSize(int *width, int *height)
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        usable = {0, 0, 1024, 768};
    int h = usable.h * 85 / 100;
    if (h >= 2 * kPageHeight)
        h = h / kPageHeight * kPageHeight;
    int w = h * 4 / 3;
    if (w > usable.w * 9 / 10) {
        w = usable.w * 9 / 10;
        h = w * 3 / 4;
    }
    *width = std::max(w, 320);
    *height = std::max(h, 240);
}

void Layout(int outputWidth, int outputHeight)
{
    // The largest 4:3 rectangle that fits, to the nearest pixel.
    if (static_cast<long>(outputWidth) * 3 > static_cast<long>(outputHeight) * 4) {
        picture.h = outputHeight;
        picture.w = std::min(outputWidth, (outputHeight * 4 + 1) / 3);
    } else {
        picture.w = outputWidth;
        picture.h = std::min(outputHeight, (outputWidth * 3 + 2) / 4);
    }
    picture.w = std::max(picture.w, 1);
    picture.h = std::max(picture.h, 1);
    picture.x = (outputWidth - picture.w) / 2;
    picture.y = (outputHeight - picture.h) / 2;
}

bool MakeEnlarged()
{
    SDL_RendererInfo info;
    int maxW = 8192, maxH = 8192;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0) {
        maxW = info.max_texture_width;
        maxH = info.max_texture_height;
    }
    int sx = std::clamp((picture.w + kPageWidth - 1) / kPageWidth, 1, std::max(1, maxW / kPageWidth));
    int sy = std::clamp((picture.h + kPageHeight - 1) / kPageHeight, 1, std::max(1, maxH / kPageHeight));
    if (enlarged && enlargedWidth == kPageWidth * sx && enlargedHeight == kPageHeight * sy)
        return true;
    if (enlarged)
        SDL_DestroyTexture(enlarged);
    enlargedWidth = kPageWidth * sx;
    enlargedHeight = kPageHeight * sy;
    enlarged = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, enlargedWidth,
                                 enlargedHeight);
    if (!enlarged)
        return false;
    SDL_SetTextureScaleMode(enlarged, SDL_ScaleModeLinear);
    return true;
}

void MarkAllRowsStale()
{
    std::fill(std::begin(staleRows), std::end(staleRows), uint8_t{1});
    pageChanged = true;
}

// Gathers the rows the adapter changed since the last look.
void TakeChangedRows()
{
    if (EGA_TakeVisibleChange(staleRows))
        pageChanged = true;
}

// Converts and uploads the stale rows only: a clock tick or a blinking
// cursor changes a few rows, not the whole page. Runs of stale rows with
// short gaps between them go up together, in fewer and larger uploads.
void RefillPage()
{
    int top, bottom;
    for (int y = 0; EGA_NextChangedRun(staleRows, &y, &top, &bottom);) {
        EGA_VisibleRgbRows(pixels, top, bottom);
        const SDL_Rect rows = {0, top, kPageWidth, bottom - top};
        SDL_UpdateTexture(page, &rows, pixels + top * kPageWidth, kPageWidth * 4);
    }
    std::fill(std::begin(staleRows), std::end(staleRows), uint8_t{0});
    pageChanged = false;
}

uint32_t BorderColour()
{
    return EGA_Mode() == 0x10 ? EGA_ColourToRgb(EGA_Overscan()) : 0xFF000000u;
}

// The window's size in real pixels.
bool OutputSize(int *width, int *height)
{
    *width = *height = 0;
    if (drawsItself)
        SDL_GetWindowSize(window, width, height);
    else if (SDL_GetRendererOutputSize(renderer, width, height) != 0)
        return false;
    return *width > 0 && *height > 0;
}

// Brings the window's image up to date and sends what changed to the
// screen: the whole window after a change of size, surface or border (or
// when asked), otherwise the picture rows and columns that show the page
// pixels that really changed. False when nothing was sent.
bool DrawOnSurface(bool whole)
{
    SDL_Surface *surface = SDL_GetWindowSurface(window);
    if (!surface || surface->w <= 0 || surface->h <= 0)
        return false;
    Layout(surface->w, surface->h);
    const uint32_t border = BorderColour();
    if (surface != drawnSurface || surface->w != drawnWidth || surface->h != drawnHeight || border != drawnBorder ||
        scale.width != picture.w || scale.height != picture.h)
        whole = true;

    // The stale rows converted; of those, the ones that differ from what was
    // converted before, and the columns the differences span.
    uint8_t changed[kPageHeight] = {};
    int16_t changedLeft[kPageHeight], changedRight[kPageHeight];
    EGA_UpdateShownRows(staleRows, fresh, pixels, changed, changedLeft, changedRight);
    int left = kPageWidth, right = 0;
    for (int y = 0; y < kPageHeight; y++) {
        if (changed[y]) {
            left = std::min<int>(left, changedLeft[y]);
            right = std::max<int>(right, changedRight[y]);
        }
    }
    pageChanged = false;

    uint8_t *image = static_cast<uint8_t *>(surface->pixels);
    const int pitch = surface->pitch / 4;
    uint32_t *origin = reinterpret_cast<uint32_t *>(image) + static_cast<ptrdiff_t>(picture.y) * pitch + picture.x;
    if (whole) {
        if (scale.width != picture.w || scale.height != picture.h)
            PS_Resize(scale, picture.w, picture.h);
        PS_WidenRows(scale, pixels, 0, kPageHeight);
        for (int y = 0; y < surface->h; y++) {
            uint32_t *row = reinterpret_cast<uint32_t *>(image + static_cast<ptrdiff_t>(y) * surface->pitch);
            if (y < picture.y || y >= picture.y + picture.h) {
                std::fill(row, row + surface->w, border);
            } else {
                std::fill(row, row + picture.x, border);
                std::fill(row + picture.x + picture.w, row + surface->w, border);
            }
        }
        PS_Draw(scale, 0, picture.w, 0, picture.h, origin, pitch);
        const SDL_Rect all = {0, 0, surface->w, surface->h};
        SDL_UpdateWindowSurfaceRects(window, &all, 1);
        drawnSurface = surface;
        drawnWidth = surface->w;
        drawnHeight = surface->h;
        drawnBorder = border;
        return true;
    }
    if (left >= right)
        return false;  // rows written again with what they held

    // Runs of changed page rows (short gaps joined) go as one rectangle each.
    SDL_Rect rects[kPageHeight];
    int count = 0;
    int columnFirst, columnEnd;
    PS_ColumnsShowing(scale, left, right, &columnFirst, &columnEnd);
    int top, bottom;
    for (int y = 0; EGA_NextChangedRun(changed, &y, &top, &bottom);) {
        PS_WidenRows(scale, pixels, top, bottom);
        int rowFirst, rowEnd;
        PS_RowsShowing(scale, top, bottom, &rowFirst, &rowEnd);
        if (rowFirst >= rowEnd || columnFirst >= columnEnd)
            continue;
        PS_Draw(scale, columnFirst, columnEnd, rowFirst, rowEnd, origin, pitch);
        rects[count++] = {picture.x + columnFirst, picture.y + rowFirst, columnEnd - columnFirst, rowEnd - rowFirst};
    }
    if (count == 0)
        return false;
    SDL_UpdateWindowSurfaceRects(window, rects, count);
    return true;
}

void Render(bool present = true)
{
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0)
        return;
    Layout(ow, oh);
    uint32_t border = BorderColour();
    SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(border >> 16), static_cast<Uint8>(border >> 8),
                           static_cast<Uint8>(border), 255);
    SDL_RenderClear(renderer);
    if (MakeEnlarged() && SDL_SetRenderTarget(renderer, enlarged) == 0) {
        SDL_RenderCopy(renderer, page, nullptr, nullptr);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderCopy(renderer, enlarged, nullptr, &picture);
    } else {
        SDL_RenderCopy(renderer, page, nullptr, &picture);  // no render targets: one smooth step
    }
    if (present)
        SDL_RenderPresent(renderer);
}

// Whether a window manager frames the window: it then carries out the
// fullscreen request and gives the window back its size and place after.
// Without one nobody does, yet SDL takes the window for as large as the
// screen, and coming back keeps that size, so the picture would be laid out
// for a window the X server does not have. (Where the frame cannot be asked
// for, as under Wayland, the compositor is in charge.)
bool FramedByWindowManager()
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right) != 0)
        return true;
    return top || left || bottom || right;
}

// Fullscreen on and off. With no window manager the window is made as large
// as the screen itself before going fullscreen, and given its own size and
// place again after, so that its real size and the size the picture is laid
// out for stay the same.
void ToggleFullscreen()
{
    bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) {
        selfSized = !FramedByWindowManager();
        SDL_Rect screen;
        if (selfSized && SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window), 0), &screen) == 0) {
            SDL_GetWindowPosition(window, &windowed.x, &windowed.y);
            SDL_GetWindowSize(window, &windowed.w, &windowed.h);
            SDL_SetWindowPosition(window, screen.x, screen.y);
            SDL_SetWindowSize(window, screen.w, screen.h);
        } else {
            selfSized = false;
        }
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
        SDL_SetWindowFullscreen(window, 0);
        if (selfSized) {
            SDL_SetWindowSize(window, windowed.w, windowed.h);
            SDL_SetWindowPosition(window, windowed.x, windowed.y);
        }
        selfSized = false;
    }
    mustRender = true;
}

void Screenshot()
{
    const char *name = EGA_SaveScreenshot();
    char title[96];
    std::snprintf(title, sizeof title, name ? "Mindwick - saved %s" : "Mindwick - screenshot failed%s",
                  name ? name : "");
    SDL_SetWindowTitle(window, title);
    titleUntil = SDL_GetTicks64() + 3000;
}

// Milliseconds until a new frame is due (0: now), or -1 when nothing changed.
int MsUntilFrameDue()
{
    if (!window)
        return -1;
    TakeChangedRows();
    if (!pageChanged && !mustRender)
        return -1;
    Uint64 since = SDL_GetTicks64() - lastFrame;
    return since >= kFrameMs ? 0 : static_cast<int>(kFrameMs - since);
}

}  // namespace

bool SDLV_Open()
{
    if (window)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SetNoScreenError(SDL_GetError());
        return false;
    }
    // Without a screen SDL falls back to drivers that show nothing; they
    // count only when asked for by name.
    const char *driver = SDL_GetCurrentVideoDriver();
    const char *wanted = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0) &&
        !(wanted && SDL_strcasecmp(wanted, driver) == 0)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SetNoScreenError(nullptr);
        return false;
    }
    // An X window has its pixels at its own size (no HiDPI scale) and an
    // image in shared memory that can be sent in parts: the program draws
    // it. Elsewhere the renderer does, with the full resolution of HiDPI
    // screens.
    const char *present = SDL_getenv("MW_PRESENT");
    bool wantsSurface = present && present[0] ? SDL_strcasecmp(present, "surface") == 0
                                              : driver && SDL_strcmp(driver, "x11") == 0;
    int w, h;
    DefaultSize(&w, &h);
    window = SDL_CreateWindow("Mindwick", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window && wantsSurface) {
        // The window's own image in 32-bit pixels as the page's (not a
        // texture SDL would put behind it and draw whole at every update).
        const Uint32 format = SDL_GetWindowPixelFormat(window);
        if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            drawsItself = SDL_GetWindowSurface(window) != nullptr;
        }
    }
    if (window && !drawsItself) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!renderer)
            renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (renderer)
            page = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kPageWidth,
                                     kPageHeight);
    }
    if (!page && !drawsItself) {
        EGA_SetDisplayError(SDL_GetError());
        SDLV_Close();
        return false;
    }
    if (page)
        SDL_SetTextureScaleMode(page, SDL_ScaleModeNearest);
    SDL_SetWindowMinimumSize(window, 320, 240);
    SDL_ShowCursor(SDL_DISABLE);  // the program draws its own pointer
    MarkAllRowsStale();
    mustRender = true;
    return true;
}

void SDLV_Close()
{
    if (enlarged)
        SDL_DestroyTexture(enlarged);
    if (page)
        SDL_DestroyTexture(page);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    enlarged = page = nullptr;
    renderer = nullptr;
    enlargedWidth = enlargedHeight = 0;
    drawsItself = false;
    drawnSurface = nullptr;
    scale = PictureScale{};
    if (window || SDL_WasInit(SDL_INIT_VIDEO))
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    window = nullptr;
}

int SDLV_MsUntilDue()
{
    int frame = MsUntilFrameDue();
    if (!window || !titleUntil)
        return frame;
    Uint64 now = SDL_GetTicks64();
    int title = now >= titleUntil ? 0 : static_cast<int>(titleUntil - now);
    return frame < 0 ? title : std::min(frame, title);
}

void SDLV_Present()
{
    // The title's message goes when its time is up, whether or not the
    // picture changed; the title is the window manager's to draw.
    if (window && titleUntil && SDL_GetTicks64() >= titleUntil) {
        SDL_SetWindowTitle(window, "Mindwick");
        titleUntil = 0;
    }
    if (MsUntilFrameDue() != 0)
        return;  // nothing new, or too soon after the last frame
    bool sent = true;
    if (drawsItself) {
        sent = DrawOnSurface(mustRender);
    } else {
        if (pageChanged)
            RefillPage();
        Render();
    }
    mustRender = false;
    lastFrame = SDL_GetTicks64();
    if (sent)
        framesPresented++;
}

unsigned long SDLV_FramesPresented()
{
    return framesPresented;
}

bool SDLV_WindowToScreen(int windowX, int windowY, int *x, int *y)
{
    int ww = 0, wh = 0, ow = 0, oh = 0;
    if (!window || (!renderer && !drawsItself))
        return false;
    SDL_GetWindowSize(window, &ww, &wh);
    if (!OutputSize(&ow, &oh) || ww <= 0 || wh <= 0)
        return false;
    Layout(ow, oh);
    // Window coordinates are in points; the picture is placed in pixels.
    long px = static_cast<long>(windowX) * ow / ww - picture.x;
    long py = static_cast<long>(windowY) * oh / wh - picture.y;
    bool inside = px >= 0 && py >= 0 && px < picture.w && py < picture.h;
    long sx = px * kPageWidth / picture.w;
    long sy = py * kPageHeight / picture.h;
    *x = static_cast<int>(std::clamp<long>(sx, 0, kPageWidth - 1));
    *y = static_cast<int>(std::clamp<long>(sy, 0, kPageHeight - 1));
    return inside;
}

SDL_Window *SDLV_Window()
{
    return window;
}

bool SDLV_CaptureWindow(std::vector<uint32_t> &out, int *width, int *height, SDL_Rect *where)
{
    if (!window || (!renderer && !drawsItself))
        return false;
    TakeChangedRows();
    if (drawsItself) {
        // The whole image drawn again and read from where it is kept.
        DrawOnSurface(true);
        const SDL_Surface *surface = SDL_GetWindowSurface(window);
        if (!surface)
            return false;
        out.assign(static_cast<size_t>(surface->w) * static_cast<size_t>(surface->h), 0);
        for (int y = 0; y < surface->h; y++)
            std::memcpy(out.data() + static_cast<size_t>(y) * static_cast<size_t>(surface->w),
                        static_cast<const uint8_t *>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch,
                        static_cast<size_t>(surface->w) * 4);
        *width = surface->w;
        *height = surface->h;
        *where = picture;
        return true;
    }
    if (pageChanged)
        RefillPage();
    Render(false);
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(renderer, &ow, &oh);
    out.assign(static_cast<size_t>(ow) * static_cast<size_t>(oh), 0);
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), ow * 4) == 0;
    SDL_RenderPresent(renderer);
    *width = ow;
    *height = oh;
    *where = picture;
    return ok;
}

bool SDLV_HandleEvent(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_QUIT:
        PC_RequestQuit();
        return true;
    case SDL_WINDOWEVENT:
        // Size, exposure and moves between screens: draw again (and let the
        // input side see the event too).
        mustRender = true;
        return false;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        MarkAllRowsStale();
        mustRender = true;
        return true;
    case SDL_KEYDOWN: {
        const SDL_Keysym &key = event.key.keysym;
        bool fullscreenKey = key.scancode == SDL_SCANCODE_F11 ||
                             (key.scancode == SDL_SCANCODE_RETURN && (key.mod & KMOD_ALT));
        if (fullscreenKey || key.scancode == SDL_SCANCODE_F12) {
            if (!event.key.repeat) {
                if (fullscreenKey)
                    ToggleFullscreen();
                else
                    Screenshot();
            }
            swallowedKey = key.scancode;
            return true;
        }
        return false;
    }
    case SDL_KEYUP:
        if (event.key.keysym.scancode == swallowedKey && swallowedKey != SDL_SCANCODE_UNKNOWN) {
            swallowedKey = SDL_SCANCODE_UNKNOWN;
            return true;
        }
        return false;
    default:
        return false;
    }
}
