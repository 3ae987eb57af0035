// Windows and message boxes: the stack of up to ten overlapping windows, each
// drawn with its bevelled frame and optional title strip, the redraw of the
// whole screen, which window an event belongs to, and the message boxes that
// wait for a key or a click.
#include "toolkit/toolkit.h"

#include "graphics/graphics.h"
#include "input/events.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "toolkit/toolkit_internal.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

int16_t WN_CurLeft = 0, WN_CurTop = 0, WN_CurRight = 0, WN_CurBottom = 0, WN_CurWidth = 0, WN_CurHeight = 0;
int16_t WN_WindowCount = 0;

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;
// The frame lies 10 pixels outside the client area, and its black outline
// one pixel further.
constexpr int kFrame = 10;
constexpr int kFrameOutside = kFrame + 1;
// A title keeps this far from the sides of its strip.
constexpr int kTitleMargin = 6;
// Room for the longest text the screen can show (two pixels a character in
// the narrowest font) with its "...".
constexpr size_t kShownText = kScreenWidth / 2 + 4;

// The windows live in fixed places, so that a window's address stays valid
// while it is open, whichever other windows close; the stack holds them in
// their order, bottom first.
WindowRecord slots[WN_MAX_WINDOWS];
bool slotUsed[WN_MAX_WINDOWS];
WindowRecord *stack[WN_MAX_WINDOWS];
WindowRecord *topWindow = nullptr;
PlanarImage *background = nullptr;
// Between WN_Startup and WN_Shutdown windows are drawn and message boxes
// wait; before and after, windows are kept but there is no screen for them.
bool started = false;

// DR_Rect and DR_Frame in the window's own signed arithmetic.
void Fill(int colour, int left, int top, int right, int bottom)
{
    DR_Rect(static_cast<uint16_t>(colour), static_cast<uint16_t>(left), static_cast<uint16_t>(top),
            static_cast<uint16_t>(right), static_cast<uint16_t>(bottom));
}

void Frame(int colour, int thickness, int left, int top, int right, int bottom)
{
    DR_Frame(static_cast<uint16_t>(colour), static_cast<uint16_t>(thickness), static_cast<uint16_t>(left),
             static_cast<uint16_t>(top), static_cast<uint16_t>(right), static_cast<uint16_t>(bottom));
}

int FontHeight()
{
    return DR_CurrentFont ? DR_CurrentFont->height : 0;
}

// A text window keeps its font and colour (16 bits each) and the text pointer
// in its user data.
struct TextWindowData {
    int16_t font;
    int16_t colour;
    const char *text;
};

void StoreTextData(WindowRecord *w, const TextWindowData &d)
{
    static_assert(4 + sizeof(const char *) <= sizeof w->userData, "the text window's data fits its user data");
    std::memcpy(w->userData, &d.font, 2);
    std::memcpy(w->userData + 2, &d.colour, 2);
    std::memcpy(w->userData + 4, &d.text, sizeof d.text);
}

TextWindowData LoadTextData(const WindowRecord *w)
{
    TextWindowData d;
    std::memcpy(&d.font, w->userData, 2);
    std::memcpy(&d.colour, w->userData + 2, 2);
    std::memcpy(&d.text, w->userData + 4, sizeof d.text);
    return d;
}

}  // namespace

// ---------------------------------------------------------------------------
// Texts as they can be shown

