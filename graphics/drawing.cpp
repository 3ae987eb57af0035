// The drawing page: filled rectangles, frames and planar images, the list of
// dirty rectangles that DR_UpdateScreen copies to the visible page, and the
// mouse pointer, which lives on the visible page with the background under
// it kept in the save area.
#include "graphics/graphics.h"
#include "graphics/graphics_internal.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "system/lb.h"

#include <algorithm>
#include <cstring>

DirtyRect DR_DirtyList[DR_DIRTY_MAX];
int DR_DirtyCount = 0;
uint8_t DR_PointerHideCount = 0;

namespace {

constexpr uint16_t kScreenWidth = 640;
constexpr uint16_t kScreenHeight = 350;

// Pixels from a bit position to the end of the byte.
const uint8_t kLeftEdge[8] = {0xFF, 0x7F, 0x3F, 0x1F, 0x0F, 0x07, 0x03, 0x01};

// The pointer shapes: AND rows and XOR rows, leftmost pixel first; missing
// rows are empty.
const char *const kArrowAnd[16] = {
    "100",        "1000",        "10000",        "100000",     "1000000",    "10000000",
    "100000000",  "1000000000",  "10000000000",  "100000000000", "10000000", "100010000",
    "100110000",  "1111110000",  "1111110000",   "1111111000",
};
const char *const kArrowXor[16] = {
    nullptr,     "001",       "0011",      "00111",     "001111",    "0011111",
    "00111111",  "001111111", "0011111111", "0011111",  "0011011",   "00100011",
    "00000011",  "000000011", "000000011", nullptr,
};
const char *const kEmpty[16] = {};

struct PointerState {
    bool drawn;
    int x, y;          // where it was last drawn
    uint16_t address;  // its top-left byte on the visible page
    uint8_t andMasks[8][16][3];
    uint8_t xorMasks[8][16][3];
};
PointerState pointer;

// The input manager's mouse poll (DR_SetMouseHook).
DR_MousePoll mousePoll = nullptr;
bool mouseKnown = false;

void PollMouse()
{
    if (mousePoll)
        mousePoll();
}

uint16_t PageOffset(uint16_t segment)
{
    return static_cast<uint16_t>((segment - 0xA000) * 16);
}

uint16_t RowAddress(uint16_t segment, uint16_t row)
{
    return static_cast<uint16_t>(PageOffset(segment) + DR_RowOffset[row]);
}

void TakePointerOff()
{
    if (!pointer.drawn)
        return;
    VD_LatchCopy(PageOffset(DR_SaveArea), pointer.address, 0, static_cast<uint16_t>(DR_LineBytes - 3), 3, 16);
    pointer.drawn = false;
}

void DrawPointerAt(int x, int y)
{
    TakePointerOff();
    uint16_t address = static_cast<uint16_t>(RowAddress(DR_VisiblePage, static_cast<uint16_t>(y)) + x / 8);
    VD_LatchCopy(address, PageOffset(DR_SaveArea), static_cast<uint16_t>(DR_LineBytes - 3), 0, 3, 16);
    VD_DrawPointerMasks(&pointer.andMasks[x % 8][0][0], &pointer.xorMasks[x % 8][0][0], address,
                        static_cast<uint16_t>(DR_LineBytes - 3), 3, 16);
    pointer.drawn = true;
    pointer.x = x;
    pointer.y = y;
    pointer.address = address;
}

// One shape row as the first two mask bytes: '1' sets a bit; short rows are
// padded with `pad`.
void ShapeRow(const char *row, char pad, uint8_t out[2])
{
    out[0] = out[1] = 0;
    size_t length = row ? std::strlen(row) : 0;
    for (int i = 0; i < 16; i++) {
        char c = i < static_cast<int>(length) ? row[i] : pad;
        if (c == '1')
            out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    }
}

// The 24-bit row shifted right by one bit, `in` entering at the left.
void ShiftRow(const uint8_t from[3], uint8_t to[3], uint8_t in)
{
    to[0] = static_cast<uint8_t>(from[0] >> 1 | in << 7);
    to[1] = static_cast<uint8_t>(from[1] >> 1 | (from[0] & 1) << 7);
    to[2] = static_cast<uint8_t>(from[2] >> 1 | (from[1] & 1) << 7);
}

}  // namespace

// ---------------------------------------------------------------------------
// Low-level operations on the adapter

void VD_FillBytes(uint16_t dst, uint16_t skip, uint16_t n, uint16_t m)
{
    // Set/reset supplies the colour to all four planes; the byte written
    // does not matter.
    for (uint16_t row = 0; row < m; row++) {
        EGA_StoreBytes(dst, 0xFF, n);  // a string store along the row
        dst = static_cast<uint16_t>(dst + n + skip);
    }
}

