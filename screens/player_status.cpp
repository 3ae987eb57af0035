// The player status window under the question window (every player's
// question, right answers, misses, hints, bonuses and score, the current
// player's row highlighted), and the pause: a black "Paused" window over the
// question window in which white dots fall, pile up and melt away.
#include "screens/screens.h"

#include "game/game.h"
#include "graphics/graphics.h"
#include "input/events.h"
#include "input/timer.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "toolkit/toolkit.h"
#include "toolkit/toolkit_internal.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int16_t kLeft = 20, kRight = 620, kBottom = 318;
// The spaces line the headings up over the columns the painter fills.
constexpr char kStatusTitle[] =
    "Name               Question      Correct      Missed      Hints Used      Bonuses      Score";
// Centre of each number column, from the window's left.
constexpr int kQuestionColumn = 165, kCorrectColumn = 243, kMissedColumn = 317, kHintsColumn = 400,
              kBonusesColumn = 480, kScoreColumn = 550;
// A name ends this far before the first number column's centre.
constexpr int kNameRoom = kQuestionColumn - 5 - 24;

WindowRecord *statusWindow = nullptr;

int FontHeight()
{
    DR_SetFont(0);
    return DR_CurrentFont ? DR_CurrentFont->height : 14;
}

// The pause: its window, and the animation's state. Rows and columns are
// counted from the origin, rows downwards; the origin lies 3 pixels left of
// and 5 above the window's client area, on its sunken edge.
constexpr int kMaxColumns = 640 + 6;
WindowRecord *pauseWindow = nullptr;
struct Column {
    uint8_t falling;
    int16_t dotY;
    int16_t speed;
    int16_t pileTop;
};
Column columns[kMaxColumns];
int originX = 0, originY = 0;
int columnCount = 0;  // C
int height = 0;       // H
int third = 0;        // H / 3
bool spawning = true;
bool melting = false;
uint32_t lastStep = 0;  // the tick of the last step

// One graphics-controller register: its index, then its value, with
// interrupts off so that nothing comes between the two writes.
void SetGcRegister(uint8_t index, uint8_t value)
{
    const bool was = PC_DisableInterrupts();
    EGA_OutByte(EGA_GC_INDEX, index);
    EGA_OutByte(static_cast<uint16_t>(EGA_GC_INDEX + 1), value);
    PC_RestoreInterrupts(was);
}

uint16_t PageOffset(uint16_t segment)
{
    return static_cast<uint16_t>((segment - 0xA000) * 16);
}

}  // namespace

// ---------------------------------------------------------------------------
// Status window

void OpenStatusWindow()
{
    const int line = FontHeight();
    const int n = std::clamp<int>(gameState.numPlayers, 1, MAX_PLAYERS);
    statusWindow = WN_NewWindow(DrawStatusWindow, kLeft, static_cast<int16_t>(kBottom - line * n), kRight, kBottom,
                                WS_TITLE);
    statusWindow->title = kStatusTitle;
    WN_ShowWindow(statusWindow, 1);
}

void CloseStatusWindow()
{
    if (statusWindow)
        WN_CloseWindow(statusWindow);
    statusWindow = nullptr;
}

void RedrawStatusWindow()
{
    if (statusWindow)
        WN_RedrawWindow(statusWindow);
}

WindowRecord *StatusWindow()
{
    return statusWindow;
}

void DrawStatusWindow(WindowRecord *window)
{
    const int line = FontHeight();
    const int l = window->left, t = window->top, r = window->right;
    const int n = std::clamp<int>(gameState.numPlayers, 0, MAX_PLAYERS);
    DR_SetTextColor(0);
    for (int i = 0; i < n; i++) {
        const Player &p = players[i];
        const int y = t + line * (i + 1);
        DR_Rect(i == gameState.currentPlayer ? 15 : 7, static_cast<uint16_t>(l), static_cast<uint16_t>(y - line),
                static_cast<uint16_t>(r), static_cast<uint16_t>(y));
        // A long name is cut before the first column of numbers.
        char name[NAME_SIZE + 4];
        WNL_FitText(p.name, name, sizeof name, kNameRoom);
        if (name[0]) {
            DR_SetTextColor(0);
            DR_PenX = static_cast<int16_t>(l + 5);
            DR_PenY = static_cast<int16_t>(y);
            DR_DrawString(name);
        }
        const int16_t baseline = static_cast<int16_t>(y);
        DrawStatusNumber(p.stats.question + 1, static_cast<int16_t>(l + kQuestionColumn), baseline);
        DrawStatusNumber(p.stats.correct, static_cast<int16_t>(l + kCorrectColumn), baseline);
        DrawStatusNumber(p.stats.missed, static_cast<int16_t>(l + kMissedColumn), baseline);
        DrawStatusNumber(p.stats.hints, static_cast<int16_t>(l + kHintsColumn), baseline);
        DrawStatusNumber(p.stats.bonuses, static_cast<int16_t>(l + kBonusesColumn), baseline);
        DrawStatusNumber(p.stats.score, static_cast<int16_t>(l + kScoreColumn), baseline);
    }
}

void DrawStatusNumber(int value, int16_t x, int16_t y)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    DR_SetFont(0);
    DR_SetTextColor(0);
    DR_PenX = static_cast<int16_t>(x - DR_MeasureString(text) / 2 - 4);
    DR_PenY = y;
    DR_DrawString(text);
}

