// Titles with their "&" hotkeys, and how a dialog's events reach its
// controls: mouse presses by position, keys by direct key, Alt+hotkey or
// focus, Tab and Shift+Tab moving the focus, ticks for the blinking cursor;
// the mouse tracking and keyboard activation every control shares; and the
// dialog loop WaitForId.
#include "toolkit/toolkit_internal.h"

#include "graphics/graphics.h"
#include "input/timer.h"
#include "platform/pc.h"
#include "system/lb.h"

#include <algorithm>
#include <cstring>

WindowRecord *CT_DialogWindow = nullptr;
int16_t CT_PointerX = 0, CT_PointerY = 0;
const EventRecord *CT_KeyEvent = nullptr;
uint8_t CT_ActivatedId = 0;
uint32_t CT_LastTick = 0;
uint32_t CT_ElapsedTicks = 0;
uint8_t CT_TabUsed = 0;

namespace {

// The press of a control selected from the keyboard stays visible until the
// tick count has passed the tick before it by this much.
constexpr uint32_t kPressTicks = 4;

uint8_t Send(ControlRecord *control, uint8_t message)
{
    return control->handler(control, message);
}

int16_t Clamp16(int value)
{
    return static_cast<int16_t>(std::clamp(value, -32768, 32767));
}

}  // namespace

// ---------------------------------------------------------------------------
// Titles

TitleRecord *LB_MakeTitle(uint8_t key, const char *text, const char *status)
{
    TitleRecord *title =
        static_cast<TitleRecord *>(LB_CallocRecords(1, sizeof(TitleRecord), LB_TITLE_RECORD_SIZE));
    if (!text)
        text = "";
    char *display = title ? static_cast<char *>(LB_Alloc(std::strlen(text) + 1)) : nullptr;
    char *statusCopy = (display && status) ? LB_StrDup(status) : nullptr;
    if (!title || !display || (status && !statusCopy))
        LB_Quit("LB_MakeTitle: Not enough memory");

    // "&&" is a plain "&"; a single "&" marks the letter after it (the last
    // mark counts). Bytes the font has no glyph for show as "?", since titles
    // may be made from a database's texts.
    size_t n = 0;
    long mark = -1;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
        if (*p == '&') {
            if (p[1] == '&') {
                display[n++] = '&';
                p++;
            } else {
                mark = static_cast<long>(n);
            }
            continue;
        }
        display[n++] = static_cast<char>((*p < 32 || *p > 126) ? '?' : *p);
    }
    display[n] = '\0';

    title->key = key;
    title->text = display;
    title->status = statusCopy;
    title->hotkeyLeft = title->hotkeyRight = -1;
    if (mark >= 0) {
        title->hotkey = EV_ScanCodeOfChar(display[mark]);
        if (title->hotkey == 0)
            LB_Quit("LB_NewTitle: Unmappable hotkey");
        int before = 0;
        for (long i = 0; i < mark; i++)
            before = std::min(before + CTL_CharWidth(static_cast<unsigned char>(display[i])), 32767);
        title->hotkeyLeft = Clamp16(before);
        title->hotkeyRight = Clamp16(before + CTL_CharWidth(static_cast<unsigned char>(display[mark])));
    }
    return title;
}

uint8_t LB_TitleMatchesKey(const TitleRecord *title, const EventRecord *event)
{
    if (!title || !event || event->kind != EV_KEY || event->scan == 0)
        return 0;
    if (event->scan == title->key)
        return 1;
    return event->scan == title->hotkey && (event->shift & EV_ALT);
}

void LB_DrawTitle(const TitleRecord *title, uint8_t font, uint8_t colour, int16_t x, int16_t y)
{
    if (!title)
        return;
    DR_SetFont(font);
    DR_SetTextColor(colour);
    const int drawn = CTL_DrawText(title->text, x, y);
    DR_MarkStringDirty();
    // The hotkey letter is underlined on the row just below the baseline,
    // when it was drawn.
    if (title->hotkey && title->hotkeyRight <= drawn && DR_CurrentFont) {
        const int row = y - DR_CurrentFont->descent;
        CTL_Fill(colour, x + title->hotkeyLeft, row, x + title->hotkeyRight, row + 1);
    }
}