void VD_FillColumn(uint16_t dst, uint16_t skip, uint16_t m)
{
    // Reading loads the latches, so that the pixels outside the bit mask
    // keep their colour when the byte is written back.
    for (uint16_t row = 0; row < m; row++) {
        uint8_t value = EGA_Read(dst);
        EGA_Write(dst, value);
        dst = static_cast<uint16_t>(dst + 1 + skip);
    }
}

void VD_LatchCopy(uint16_t src, uint16_t dst, uint16_t srcSkip, uint16_t dstSkip, uint16_t n, uint16_t m)
{
    // Write mode 1: each write stores the four latches the read before it
    // loaded, so one pass copies all four planes.
    VDL_SetRegister(EGA_GC_INDEX, EGA_GC_MODE, 1);
    for (uint16_t row = 0; row < m; row++) {
        EGA_MoveBytes(src, dst, n);  // a string move along the row
        src = static_cast<uint16_t>(src + n + srcSkip);
        dst = static_cast<uint16_t>(dst + n + dstSkip);
    }
    VDL_SetRegister(EGA_GC_INDEX, EGA_GC_MODE, 0);
}

void VD_CopyPlanes(const uint8_t *src, uint16_t dst, uint16_t dstSkip, uint32_t srcPlaneSkip, uint16_t n,
                   uint16_t m, uint16_t srcSkip)
{
    for (int plane = 0; plane < 4; plane++) {
        VDL_SetRegister(EGA_SEQ_INDEX, EGA_SEQ_MAP_MASK, static_cast<uint8_t>(1 << plane));
        uint16_t to = dst;
        for (uint16_t row = 0; row < m; row++) {
            EGA_WriteBytes(to, src, n);
            to = static_cast<uint16_t>(to + n + dstSkip);
            src += n + srcSkip;
        }
        src += srcPlaneSkip;
    }
    VDL_SetRegister(EGA_SEQ_INDEX, EGA_SEQ_MAP_MASK, 0x0F);
}

void VD_DrawPointerMasks(const uint8_t *andMask, const uint8_t *xorMask, uint16_t dst, uint16_t skip,
                         uint16_t n, uint16_t m)
{
    for (int plane = 0; plane < 4; plane++) {
        VDL_SetRegister(EGA_GC_INDEX, EGA_GC_READ_MAP, static_cast<uint8_t>(plane));
        VDL_SetRegister(EGA_SEQ_INDEX, EGA_SEQ_MAP_MASK, static_cast<uint8_t>(1 << plane));
        uint16_t to = dst;
        size_t k = 0;
        for (uint16_t row = 0; row < m; row++) {
            for (uint16_t i = 0; i < n; i++, k++, to++)
                EGA_Write(to, static_cast<uint8_t>((EGA_Read(to) & andMask[k]) ^ xorMask[k]));
            to = static_cast<uint16_t>(to + skip);
        }
    }
    VDL_SetRegister(EGA_SEQ_INDEX, EGA_SEQ_MAP_MASK, 0x0F);
}

// ---------------------------------------------------------------------------
// Primitives