void WNL_FitText(const char *text, char *out, size_t outSize, int maxWidth)
{
    if (outSize == 0)
        return;
    out[0] = '\0';
    if (!text)
        return;
    // Only printable characters reach the font; the others show as "?".
    const size_t room = outSize - 1;
    size_t n = 0;
    bool tooLong = false;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
        if (n == room) {
            tooLong = true;
            break;
        }
        out[n++] = (*p >= 32 && *p <= 126) ? static_cast<char>(*p) : '?';
    }
    out[n] = '\0';
    int width = DR_MeasureString(out);
    if (!tooLong && width <= maxWidth)
        return;

    // Cut: the longest beginning that leaves room for "..." in the buffer and
    // in the width.
    const int dotWidth = DR_MeasureChar('.');
    size_t keep = n;
    size_t dots = 3;
    while (keep + dots > room) {
        if (keep > 0) {
            keep--;
            width -= DR_MeasureChar(out[keep]);
        } else {
            dots--;
        }
    }
    while (keep > 0 && width + static_cast<int>(dots) * dotWidth > maxWidth) {
        keep--;
        width -= DR_MeasureChar(out[keep]);
    }
    while (dots > 0 && width + static_cast<int>(dots) * dotWidth > maxWidth)
        dots--;
    std::memset(out + keep, '.', dots);
    out[keep + dots] = '\0';
}

int WNL_TextWindowMaxWidth()
{
    return kScreenWidth - 2 * kFrameOutside - DR_MeasureString("  ");
}

// ---------------------------------------------------------------------------
// The stack

WindowRecord *WN_NewWindow(WN_Painter painter, int16_t left, int16_t top, int16_t right, int16_t bottom,
                           uint8_t style)
{
    if (WN_WindowCount >= WN_MAX_WINDOWS)
        LB_Quit("WN_NewWindow: Too many windows");
    int slot = 0;
    while (slotUsed[slot])
        slot++;
    slotUsed[slot] = true;
    WindowRecord *w = &slots[slot];
    *w = WindowRecord{};
    w->painter = painter;
    w->style = style;
    w->left = left;
    w->top = top;
    w->right = right;
    w->bottom = bottom;
    w->background = 7;
    w->bevel = 8;
    w->titlePainter = WNL_DefaultTitlePainter;
    stack[WN_WindowCount++] = w;
    topWindow = w;
    WN_LoadCurrent(w);
    return w;
}

WindowRecord *WN_NewDialog(uint8_t style, int16_t columns, int16_t rows, uint8_t raised)
{
    DR_SetFont(0);
    const int width = columns * DR_MeasureString("X");
    const int height = rows * FontHeight();
    const int left = (kScreenWidth - width) / 2;
    const int top = raised ? (kScreenHeight - height) / 3 : (kScreenHeight - height) / 2;
    if (style == 0)
        style = raised ? 0 : WS_TITLE;
    return WN_NewWindow(nullptr, static_cast<int16_t>(left), static_cast<int16_t>(top),
                        static_cast<int16_t>(left + width), static_cast<int16_t>(top + height), style);
}

WindowRecord *WN_NewTextWindow(const char *text, int16_t font, uint8_t colour)
{
    DR_SetFont(font);
    // The window is as wide as the text it can show: a text too wide for the
    // screen is cut, so that the frame stays on the screen.
    char shown[kShownText];
    WNL_FitText(text, shown, sizeof shown, WNL_TextWindowMaxWidth());
    const int width = DR_MeasureString(shown) + DR_MeasureString("  ");
    const int height = 2 * FontHeight();
    const int left = (kScreenWidth - width) / 2;
    const int top = (kScreenHeight - height) / 3;
    WindowRecord *w = WN_NewWindow(WNL_TextWindowPainter, static_cast<int16_t>(left), static_cast<int16_t>(top),
                                   static_cast<int16_t>(left + width), static_cast<int16_t>(top + height), 0);
    StoreTextData(w, TextWindowData{font, colour, text});
    return w;
}

void WN_ShowWindow(WindowRecord *window, uint8_t shown)
{
    if (!window)
        LB_Quit("WN_ShowWindow: nil window");
    window->shown = shown;
    WN_RedrawAll();
}

int16_t WNL_FindWindowIndex(WindowRecord *window)
{
    if (!window)
        LB_Quit("WNL_FindWindowIndex: nil window");
    for (int16_t i = 0; i < WN_WindowCount; i++)
        if (stack[i] == window)
            return i;
    LB_Quit("WNL_FindWindowIndex: Nonexistent window");
}

