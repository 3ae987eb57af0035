// The display adapter: a model of the EGA/VGA card and its video BIOS.
//
// The drawing code programs it the way it would program the card: through
// its I/O ports (sequencer, graphics controller, CRT controller, attribute
// controller) and through the 64 KB window of display memory at segment
// A000h, where every read loads the four latches and every write goes
// through the graphics controller's write logic into the four bit planes.
// The video BIOS (interrupt 10h) sets modes, loads the palette and answers
// the questions that identify the adapter.
//
// The machine's window (or the headless backend) shows the visible page:
// 350 lines from the CRT start address, each line the offset register's
// value times two bytes after the previous one.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------
// I/O ports of the adapter

enum : uint16_t {
    EGA_ATTRIBUTE = 0x3C0,      // attribute controller: index and data by turns
    EGA_SEQ_INDEX = 0x3C4,      // sequencer
    EGA_SEQ_DATA = 0x3C5,
    EGA_GC_INDEX = 0x3CE,       // graphics controller
    EGA_GC_DATA = 0x3CF,
    EGA_CRTC_INDEX = 0x3D4,     // CRT controller, colour addressing
    EGA_CRTC_DATA = 0x3D5,
    EGA_STATUS = 0x3DA,         // input status 1 (reading it resets the attribute flip-flop)
    EGA_MONO_CRTC_INDEX = 0x3B4,  // CRT controller of a monochrome adapter
    EGA_MONO_CRTC_DATA = 0x3B5,
    EGA_MONO_STATUS = 0x3BA,
};

// Sequencer and graphics controller register numbers.
enum : uint8_t {
    EGA_SEQ_MAP_MASK = 0x02,
    EGA_GC_SET_RESET = 0x00,
    EGA_GC_ENABLE_SET_RESET = 0x01,
    EGA_GC_COLOR_COMPARE = 0x02,
    EGA_GC_DATA_ROTATE = 0x03,
    EGA_GC_READ_MAP = 0x04,
    EGA_GC_MODE = 0x05,
    EGA_GC_COLOR_DONT_CARE = 0x07,
    EGA_GC_BIT_MASK = 0x08,
    EGA_CRTC_START_HIGH = 0x0C,
    EGA_CRTC_START_LOW = 0x0D,
    EGA_CRTC_CURSOR_LOW = 0x0F,
    EGA_CRTC_OFFSET = 0x13,
    EGA_ATTR_OVERSCAN = 0x11,
};

void EGA_OutByte(uint16_t port, uint8_t value);
uint8_t EGA_InByte(uint16_t port);

// ---------------------------------------------------------------------------
// Display memory at A000h: offsets 0 to FFFFh of the four planes.

uint8_t EGA_Read(uint16_t offset);
void EGA_Write(uint16_t offset, uint8_t value);
// A string move inside display memory: n times a read at src then a write of
// what it gave at dst, both counting up. In write mode 1 that copies the
// planes the map mask enables, done at the speed of a memory copy.
void EGA_MoveBytes(uint16_t src, uint16_t dst, uint16_t n);
// A string store: n writes of `value` at dst counting up, done at the speed
// of a memset where the write logic makes every byte the same.
void EGA_StoreBytes(uint16_t dst, uint8_t value, uint16_t n);
// A string move from the program's memory: n writes of src[0..n) at dst
// counting up, done at the speed of a memory copy where the write logic
// stores each byte as it is (write mode 0 replacing every bit, no rotation).
void EGA_WriteBytes(uint16_t dst, const uint8_t *src, uint16_t n);

// ---------------------------------------------------------------------------
// Video BIOS, interrupt 10h. The registers in and out; `table` stands for
// ES:DX where a call takes a table (function 10h, subfunction 02h: 16
// palette registers and the overscan colour).

struct EGA_Regs {
    uint16_t ax, bx, cx, dx;
    const uint8_t *table;
};
void EGA_VideoBios(EGA_Regs &regs);

// ---------------------------------------------------------------------------
// What the machine has. By default the adapter is a VGA on an analogue
// colour monitor when the backend can open a display, and nothing at all
// when it cannot. Tests describe other machines by their answers.