void LB_FreeTitle(TitleRecord *title)
{
    if (!title)
        return;
    LB_Free(title->text);
    LB_Free(title->status);
    LB_Free(title);
}

// ---------------------------------------------------------------------------
// Chains and focus

ControlRecord *CTL_NextControl(ControlRecord *chain, ControlRecord *control)
{
    if (!control || !control->next)
        return chain;
    return control->next;
}

ControlRecord *CTL_PrevControl(ControlRecord *chain, ControlRecord *control)
{
    ControlRecord *previous = nullptr;
    for (ControlRecord *c = chain; c; c = c->next) {
        if (control && c->next == control)
            return c;
        previous = c;
    }
    return previous;  // the last one: before the first, or for null
}

ControlRecord *CTL_FocusedControl(ControlRecord *chain)
{
    for (ControlRecord *c = chain; c; c = c->next)
        if (c->flags & CF_Focused)
            return c;
    return nullptr;
}

void CTL_MoveFocus(ControlRecord *chain, ControlRecord *control)
{
    if (control->flags & CF_Focused)
        return;
    if (ControlRecord *focused = CTL_FocusedControl(chain))
        Send(focused, CM_Unfocus);
    Send(control, CM_Focus);
}

uint8_t CTL_HitTest(const ControlRecord *control, int16_t x, int16_t y)
{
    const int rx = x - WN_CurLeft, ry = y - WN_CurTop;
    return rx >= control->left && rx < control->right && ry >= control->top && ry < control->bottom;
}

// ---------------------------------------------------------------------------
// Following the mouse and the keyboard's press

CTL_TrackStep CTL_WaitTrackStep(uint32_t *releaseTime)
{
    // The fetch waits for input or the next tick, so following the mouse
    // costs no processor time while it stays still. A release that came
    // before the window was closed still counts.
    const EventRecord *e = EV_GetEvent(EV_RELEASE);
    if (e->kind == EV_RELEASE) {
        CT_PointerX = e->x;
        CT_PointerY = e->y;
        if (releaseTime)
            *releaseTime = e->time;
        return CTL_RELEASED;
    }
    // The fetch polled the mouse.
    CT_PointerX = EV_MouseX;
    CT_PointerY = EV_MouseY;
    if (PC_QuitPending())
        return CTL_QUIT;
    // A release that was never reported (the pointer was hidden when it
    // came) must not leave the control waiting for the next click.
    if (EV_MousePresent && EV_MouseButtons == 0) {
        if (releaseTime)
            *releaseTime = SN_Ticks;
        return CTL_RELEASED;
    }
    return CTL_HELD;
}

void CTL_TrackMouse(ControlRecord *control)
{
    const bool disabled = control->flags & CF_Disabled;
    EV_PollMouse();
    MN_PushStatusText(nullptr);
    // The press position is tested first; the release decides with its own
    // position, so a click whose press and release came together still
    // counts.
    bool inside = false;
    CTL_TrackStep step = CTL_HELD;
    for (;;) {
        const bool now = Send(control, CM_TrackTest) != 0;
        if (step != CTL_HELD) {
            inside = now && step == CTL_RELEASED;
            break;
        }
        if (now != inside) {
            if (!disabled)
                Send(control, now ? CM_Press : CM_Release);
            if (!now)
                MN_SetStatus(nullptr);
            else if (disabled)
                MN_SetStatus("This item is disabled");
            else
                Send(control, CM_ShowStatus);
            inside = now;
        }
        DR_UpdateScreen();
        step = CTL_WaitTrackStep(nullptr);
    }
    MN_PopStatus();
    if (!disabled) {
        if (inside) {
            CT_ActivatedId = control->id;
            Send(control, CM_Activate);
        } else {
            Send(control, CM_Release);
        }
    }
    DR_UpdateScreen();
}

