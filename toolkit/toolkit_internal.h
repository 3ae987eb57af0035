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
// Controls: records and chains (controls.cpp)

// Sends CM_Destroy to every control from `first` to the end of its chain and
// frees each with its title.
void CTL_FreeChain(ControlRecord *first);
// Unlinks `control` from `*chain`; ends the program when it is not there.
void CTL_DetachControl(ControlRecord **chain, ControlRecord *control);
// Moves `control` (keeping its size) to the middle of a window whose client
// rectangle is given, across and/or down, plus the offsets. A width or
// height of 0 stands for the control's own.
void CTL_CenterControl(ControlRecord *control, int16_t windowLeft, int16_t windowTop, int16_t windowRight,
                       int16_t windowBottom, uint8_t across, uint8_t down, int16_t xOffset, int16_t yOffset,
                       int16_t width, int16_t height);
// The routing state back to power-on (tests).
void CTL_Reset();

// ---------------------------------------------------------------------------
// The critical-error dialog (critical_dialog.cpp)

// Asks Retry or Abort about a device error titled `text`: 1 for Abort (also
// at once when ten windows are open or the status stack has no room for it),
// 0 for Retry. The routing state, the status line, the window stack and the
// pointer are as before when it returns. CT_Startup installs it as the
// library's critical-error dialog.
uint8_t CTL_CriticalErrorDialog(const char *text);

// ---------------------------------------------------------------------------
// Controls: drawing shared by the kinds (control_kinds.cpp)

// 8 when disabled, else 15 when focused, else 0.
uint8_t CTL_TitleColour(uint8_t flags);
// A bevelled face with a black outline, raised or (CF_Pressed) pressed, and
// the title centred on it when one is given.
void CTL_DrawButtonFace(const TitleRecord *title, uint8_t flags, int16_t left, int16_t top, int16_t right,
                        int16_t bottom);
// A small face with a square inside it, filled with the colour when CF_On.
void CTL_DrawMarkBox(uint8_t pressedColour, uint8_t colour, uint8_t flags, int16_t left, int16_t top,
                     int16_t right, int16_t bottom);
// A grey box sunk into the window: dark top and left, white right and bottom.
void CTL_DrawSunkenBox(int16_t left, int16_t top, int16_t right, int16_t bottom);
// DR_Rect for rectangles that may lie partly or wholly off the screen or be
// empty: only the part on the screen is filled, and nothing for no part.
void CTL_Fill(uint8_t colour, int left, int top, int right, int bottom);
// The pixel width of `text` in the current font, without the 16-bit wrap
// of DR_MeasureString (bytes outside 32 to 126 measure as "?").
int CTL_TextWidth(const char *text);
int CTL_CharWidth(unsigned char ch);
// Draws `text` in the current font and colour with the pen at (x, y), cut to
// what fits between x and the right edge of the screen; bytes outside 32 to
// 126 show as "?". Nothing is drawn above the screen. Returns the pixel width
// drawn and leaves the drawn part's rectangle as the last string's.
int CTL_DrawText(const char *text, int x, int y);

// The handlers of the kinds.
uint8_t CTL_TextBoxHandler(ControlRecord *control, uint8_t message);
uint8_t CTL_LabelHandler(ControlRecord *control, uint8_t message);
uint8_t CTL_ParagraphHandler(ControlRecord *control, uint8_t message);
uint8_t CTL_ButtonHandler(ControlRecord *control, uint8_t message);
uint8_t CTL_CheckBoxHandler(ControlRecord *control, uint8_t message);
uint8_t CTL_RadioGroupHandler(ControlRecord *control, uint8_t message);
uint8_t CTL_ListHandler(ControlRecord *control, uint8_t message);
uint8_t CTL_EditHandler(ControlRecord *control, uint8_t message);
// The handler of a custom control before the program installs its own.
uint8_t InvalidCustom(ControlRecord *control, uint8_t message);

// ---------------------------------------------------------------------------
// Controls: routing, focus and tracking (dialog.cpp)

ControlRecord *CTL_NextControl(ControlRecord *chain, ControlRecord *control);
ControlRecord *CTL_PrevControl(ControlRecord *chain, ControlRecord *control);
ControlRecord *CTL_FocusedControl(ControlRecord *chain);
void CTL_MoveFocus(ControlRecord *chain, ControlRecord *control);
// 1 when screen point (x, y) lies in the control (at the current window origin).
uint8_t CTL_HitTest(const ControlRecord *control, int16_t x, int16_t y);
// Follows the mouse until its button is released: the standard CM_Track.
void CTL_TrackMouse(ControlRecord *control);
// Selects a control from the keyboard: focus, a visible press of five
// ticks, then CM_Activate. The standard CM_KeyActivate.
void CTL_KeyActivate(ControlRecord *control);

// One step of following the mouse while a button is held: waits for the
// button's release or the next timer tick, whichever comes first, and takes
// the pointer position into CT_PointerX and CT_PointerY (the release's own
// position when it came). A quit request ends the tracking.
enum CTL_TrackStep : uint8_t {
    CTL_HELD,
    CTL_RELEASED,
    CTL_QUIT,
};
CTL_TrackStep CTL_WaitTrackStep(uint32_t *releaseTime);