struct EGA_MachineModel {
    bool ps2Bios;           // answers function 1Ah (read display combination)
    uint8_t activeCode;     // its display-combination codes
    uint8_t alternateCode;
    bool egaBios;           // answers function 12h, BL = 10h (EGA information)
    uint8_t egaSwitches;    // CL of that answer: the card's configuration switches
    bool egaMono;           // BH of that answer: a monochrome monitor
    bool colourCrtc;        // a CRT controller answers at 3D4h
    bool monoCrtc;          // a CRT controller answers at 3B4h
    bool monoRetrace;       // bit 7 of port 3BAh changes (a Hercules card)
    uint8_t monoStatusId;   // bits 4 to 6 of port 3BAh
    uint8_t biosMode;       // the video mode the BIOS reports (function 0Fh)
};
// Replaces the machine's answers (null: back to the default machine).
void EGA_SetMachineModel(const EGA_MachineModel *model);
// The answers of the default machine with a display.
EGA_MachineModel EGA_VgaMachine();

// The adapter as it is at power-on (display memory cleared, text mode 3,
// registers at their defaults); the display stays open if it was. Tests.
void EGA_Reset();

// ---------------------------------------------------------------------------
// The display behind the adapter

// Opens the backend's display the first time it is needed; false when there
// is none (the adapter then answers like no adapter at all).
bool EGA_DisplayPresent();
// Why the display could not be opened ("" when it could or was not tried).
const char *EGA_DisplayError();
void EGA_SetDisplayError(const char *reason);

// The current video mode (3 at power-on, 10h in graphics).
uint8_t EGA_Mode();
// True, and cleared, when something the monitor shows changed since the last
// call: the visible page's memory, the palette, the mode, the start address
// or the line length. With `rows` (350 flags, one per row of the picture)
// the flag of each row that changed is set to 1; the others are left alone,
// so that changes can be gathered over several calls.
bool EGA_TakeVisibleChange(uint8_t *rows = nullptr);
// The next run of flagged rows (350 flags, as EGA_TakeVisibleChange sets
// them) at or after row *y, as rows *top to *bottom - 1: gaps of fewer than
// 8 unflagged rows are joined into it, so that nearby changes are converted
// and sent in fewer, larger pieces. *y moves past the run. False when no
// flagged row is left.
bool EGA_NextChangedRun(const uint8_t *rows, int *y, int *top, int *bottom);
// Converts the flagged rows (350 flags, as EGA_TakeVisibleChange sets them)
// into their place in `fresh` and copies into `shown` (the 640 x 350 picture
// the display shows) what differs from it: of each such row, changed[row] is
// set to 1 and columns left[row] to right[row] - 1 span its differences; the
// entries of other rows are left alone. The flags are cleared. A row written
// again as it was (the pointer drawn where it was, a field redrawn) is not
// marked.
void EGA_UpdateShownRows(uint8_t *rows, uint32_t *fresh, uint32_t *shown, uint8_t *changed, int16_t *left,
                         int16_t *right);
// The colour indices (0-15) of the 640 x 350 pixels the monitor shows, row
// by row; all 0 in text mode.
void EGA_VisibleIndices(uint8_t *pixels);
// The same pixels as 32-bit 0xAARRGGBB through the palette registers.
void EGA_VisibleRgb(uint32_t *pixels);
// Only rows top to bottom - 1 of them, into their place in the 640 x 350
// `pixels`; the other rows are left as they are.
void EGA_VisibleRgbRows(uint32_t *pixels, int top, int bottom);
// The same picture as EGA_VisibleRgb, a pixel at a time in the plainest way:
// the reference the fast conversion is checked against (tests).
void EGAL_VisibleRgbPlain(uint32_t *pixels);
// The palette registers (6-bit colour values) and the overscan colour.
uint8_t EGA_PaletteRegister(int index);
uint8_t EGA_Overscan();
// A 6-bit EGA colour value (bits: 0x20 r, 0x10 g, 0x08 b, 0x04 R, 0x02 G,
// 0x01 B; upper case the high intensity bit) as 0xAARRGGBB.
uint32_t EGA_ColourToRgb(uint8_t value);

// Saves the visible page as the next free SHOTnnnn.PNG in the current
// directory (PC_SaveVisiblePage writes it); returns the name used, or null on
// failure.
const char *EGA_SaveScreenshot();

// Direct access to the planes for tests and for showing the picture.
const uint8_t *EGA_Plane(int plane);
// The register state the drawing code leaves behind (tests).
uint8_t EGA_SeqRegister(uint8_t index);
uint8_t EGA_GcRegister(uint8_t index);
uint8_t EGA_CrtcRegister(uint8_t index);