WindowRecord *WNL_WindowAt(int16_t index)
{
    return index >= 0 && index < WN_WindowCount ? stack[index] : nullptr;
}

void WN_CloseWindow(WindowRecord *window)
{
    // The window is checked before anything is freed: closing a window twice,
    // or one that never was, ends with a message instead of freeing its
    // controls again.
    const int16_t index = WNL_FindWindowIndex(window);
    CTL_FreeChain(window->controls);
    window->controls = nullptr;
    for (int i = index; i + 1 < WN_WindowCount; i++)
        stack[i] = stack[i + 1];
    WN_WindowCount--;
    stack[WN_WindowCount] = nullptr;
    slotUsed[window - slots] = false;
    topWindow = WN_WindowCount > 0 ? stack[WN_WindowCount - 1] : nullptr;
    WN_TopWindow();
    WN_RedrawAll();
}

void WN_LoadCurrent(const WindowRecord *w)
{
    WN_CurLeft = w->left;
    WN_CurTop = w->top;
    WN_CurRight = w->right;
    WN_CurBottom = w->bottom;
    WN_CurWidth = static_cast<int16_t>(w->right - w->left);
    WN_CurHeight = static_cast<int16_t>(w->bottom - w->top);
}

WindowRecord *WN_TopWindow()
{
    if (topWindow)
        WN_LoadCurrent(topWindow);
    return topWindow;
}

// ---------------------------------------------------------------------------
// Drawing

void WNL_DrawBackground()
{
    if (background)
        DR_DrawImage(background, 0, 0);
    else
        DR_Rect(1, 0, 0, kScreenWidth, kScreenHeight);
}

void WNL_DrawWindow(WindowRecord *w)
{
    if (!w->shown)
        return;
    DR_SetFont(0);
    const int h = FontHeight();
    const bool titled = (w->style & WS_TITLE) != 0;
    const int l = w->left - kFrame;
    const int r = w->right + kFrame;
    const int b = w->bottom + kFrame;
    int t = w->top - kFrame - (titled ? h : 0);

    Fill(7, l, t, r, b);                      // the light grey box
    Frame(0, 1, l - 1, t - 1, r + 1, b + 1);  // black outline just outside it
    Frame(15, 2, l, t, r, b);                 // white band along the inner edges
    Fill(8, r - 1, t + 1, r, b);              // dark shading of the right edge
    Fill(8, r - 2, t + 2, r - 1, b);
    Fill(8, l + 2, b - 2, r, b - 1);          // and of the bottom edge
    Fill(8, l + 1, b - 1, r, b);
    if (titled) {
        if (w->titlePainter)
            w->titlePainter(w, static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
                            static_cast<int16_t>(t + 8));
        t = t + h - 2;
    }
    Frame(0, 1, l + 6, t + 6, r - 6, b - 6);  // the sunken inner edge
    Fill(15, l + 6, b - 7, r - 6, b - 6);
    Fill(15, r - 7, t + 6, r - 6, b - 6);
    Fill(w->bevel, l + 7, t + 7, r - 7, t + 9);
    Fill(w->bevel, l + 7, t + 7, l + 9, b - 7);
    if (w->background != 7)
        Fill(w->background, l + 9, t + 9, r - 7, b - 7);

    WN_LoadCurrent(w);
    if (w->painter)
        w->painter(w);
    for (ControlRecord *c = w->controls; c; c = c->next)
        c->handler(c, CM_Draw);
}

void WNL_DefaultTitlePainter(WindowRecord *window, int16_t left, int16_t top, int16_t right, int16_t)
{
    if (!window->title)
        return;
    // A title wider than its strip is cut to it.
    char shown[kShownText];
    WNL_FitText(window->title, shown, sizeof shown, right - left - 2 * kTitleMargin);
    const int w = DR_MeasureString(shown);
    DR_SetTextColor(0);
    DR_PenX = static_cast<int16_t>(left + (right - left - w) / 2);
    DR_PenY = static_cast<int16_t>(top + FontHeight() + 3);
    DR_DrawString(shown);
}

