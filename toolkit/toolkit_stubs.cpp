// Placeholders for the controls until they are built: titles with their "&"
// hotkeys (the menu bar uses them), and the freeing of a window's control
// chain when the window closes.
#include "toolkit/toolkit.h"

#include "graphics/graphics.h"
#include "system/lb.h"
#include "toolkit/toolkit_internal.h"

#include <cstring>

// Registers CT_Shutdown to run at library shutdown; the shutdown itself does nothing.
void CT_Startup()
{
    LB_RegisterShutdown(CT_Shutdown);
}
void CT_Shutdown() {}

// The display copy gets strlen(text) + 1 bytes, which is enough because dropping "&" marks only
// shortens the text. For example, "Sa&ve" becomes "Save" with the mark at 2, so the hotkey is the
// scan code of 'v', hotkeyRight is the width of "Sav" and hotkeyLeft is that minus the width of
// 'v'.
TitleRecord *LB_MakeTitle(uint8_t key, const char *text, const char *status)
{
    auto *title = static_cast<TitleRecord *>(LB_Calloc(sizeof(TitleRecord)));
    char *display = title ? static_cast<char *>(LB_Alloc(std::strlen(text) + 1)) : nullptr;
    char *statusCopy = status && display ? LB_StrDup(status) : nullptr;
    // A null `status` is allowed and leaves the title's status null; only a failed copy of a given
    // status quits.
    if (!title || !display || (status && !statusCopy))
        LB_Quit("LB_MakeTitle: Not enough memory");
    // "&&" is one "&"; a single "&" marks the letter after it (the last mark counts).
    size_t n = 0;
    // Stays -1 when the text has no single "&", and then the hotkey and its underline are left
    // unset.
    long mark = -1;
    for (const char *p = text; *p; p++) {
        if (*p == '&' && p[1] == '&') {
            display[n++] = '&';
            p++;
        } else if (*p == '&') {
            mark = static_cast<long>(n);
        } else {
            display[n++] = *p;
        }
    }
    display[n] = '\0';
    title->key = key;
    title->text = display;
    title->status = statusCopy;
    title->hotkeyLeft = title->hotkeyRight = -1;
    // A trailing "&" marks the terminating NUL, so it gives no hotkey.
    if (mark >= 0 && display[mark]) {
        title->hotkey = EV_ScanCodeOfChar(display[mark]);
        if (!title->hotkey)
            LB_Quit("LB_NewTitle: Unmappable hotkey");
        // The text is cut just after the marked letter so that the measured width ends at that
        // letter's right edge; the letter is then put back.
        char letter = display[mark + 1];
        display[mark + 1] = '\0';
        title->hotkeyRight = static_cast<int16_t>(DR_MeasureString(display));
        display[mark + 1] = letter;
        title->hotkeyLeft = static_cast<int16_t>(title->hotkeyRight - DR_MeasureChar(display[mark]));
    }
    return title;
}

// A title matches either its own key or, only while Alt is held, its hotkey. Events with no scan
// code never match, so a title whose key or hotkey is 0 cannot match through it.
uint8_t LB_TitleMatchesKey(const TitleRecord *title, const EventRecord *event)
{
    if (event->kind != EV_KEY || event->scan == 0)
        return 0;
    return event->scan == title->key || (event->scan == title->hotkey && (event->shift & EV_ALT));
}

void LB_DrawTitle(const TitleRecord *title, uint8_t font, uint8_t colour, int16_t x, int16_t y)
{
    DR_SetFont(font);
    DR_SetTextColor(colour);
    DR_PenX = x;
    DR_PenY = y;
    DR_DrawString(title->text);
    DR_MarkStringDirty();
    // The underline is one pixel tall, on the row at the font's descent above the baseline y, and
    // spans the hotkey letter's columns measured from x.
    if (title->hotkey) {
        const int row = y - DR_CurrentFont->descent;
        DR_Rect(colour, static_cast<uint16_t>(x + title->hotkeyLeft), static_cast<uint16_t>(row),
                static_cast<uint16_t>(x + title->hotkeyRight), static_cast<uint16_t>(row + 1));
    }
}

// Accepts null, so a control without a title can be freed the same way.
void LB_FreeTitle(TitleRecord *title)
{
    if (!title)
        return;
    LB_Free(title->text);
    LB_Free(title->status);
    LB_Free(title);
}

void CTL_FreeChain(ControlRecord *first)
{
    while (first) {
        // The next link is saved before the record is freed. The handler gets CM_Destroy while its
        // record and title still exist.
        ControlRecord *next = first->next;
        first->handler(first, CM_Destroy);
        LB_FreeTitle(first->title);
        LB_Free(first);
        first = next;
    }
}
