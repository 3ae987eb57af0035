// What the display manager's files share among themselves and with their
// tests: the steps of the start-up, the dirty list's entry, the font reader,
// the low-level adapter operations and the resets. Nothing above the display
// uses them.
#pragma once

#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------
// Start-up (display.cpp)

void DRL_SetMode(uint8_t mode);
void DRL_SetLineWidth(uint16_t bytes);
void DRL_BuildMaskTable();
// The second adapter found by the last VD_DetectAdapter (and the first).
void VD_LastDetection(uint8_t primary[2], uint8_t secondary[2]);

// ---------------------------------------------------------------------------
// Drawing page and pointer (drawing.cpp)

// Records a rectangle in the dirty list (the primitives do it themselves).
void DRL_AddDirty(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom);
// Where the pointer is drawn now: false when it is not on the screen.
bool DR_PointerDrawnAt(int *x, int *y);
// True when the input manager has installed its mouse poll and found a mouse.
bool DRL_MouseKnown();

// Low-level operations on the adapter. Addresses are offsets into the
// display memory at A000h; the drawing page's offsets are 16 * (segment -
// A000h) bytes on from the visible page's.
void VD_FillBytes(uint16_t dst, uint16_t skip, uint16_t n, uint16_t m);
void VD_FillColumn(uint16_t dst, uint16_t skip, uint16_t m);
void VD_LatchCopy(uint16_t src, uint16_t dst, uint16_t srcSkip, uint16_t dstSkip, uint16_t n, uint16_t m);
void VD_CopyPlanes(const uint8_t *src, uint16_t dst, uint16_t dstSkip, uint32_t srcPlaneSkip, uint16_t n,
                   uint16_t m, uint16_t srcSkip = 0);
void VD_DrawPointerMasks(const uint8_t *andMask, const uint8_t *xorMask, uint16_t dst, uint16_t skip,
                         uint16_t n, uint16_t m);
// One graphics-controller or sequencer register, written with interrupts off.
void VDL_SetRegister(uint16_t indexPort, uint8_t index, uint8_t value);

// ---------------------------------------------------------------------------
// Fonts and text (text.cpp)

// Loads font n (only 0, from FONT1.EGA): a step of DR_Startup.
void DRL_LoadFont(int n);
// Reads a font in the FONT1.EGA layout from an open file into font 0.
void DRL_ReadFont(FILE *file, const char *name);
// The rectangle of the last DR_DrawString.
void DRL_LastStringRect(uint16_t rect[4]);
// Composes a string's glyphs into the scratch rows (e bytes each).
void VD_DrawText(const char *text, uint8_t *scratch, uint16_t e);

// ---------------------------------------------------------------------------
// Resets (the tests' power-on reset)

// Puts the display manager back to its state before DR_Startup (the font's
// memory is not freed: the heap is wiped after it).
void DRL_Reset();
void DRL_ResetDrawing();
void DRL_ResetText();
void DRL_ResetIcons();