// ---------------------------------------------------------------------------
// Pause

void PauseGame()
{
    const long started = static_cast<long>(PC_Seconds());
    WindowRecord *top = WN_TopWindow();

    pauseWindow = WN_NewTextWindow(" ", 0, 0);
    pauseWindow->background = 0;
    pauseWindow->bevel = 8;
    pauseWindow->style = WS_TITLE;
    pauseWindow->title = "Paused";
    if (top) {
        pauseWindow->left = top->left;
        pauseWindow->top = top->top;
        pauseWindow->right = top->right;
        pauseWindow->bottom = top->bottom;
    }
    InitPauseAnimation();

    // Only a key ends the pause: with the pointer hidden, the mouse reports
    // no buttons.
    DR_HidePointer();
    WN_Acknowledge(pauseWindow, PauseAnimate);
    pauseWindow = nullptr;
    // The pointer comes back only when nothing else keeps it hidden (no mouse,
    // for one).
    DR_ShowPointer();

    MoveQuestionDeadline(static_cast<long>(PC_Seconds()) - started);
}

void InitPauseAnimation()
{
    const WindowRecord *w = pauseWindow;
    originX = w ? w->left - 3 : 0;
    originY = w ? w->top - 5 : 0;
    columnCount = w ? std::clamp(w->right - w->left + 6, 0, kMaxColumns) : 0;
    height = w ? w->bottom - w->top + 8 : 0;
    third = height / 3;
    for (Column &c : columns)
        c = Column{0, 0, 0, static_cast<int16_t>(height)};
    spawning = true;
    melting = false;
    lastStep = SN_Ticks;
}

void PauseAnimate()
{
    // One step per timer tick, however often the wait calls it.
    if (SN_Ticks == lastStep)
        return;
    lastStep = SN_Ticks;

    DR_Busy++;
    // Writes take their colour from the set/reset register, on all planes.
    SetGcRegister(EGA_GC_ENABLE_SET_RESET, 0x0F);
    bool fell = false, melted = false;
    const int c = columnCount;
    for (int i = 0; i < c; i++) {
        Column &col = columns[i];
        if (col.falling) {
            fell = true;
            PausePlot(i, col.dotY, false);
            col.dotY = static_cast<int16_t>(col.dotY + col.speed);
            if (col.dotY >= col.pileTop - 1) {
                col.falling = 0;
                col.dotY = col.pileTop;
                col.pileTop--;
                if (col.pileTop <= third)
                    spawning = false;
                // A dot slides off a pile that stands higher than its neighbour's,
                // unless the neighbour's own dot is about to land there.
                auto slides = [&](const Column &n) {
                    return n.pileTop > col.pileTop + 1 && !(n.falling && n.dotY >= col.pileTop - 4);
                };
                if (i > 0 && slides(columns[i - 1])) {
                    Column &left = columns[i - 1];
                    left.pileTop--;
                    col.pileTop++;
                    PausePlot(i - 1, left.pileTop, true);
                } else if (i < c - 1 && slides(columns[i + 1])) {
                    Column &right = columns[i + 1];
                    right.pileTop--;
                    col.pileTop++;
                    PausePlot(i + 1, right.pileTop, true);
                } else {
                    PausePlot(i, col.dotY, true);
                }
            } else {
                PausePlot(i, col.dotY, true);
            }
        } else if (spawning) {
            if (LB_RandomBelow(std::max(c / 2, 1)) == 0) {
                col.falling = 1;
                col.dotY = 0;
                col.speed = LB_RandomBelow(3) != 0 ? 1 : 2;
            }
        } else if (melting && col.pileTop < height) {
            melted = true;
            PausePlot(i, col.pileTop, false);
            col.pileTop++;
        }
    }
    if (!fell && !spawning && !melting) {
        melting = true;
    } else if (!melted && melting) {
        melting = false;
        spawning = true;
    }
    // Back to plain writes: no set/reset planes, every bit writable.
    SetGcRegister(EGA_GC_ENABLE_SET_RESET, 0);
    SetGcRegister(EGA_GC_BIT_MASK, 0xFF);
    DR_Busy--;
}

void PausePlot(int column, int row, bool on)
{
    const int x = originX + column, y = originY + row;
    if (x < 0 || x >= 640 || y < 0 || y >= 350)
        return;
    // The first two rows and columns lie on the window's sunken edge.
    const bool edge = row < 2 || column < 2;
    const uint8_t colour = edge ? (on ? 7 : 8) : (on ? 15 : 0);
    const uint16_t at = static_cast<uint16_t>(PageOffset(DR_VisiblePage) + DR_RowOffset[y] + x / 8);
    SetGcRegister(EGA_GC_ENABLE_SET_RESET, 0x0F);
    SetGcRegister(EGA_GC_SET_RESET, colour);
    SetGcRegister(EGA_GC_BIT_MASK, static_cast<uint8_t>(0x80 >> (x % 8)));
    // The read loads the latches, so the other seven pixels keep their colour.
    const uint8_t latched = EGA_Read(at);
    EGA_Write(at, latched);
}

void ResetPlayerStatus()
{
    statusWindow = nullptr;
    pauseWindow = nullptr;
    for (Column &c : columns)
        c = Column{};
    originX = originY = columnCount = height = third = 0;
    spawning = true;
    melting = false;
    lastStep = 0;
}
