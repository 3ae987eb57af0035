// Display, drawing page, text, pictures and icons.
//
// The screen is 640 x 350 pixels in 16 colours (graphics mode 10h). All
// drawing goes to the drawing page in display memory and is copied to the
// visible page, rectangle by rectangle, by DR_UpdateScreen. Rectangles are
// left, top, right, bottom with right and bottom exclusive.
#pragma once

#include <cstdint>
#include <cstdio>

// ---------------------------------------------------------------------------
// Display state

extern bool DR_Started;
extern uint8_t DR_Busy;        // raised while the adapter is being programmed
extern bool DR_IsVGA;          // text goes through write mode 3
extern uint16_t DR_LineBytes;  // bytes per scan line: 84, or 80 with "screenshots"
extern uint16_t DR_RowOffset[352];
extern uint16_t DR_VisiblePage;  // segments
extern uint16_t DR_DrawPage;
extern uint16_t DR_SaveArea;     // segment of the pointer's save area (offset 0)
extern uint8_t DR_ByteMasks[64];

void DR_Startup();
void DR_Shutdown();
// 16 palette registers (6-bit EGA colour values) and the overscan colour.
void DR_SetPalette(const uint8_t table[17]);

// Adapter codes of VD_DetectAdapter.
enum : uint8_t {
    VD_NONE = 0,
    VD_MDA = 1,
    VD_CGA = 2,
    VD_EGA = 3,
    VD_MCGA = 4,
    VD_VGA = 5,
    VD_HERCULES = 0x80,
    VD_HERCULES_PLUS = 0x81,
    VD_HERCULES_INCOLOR = 0x82,
};
// The active adapter's code.
uint8_t VD_DetectAdapter();

// ---------------------------------------------------------------------------
// Drawing page and primitives

// A four-plane picture in main memory: the 4-byte header below, followed by
// plane 0 (height rows of (width + 7) / 8 bytes, leftmost pixel in bit 7),
// then planes 1, 2 and 3, without gaps.
struct PlanarImage {
    uint16_t width;
    uint16_t height;
};
inline uint8_t *DR_ImageData(PlanarImage *image)
{
    return reinterpret_cast<uint8_t *>(image) + 4;
}
inline const uint8_t *DR_ImageData(const PlanarImage *image)
{
    return reinterpret_cast<const uint8_t *>(image) + 4;
}

struct DirtyRect {
    uint16_t left, top, right, bottom;  // as requested
    uint16_t offset;                    // top-left byte, the same in both pages
    uint16_t bytes;                     // bytes per row to copy
    uint16_t rows;
};
enum { DR_DIRTY_MAX = 32 };
extern DirtyRect DR_DirtyList[DR_DIRTY_MAX];
extern int DR_DirtyCount;

void DR_Rect(uint16_t colour, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom);
void DR_Frame(uint16_t colour, uint16_t thickness, uint16_t left, uint16_t top, uint16_t right,
              uint16_t bottom);
void DR_DrawImage(const PlanarImage *image, uint16_t x, uint16_t y);
void DR_MarkStringDirty();
void DR_UpdateScreen();
void DR_UpdateWholeScreen();

// The mouse pointer, drawn on the visible page.
extern uint8_t DR_PointerHideCount;
void DR_HidePointer();
void DR_ShowPointer();
void DR_MovePointer(int x, int y);
void DR_SetPointerShape(int shape);  // 0 the arrow, 1 nothing

// The one loop between the display and the input manager: the screen updates
// poll the mouse between strips, so that the pointer keeps up with it during a
// long copy, and the mouse moves the pointer (DR_MovePointer). The input
// manager sits above the display, so it installs its poll (EV_PollMouse) here
// at EV_Startup, saying whether it found a mouse, and removes it at
// EV_Shutdown. Without a poll the updates poll nothing; DR_Startup leaves the
// pointer hidden unless a mouse is already known.
using DR_MousePoll = void (*)();
void DR_SetMouseHook(DR_MousePoll poll, bool mousePresent);

// ---------------------------------------------------------------------------
// Fonts and text

struct FontRecord {
    uint16_t width;    // bytes per glyph row
    uint16_t height;   // rows per glyph and per text line
    uint16_t descent;  // rows below the baseline
    uint8_t widths[96];
    uint8_t *shifted[8];  // copy s: every glyph shifted right by s bits
};

extern FontRecord *DR_CurrentFont;
extern int16_t DR_PenX;
extern int16_t DR_PenY;

void DR_SetFont(int n);
void DR_SetTextColor(uint8_t colour);
uint16_t DR_MeasureString(const char *text);
uint16_t DR_MeasureChar(char ch);
void DR_DrawString(const char *text);
void DR_DrawChar(char ch);
// ---------------------------------------------------------------------------
// Background picture and icons of the database (the files; the start-up steps
// that load them with their status text, window and messages are
// ReadBackground and ReadIcons, app/entry.h).

enum DR_PictureResult : uint8_t {
    DR_PICTURE_READ,          // the picture is in *image
    DR_PICTURE_UNREADABLE,    // its 128-byte header could not be read
    DR_PICTURE_WRONG_FORMAT,  // not 640 x 350 in 4 planes
    DR_PICTURE_NO_MEMORY,     // no room for it, or under 20000 bytes left with it
    DR_PICTURE_SHORT,         // its data ended before the last line
};
// Reads a background picture from an open PCX file: the header's checks, the
// file's palette (set with DR_SetPalette unless the version is 3, which has
// none; it stays in force whatever follows), and the 350 run-length encoded
// lines. The new picture (the caller's) is in *image only when the answer is
// DR_PICTURE_READ.
DR_PictureResult DR_ReadPicture(FILE *file, PlanarImage **image);
// The EGA palette value (6 bits) of a PCX palette entry: each channel in four
// levels, the low level bit as the secondary colour, the high one as primary.
uint8_t DR_PaletteValue(uint8_t red, uint8_t green, uint8_t blue);

enum { DR_MAX_ICONS = 96 };
extern int16_t iconCount;                   // icons loaded, 0 when none
extern PlanarImage *icons[DR_MAX_ICONS];  // 16 x 16 each

enum DR_IconResult : uint8_t {
    DR_ICONS_READ,
    DR_ICONS_UNREADABLE,  // the count unreadable, 0 or above 95, or an icon cut short
    DR_ICONS_NO_MEMORY,
};
// Reads an icon file (a 16-bit count of 1 to 95, then 128 bytes an icon) into
// `icons`. Unless every icon was read, none is kept and iconCount is 0.
DR_IconResult DR_ReadIconFile(FILE *file);
void DR_FreeIcons();
