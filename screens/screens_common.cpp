// What the screens share: texts from outside made fit for labels, centred
// controls, boxes kept on the screen, and dialog loops that end when the
// program is asked to quit.
#include "screens/screens_internal.h"

#include "graphics/graphics.h"
#include "platform/pc.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_internal.h"

#include <algorithm>
#include <cstring>

const char kAcknowledgeStatus[] = "Click on the OK button or press Enter to acknowledge this dialog";

namespace {

constexpr int kScreenHeight = 350;
// A window's frame reaches this far outside its client area, outline
// included.
constexpr int kFrameOutside = 11;
// Room kept between the lowest control and the bottom of its window.
constexpr int kControlMargin = 4;

int FontHeight()
{
    DR_SetFont(0);
    return DR_CurrentFont->height;
}

// Keeps the first `keep` lines of a formatted paragraph (lines ended by NUL,
// the whole by 0xFF) and shows "..." at the end of the last one kept.
void CutParagraph(ControlRecord *paragraph, int keep)
{
    char *line = static_cast<char *>(paragraph->data);
    char *last = nullptr;
    for (int n = 0; n < keep && static_cast<unsigned char>(*line) != 0xFF; n++) {
        last = line;
        line += std::strlen(line) + 1;
    }
    *line = static_cast<char>(0xFF);
    if (last) {
        const size_t length = std::strlen(last);
        if (length >= 3)
            std::memcpy(last + length - 3, "...", 3);
    }
}

int LineCount(const ControlRecord *paragraph, int h)
{
    return (paragraph->bottom - paragraph->top) / h;
}

}  // namespace

void LabelText(const char *text, char *out, size_t outSize, int maxWidth)
{
    if (outSize == 0)
        return;
    DR_SetFont(0);
    char fitted[400];
    WNL_FitText(text, fitted, sizeof fitted, maxWidth);
    size_t n = 0;
    for (const char *p = fitted; *p; p++) {
        const size_t need = *p == '&' ? 2 : 1;
        if (n + need >= outSize)
            break;
        out[n++] = *p;
        if (*p == '&')
            out[n++] = '&';
    }
    out[n] = '\0';
}

int LabelRoom(const WindowRecord *window)
{
    DR_SetFont(0);
    // A control's title is padded with a space on each side, and a label is
    // 8 pixels wider than its title.
    return window->right - window->left - 8 - DR_MeasureString("  ");
}

void AddCentred(WindowRecord *window, ControlRecord *control)
{
    CTL_CenterControl(control, window->left, window->top, window->right, window->bottom, 1, 0, 0, 0, 0, 0);
    CT_AddControl(&window->controls, control);
}

ControlRecord *AddControl(WindowRecord *window, uint8_t kind, uint8_t id, int16_t x, int16_t y, const char *title,
                          const char *status, uint8_t key)
{
    ControlRecord *c = CT_NewControl(kind, id, x, y, 0, 0, title, status, key);
    CT_AddControl(&window->controls, c);
    return c;
}

void FitBoxOnScreen(WindowRecord *window)
{
    const int h = FontHeight();
    const int strip = (window->style & WS_TITLE) ? h : 0;
    // The frame's outline stays below the menu bar (one line high) and above
    // the status line (one line and two pixels).
    const int lowestTop = h + kFrameOutside + strip;
    const int highestBottom = kScreenHeight - (h + 2) - kFrameOutside;

    int excess = (window->bottom - window->top) - (highestBottom - lowestTop);
    while (excess > 0) {
        ControlRecord *longest = nullptr;
        for (ControlRecord *c = window->controls; c; c = c->next)
            if (c->kind == CK_Paragraph && c->data && LineCount(c, h) > 1 &&
                (!longest || LineCount(c, h) > LineCount(longest, h)))
                longest = c;
        if (!longest)
            break;
        const int lines = LineCount(longest, h);
        const int drop = std::min(lines - 1, (excess + h - 1) / h);
        const int16_t oldBottom = longest->bottom;
        CutParagraph(longest, lines - drop);
        const int16_t up = static_cast<int16_t>(drop * h);
        longest->bottom = static_cast<int16_t>(longest->bottom - up);
        for (ControlRecord *c = window->controls; c; c = c->next) {
            if (c != longest && c->top >= oldBottom) {
                c->top = static_cast<int16_t>(c->top - up);
                c->bottom = static_cast<int16_t>(c->bottom - up);
            }
        }
        window->bottom = static_cast<int16_t>(window->bottom - up);
        excess -= up;
    }

    if (window->bottom > highestBottom) {
        const int up = std::min<int>(window->bottom - highestBottom, window->top - lowestTop);
        if (up > 0) {
            window->top = static_cast<int16_t>(window->top - up);
            window->bottom = static_cast<int16_t>(window->bottom - up);
        }
    }
}

void HoldControls(WindowRecord *window)
{
    int height = window->bottom - window->top;
    for (const ControlRecord *c = window->controls; c; c = c->next)
        height = std::max(height, c->bottom + kControlMargin);
    window->bottom = static_cast<int16_t>(window->top + height);
    WN_TopWindow();  // the current window rectangle follows
}

bool DialogInterrupted()
{
    return PC_QuitPending();
}