void WNL_TextWindowPainter(WindowRecord *window)
{
    const TextWindowData d = LoadTextData(window);
    DR_SetFont(d.font);
    DR_SetTextColor(static_cast<uint8_t>(d.colour));
    char shown[kShownText];
    WNL_FitText(d.text, shown, sizeof shown, WN_CurWidth - DR_MeasureString("  "));
    const int w = DR_MeasureString(shown);
    const int h = FontHeight();
    DR_PenX = static_cast<int16_t>(WN_CurLeft + (WN_CurWidth - w) / 2);
    DR_PenY = static_cast<int16_t>(WN_CurTop + h / 2 + h);
    DR_DrawString(shown);
}

void WN_RedrawAll()
{
    if (!started)
        return;
    WNL_DrawBackground();
    MN_DrawMenuBar();
    MN_DrawStatus();
    for (int16_t i = 0; i < WN_WindowCount; i++)
        WNL_DrawWindow(stack[i]);
    DR_UpdateWholeScreen();
}

void WN_RedrawWindow(WindowRecord *window)
{
    if (!started)
        return;
    if (window == topWindow)
        WNL_DrawWindow(window);
    else
        WN_RedrawAll();
    DR_UpdateScreen();
}

void WN_SetTitlePainter(WindowRecord *window, WN_TitlePainter painter)
{
    window->titlePainter = painter;
}

void WN_SetBackground(PlanarImage *picture)
{
    LB_Free(background);
    background = picture;
}

// ---------------------------------------------------------------------------
// Events

WindowRecord *WN_EventWindow(const EventRecord *event)
{
    switch (event->kind) {
    case EV_NONE:
    case EV_KEY:
        return WN_TopWindow();
    case EV_PRESS:
    case EV_RELEASE:
        // Only the client area counts, not the frame or the title strip;
        // hidden windows count too.
        for (int16_t i = static_cast<int16_t>(WN_WindowCount - 1); i >= 0; i--) {
            const WindowRecord *w = stack[i];
            if (w->left <= event->x && event->x < w->right && w->top <= event->y && event->y < w->bottom)
                return stack[i];
        }
        return nullptr;
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------
// Message boxes

void WN_Acknowledge(WindowRecord *window, EV_IdleRoutine idle)
{
    MN_SetModal(1);
    MN_PushStatusText("Click anywhere or press a key to acknowledge this dialog");
    WN_ShowWindow(window, 1);
    // Ends on a key, a click, or a quit request (the window of the program
    // closed), which stays pending for the main loop. Without a screen
    // nobody sees the message, so there is nothing to wait for.
    if (started)
        EV_WaitEvent(idle);
    MN_SetModal(0);
    MN_PopStatus();
    WN_CloseWindow(window);
}

void WN_Message(const char *text, int16_t font, uint8_t colour)
{
    WN_Acknowledge(WN_NewTextWindow(text, font, colour), nullptr);
}

void WN_Printf(const char *format, ...)
{
    // Whatever the arguments, the text stays inside its 128 bytes; the window
    // cuts what does not fit the screen.
    char text[128];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    WN_Message(text, 0, 0);
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

void WN_Startup()
{
    background = nullptr;
    started = true;
    LB_RegisterShutdown(WN_Shutdown);
}

void WN_Shutdown()
{
    started = false;
    LB_Free(background);
    background = nullptr;
}

void WNL_Reset()
{
    for (WindowRecord &w : slots)
        w = WindowRecord{};
    std::fill(std::begin(slotUsed), std::end(slotUsed), false);
    std::fill(std::begin(stack), std::end(stack), nullptr);
    topWindow = nullptr;
    background = nullptr;  // its memory goes with the modelled heap
    started = false;
    WN_WindowCount = 0;
    WN_CurLeft = WN_CurTop = WN_CurRight = WN_CurBottom = WN_CurWidth = WN_CurHeight = 0;
}