void DR_Rect(uint16_t colour, uint16_t left, uint16_t top, uint16_t right, uint16_t bottom)
{
    if (right <= left || bottom <= top)
        LB_Quit("DR_Rect: Invalid rectangle");
    DRL_AddDirty(left, top, right, bottom);
    // Only the part on the screen is drawn: nothing spills into the next
    // line or past the page.
    right = std::min(right, kScreenWidth);
    bottom = std::min(bottom, kScreenHeight);
    if (left >= right || top >= bottom)
        return;

    DR_Busy++;
    VDL_SetRegister(EGA_GC_INDEX, EGA_GC_ENABLE_SET_RESET, 0x0F);
    VDL_SetRegister(EGA_GC_INDEX, EGA_GC_SET_RESET, static_cast<uint8_t>(colour));
    const uint16_t row = RowAddress(DR_DrawPage, top);
    const uint16_t rows = static_cast<uint16_t>(bottom - top);
    const uint16_t line = DR_LineBytes;
    auto column = [&](uint16_t x) { return static_cast<uint16_t>(row + x / 8); };

    if (left % 8 == 0 && right % 8 == 0) {
        uint16_t n = static_cast<uint16_t>(right / 8 - left / 8);
        VD_FillBytes(column(left), static_cast<uint16_t>(line - n), n, rows);
    } else if (left - left % 8 == right - right % 8) {
        VDL_SetRegister(EGA_GC_INDEX, EGA_GC_BIT_MASK, DR_ByteMasks[(left % 8) * 8 + right % 8]);
        VD_FillColumn(column(left), static_cast<uint16_t>(line - 1), rows);
        VDL_SetRegister(EGA_GC_INDEX, EGA_GC_BIT_MASK, 0xFF);
    } else {
        if (left % 8 != 0) {
            VDL_SetRegister(EGA_GC_INDEX, EGA_GC_BIT_MASK, kLeftEdge[left % 8]);
            VD_FillColumn(column(left), static_cast<uint16_t>(line - 1), rows);
            left = static_cast<uint16_t>((left | 7) + 1);
        }
        if (right % 8 != 0) {
            VDL_SetRegister(EGA_GC_INDEX, EGA_GC_BIT_MASK, static_cast<uint8_t>(~kLeftEdge[right % 8]));
            VD_FillColumn(column(right), static_cast<uint16_t>(line - 1), rows);
            right = static_cast<uint16_t>(right & ~7);
        }
        VDL_SetRegister(EGA_GC_INDEX, EGA_GC_BIT_MASK, 0xFF);
        if (left / 8 != right / 8) {
            uint16_t n = static_cast<uint16_t>(right / 8 - left / 8);
            VD_FillBytes(column(left), static_cast<uint16_t>(line - n), n, rows);
        }
    }
    VDL_SetRegister(EGA_GC_INDEX, EGA_GC_ENABLE_SET_RESET, 0);
    DR_Busy--;
}

void DR_Frame(uint16_t colour, uint16_t thickness, uint16_t left, uint16_t top, uint16_t right,
              uint16_t bottom)
{
    DR_Rect(colour, left, top, static_cast<uint16_t>(left + thickness), bottom);
    DR_Rect(colour, left, top, right, static_cast<uint16_t>(top + thickness));
    DR_Rect(colour, static_cast<uint16_t>(right - thickness), top, right, bottom);
    DR_Rect(colour, left, static_cast<uint16_t>(bottom - thickness), right, bottom);
}

void DR_DrawImage(const PlanarImage *image, uint16_t x, uint16_t y)
{
    const uint16_t width = image->width;
    const uint16_t height = image->height;
    DRL_AddDirty(x, y, static_cast<uint16_t>(x + width), static_cast<uint16_t>(y + height));
    const uint16_t bytes = static_cast<uint16_t>((width + 7) / 8);
    const uint8_t *data = DR_ImageData(image);

    if (bytes == 80 && height == 350) {
        // A whole screen: in strips, with the mouse kept moving in between.
        for (int k = 0; k < 10; k++) {
            DR_Busy++;
            VD_CopyPlanes(data + 80 * 35 * k, RowAddress(DR_DrawPage, static_cast<uint16_t>(35 * k)),
                          static_cast<uint16_t>(DR_LineBytes - 80), 80 * 315, 80, 35);
            DR_Busy--;
            PollMouse();
        }
        return;
    }
    // The part on the screen: whole bytes up to column 80, rows up to 350.
    const uint16_t column = x / 8;
    if (column >= 80 || y >= kScreenHeight || bytes == 0 || height == 0)
        return;
    const uint16_t n = std::min<uint16_t>(bytes, static_cast<uint16_t>(80 - column));
    const uint16_t m = std::min<uint16_t>(height, static_cast<uint16_t>(kScreenHeight - y));
    DR_Busy++;
    VD_CopyPlanes(data, static_cast<uint16_t>(RowAddress(DR_DrawPage, y) + column),
                  static_cast<uint16_t>(DR_LineBytes - n), static_cast<uint32_t>(height - m) * bytes, n, m,
                  static_cast<uint16_t>(bytes - n));
    DR_Busy--;
}

// ---------------------------------------------------------------------------
// Dirty rectangles and the screen update

void DRL_AddDirty(uint16_t left, uint16_t top, uint16_t right, uint16_t bottom)
{
    for (int i = 0; i < DR_DirtyCount; i++) {
        const DirtyRect &d = DR_DirtyList[i];
        if (d.left <= left && d.right >= right && d.top <= top && d.bottom >= bottom)
            return;
    }
    if (DR_DirtyCount == DR_DIRTY_MAX)
        return;  // the next update copies the whole page anyway
    // What is copied is the part on the screen.
    uint16_t r = std::min(right, kScreenWidth);
    uint16_t b = std::min(bottom, kScreenHeight);
    if (left >= r || top >= b)
        return;
    DirtyRect &d = DR_DirtyList[DR_DirtyCount++];
    d.left = left;
    d.top = top;
    d.right = right;
    d.bottom = bottom;
    d.offset = static_cast<uint16_t>(DR_RowOffset[top] + left / 8);
    d.bytes = static_cast<uint16_t>(r / 8 - left / 8 + 1);
    d.rows = static_cast<uint16_t>(b - top);
}

