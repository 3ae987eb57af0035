// Helpers the screens share: texts from outside made fit for a label, and
// the end of a dialog loop when the program is asked to quit.
#pragma once

#include <cstddef>
#include <cstdint>

struct ControlRecord;
struct WindowRecord;

// The status text of the boxes that only wait for OK.
extern const char kAcknowledgeStatus[];

// `text` as a label can show it in font 0: bytes outside 32 to 126 become
// "?", a text wider than `maxWidth` pixels is cut and ends in "...", and
// every "&" is doubled, so that it shows as itself and never marks a hotkey.
// `out` always ends with a NUL.
void LabelText(const char *text, char *out, size_t outSize, int maxWidth);

// The widest text a label in `window` can show, centred, with its frame of
// padding.
int LabelRoom(const WindowRecord *window);

// A control centred across `window`, appended to its chain.
void AddCentred(WindowRecord *window, ControlRecord *control);

// A new control of its natural size at (x, y), added to `window`'s chain.
ControlRecord *AddControl(WindowRecord *window, uint8_t kind, uint8_t id, int16_t x, int16_t y, const char *title,
                          const char *status, uint8_t key);

// Keeps the window of a box that grew with its contents on the screen,
// between the menu bar and the status line: a window too tall to fit loses
// lines from its longest paragraphs (the controls below move up), then the
// window moves up until its frame clears the status line.
void FitBoxOnScreen(WindowRecord *window);

// Grows `window` down until its client area holds every control of its
// chain with a small margin: a mouse click counts only inside the client
// area, so a button reaching below it could not be clicked there.
void HoldControls(WindowRecord *window);

// True when a dialog loop should end now: the window was closed, or a test
// script ran out. The request stays for the main loop.
bool DialogInterrupted();
