// Names shared inside the toolkit: the window manager's drawing steps, the
// menu bar's and status line's helpers, the control chains' internals, and
// the resets that the tests use to start each case at power-on.
#pragma once

#include "toolkit/toolkit.h"

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// Windows (windows.cpp)

// The stack position of `window` (0 is the bottom). Ends the program for a
// null pointer or one that is not an open window.
int16_t WNL_FindWindowIndex(WindowRecord *window);
// The window at stack position `index`, or null (tests).
WindowRecord *WNL_WindowAt(int16_t index);
// Frame, title strip, client colour, painter and controls of one window.
void WNL_DrawWindow(WindowRecord *window);
void WNL_DrawBackground();
void WNL_DefaultTitlePainter(WindowRecord *window, int16_t left, int16_t top, int16_t right, int16_t bottom);
void WNL_TextWindowPainter(WindowRecord *window);
// Copies `text` into `out` as it can be shown: bytes outside 32 to 126 become
// "?", and a text wider than `maxWidth` pixels (in the current font) or longer
// than `out` holds is cut and ends in "...". `out` always ends with a NUL.
void WNL_FitText(const char *text, char *out, size_t outSize, int maxWidth);
// The widest text a text window can show in the current font: its frame
// then still lies wholly on the screen.
int WNL_TextWindowMaxWidth();
void WNL_Reset();

// ---------------------------------------------------------------------------
// Menu bar (menu_bar.cpp) and status line (status_line.cpp)

// A zero-filled menu record; ends the program when memory runs out.
MenuRecord *MNL_AllocMenu();
// Depth-first from the bar's root: a record, its children, its next sibling.
MenuRecord *MNL_FindMenu(uint8_t id);
// The record under (x, y): with depth 2 from the root, one of the bar's items,
// else the root itself when the point lies on the bar, else null.
MenuRecord *MNL_MenuAt(MenuRecord *menu, int16_t x, int16_t y, int depth);
void MNL_DrawMenuItem(MenuRecord *menu);
void MNL_FreeMenuTree(MenuRecord *menu);
MenuRecord *MNL_Root();  // the bar itself; null before MN_Startup
// Recomputes the free-memory and clock text into MN_StatusInfo; true when it
// changed.
bool MNL_FormatStatusInfo();
void MNL_Reset();

// ---------------------------------------------------------------------------
// Controls

// Sends CM_Destroy to every control from `first` to the end of its chain and
// frees each with its title.
void CTL_FreeChain(ControlRecord *first);