void DR_UpdateScreen()
{
    if (DR_DirtyCount == DR_DIRTY_MAX) {
        DR_UpdateWholeScreen();
        return;
    }
    if (DR_DirtyCount == 0)
        return;
    if (DR_Busy == 0)
        TakePointerOff();
    for (int i = 0; i < DR_DirtyCount; i++) {
        const DirtyRect &d = DR_DirtyList[i];
        uint16_t skip = static_cast<uint16_t>(DR_LineBytes - d.bytes);
        DR_Busy++;
        VD_LatchCopy(static_cast<uint16_t>(PageOffset(DR_DrawPage) + d.offset),
                     static_cast<uint16_t>(PageOffset(DR_VisiblePage) + d.offset), skip, skip, d.bytes, d.rows);
        DR_Busy--;
    }
    DR_DirtyCount = 0;
    PollMouse();
}

void DR_UpdateWholeScreen()
{
    for (int strip = 0; strip < 10; strip++) {
        if (DR_Busy == 0)
            TakePointerOff();
        uint16_t at = DR_RowOffset[35 * strip];
        DR_Busy++;
        VD_LatchCopy(static_cast<uint16_t>(PageOffset(DR_DrawPage) + at),
                     static_cast<uint16_t>(PageOffset(DR_VisiblePage) + at), 0, 0, DR_LineBytes, 35);
        DR_Busy--;
        PollMouse();
    }
    DR_DirtyCount = 0;
}

// ---------------------------------------------------------------------------
// The pointer

void DR_SetPointerShape(int shape)
{
    DR_Busy++;
    TakePointerOff();
    const char *const *andRows = shape == 0 ? kArrowAnd : kEmpty;
    const char *const *xorRows = shape == 0 ? kArrowXor : kEmpty;
    for (int row = 0; row < 16; row++) {
        ShapeRow(andRows[row], '1', pointer.andMasks[0][row]);
        pointer.andMasks[0][row][2] = 0xFF;
        ShapeRow(xorRows[row], '0', pointer.xorMasks[0][row]);
        pointer.xorMasks[0][row][2] = 0x00;
    }
    for (int copy = 1; copy < 8; copy++) {
        for (int row = 0; row < 16; row++) {
            ShiftRow(pointer.andMasks[copy - 1][row], pointer.andMasks[copy][row], 1);
            ShiftRow(pointer.xorMasks[copy - 1][row], pointer.xorMasks[copy][row], 0);
        }
    }
    DrawPointerAt(pointer.x, pointer.y);
    DR_Busy--;
}

void DR_MovePointer(int x, int y)
{
    if (DR_Busy != 0)
        return;  // the next poll catches up
    // The 24 x 16 area of the pointer always lies on the page.
    x = std::clamp(x, 0, 623);
    y = std::clamp(y, 0, 333);
    DR_Busy++;
    if (pointer.drawn && pointer.x == x && pointer.y == y) {
        DR_Busy--;
        return;
    }
    TakePointerOff();
    if (DR_PointerHideCount == 0)
        DrawPointerAt(x, y);
    DR_Busy--;
}

void DR_HidePointer()
{
    DR_PointerHideCount++;
    if (DR_Busy == 0) {
        DR_Busy++;
        TakePointerOff();
        DR_Busy--;
    }
}

void DR_ShowPointer()
{
    // The count never goes below zero, and the pointer comes back only when
    // every hide has been matched by a show.
    if (DR_PointerHideCount > 0)
        DR_PointerHideCount--;
    if (DR_PointerHideCount == 0 && DR_Busy == 0) {
        DR_Busy++;
        DrawPointerAt(pointer.x, pointer.y);
        DR_Busy--;
    }
}

bool DR_PointerDrawnAt(int *x, int *y)
{
    if (x)
        *x = pointer.x;
    if (y)
        *y = pointer.y;
    return pointer.drawn;
}

void DR_SetMouseHook(DR_MousePoll poll, bool mousePresent)
{
    mousePoll = poll;
    mouseKnown = poll && mousePresent;
}

bool DRL_MouseKnown()
{
    return mouseKnown;
}

void DRL_ResetDrawing()
{
    DR_DirtyCount = 0;
    DR_PointerHideCount = 0;
    pointer = PointerState{};
    mousePoll = nullptr;
    mouseKnown = false;
}