void CTL_KeyActivate(ControlRecord *control)
{
    if (CT_DialogWindow)
        for (ControlRecord *c = CT_DialogWindow->controls; c; c = c->next)
            if (c != control && (c->flags & CF_Focused)) {
                Send(c, CM_Unfocus);
                break;
            }
    Send(control, CM_Focus);
    const uint32_t before = SN_Ticks;
    Send(control, CM_Press);
    DR_UpdateScreen();
    SN_WaitUntil(before + kPressTicks + 1);
    Send(control, CM_Activate);
    DR_UpdateScreen();
}

// ---------------------------------------------------------------------------
// Routing

void CT_DrawControls(ControlRecord *chain)
{
    CT_LastTick = SN_Ticks;
    for (ControlRecord *c = chain; c; c = c->next) {
        bool sole = true;
        for (ControlRecord *o = chain; o && sole; o = o->next)
            if (o != c && o->kind == c->kind)
                sole = false;
        if (sole)
            c->flags |= CF_Sole;
        else
            c->flags &= static_cast<uint8_t>(~CF_Sole);
        Send(c, CM_Reset);
    }
    CT_TabUsed = 0;
}

namespace {

// Tab and Shift+Tab: the focus to the next (previous) enabled control,
// wrapping around the chain.
void MoveFocusByTab(ControlRecord *chain, const EventRecord *event)
{
    ControlRecord *focused = CTL_FocusedControl(chain);
    ControlRecord *start = focused ? focused : chain;
    if (!start)
        return;
    const bool backwards = event->shift & (EV_LEFT_SHIFT | EV_RIGHT_SHIFT);
    ControlRecord *to = start;
    do
        to = backwards ? CTL_PrevControl(chain, to) : CTL_NextControl(chain, to);
    while (to != start && (to->flags & CF_Disabled));
    if (to == start && (focused || (to->flags & CF_Disabled)))
        return;
    if (focused)
        Send(focused, CM_Unfocus);
    Send(to, CM_Focus);
    DR_UpdateScreen();
    CT_TabUsed = 1;
}

}  // namespace

uint8_t CT_HandleEvent(ControlRecord *chain, const EventRecord *event)
{
    CT_DialogWindow = WN_TopWindow();
    const uint8_t kind = event ? event->kind : static_cast<uint8_t>(EV_NONE);
    if (kind == EV_PRESS) {
        CT_PointerX = event->x;
        CT_PointerY = event->y;
        for (ControlRecord *c = chain; c; c = c->next) {
            if (Send(c, CM_HitTest)) {
                CT_ActivatedId = 0;
                Send(c, CM_Track);
                return CT_ActivatedId;
            }
        }
    } else if (kind == EV_KEY) {
        CT_KeyEvent = event;
        for (ControlRecord *c = chain; c; c = c->next) {
            if (!(c->flags & CF_Disabled) && Send(c, CM_KeyTest)) {
                Send(c, CM_KeyActivate);
                return c->id;
            }
        }
        if (event->scan == EV_SCAN_TAB)
            MoveFocusByTab(chain, event);
    }

    const uint32_t now = SN_Ticks;
    CT_ElapsedTicks = now - CT_LastTick;
    CT_LastTick = now;
    bool redrew = false;
    for (ControlRecord *c = chain; c; c = c->next)
        if (Send(c, CM_Tick))
            redrew = true;
    if (redrew)
        DR_UpdateScreen();
    return 0;
}

uint8_t WaitForId()
{
    for (;;) {
        // Closing the window answers the dialog with Cancel; the request
        // stays for the main loop, which then offers to quit.
        if (PC_QuitPending())
            return CT_ID_CANCEL;
        EventRecord *event = EV_GetEvent(EV_ALL);
        WindowRecord *window = WN_EventWindow(event);
        if (window && window == WN_TopWindow())
            if (uint8_t id = CT_HandleEvent(window->controls, event))
                return id;
    }
}

void CTL_Reset()
{
    CT_DialogWindow = nullptr;
    CT_PointerX = CT_PointerY = 0;
    CT_KeyEvent = nullptr;
    CT_ActivatedId = 0;
    CT_LastTick = 0;
    CT_ElapsedTicks = 0;
    CT_TabUsed = 0;
}
