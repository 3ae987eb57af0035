// The display adapter model: four bit planes behind the graphics
// controller's read and write logic, the registers the program programs, and
// the video BIOS calls it makes.
#include "platform/ega.h"

#include "platform/pc.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace {

uint8_t planes[4][65536];
uint8_t latch[4];

uint8_t seqIndex;
uint8_t seq[5];
uint8_t gcIndex;
uint8_t gc[9];
uint8_t crtcIndex;
uint8_t crtc[25];
uint8_t monoCrtcIndex;
uint8_t monoCrtc[25];
bool attrAddressing = true;  // the attribute flip-flop: next write is an index
uint8_t attrIndex;
uint8_t attr[0x15];
uint8_t mode = 3;
bool visibleChanged = true;
// 1 for each row of the picture changed since the rows were last taken.
constexpr std::array<uint8_t, 350> AllRows()
{
    std::array<uint8_t, 350> rows{};
    for (uint8_t &row : rows)
        row = 1;
    return rows;
}
std::array<uint8_t, 350> changedRows = AllRows();
uint8_t statusToggle;

bool overridden = false;
EGA_MachineModel override;

enum { DISPLAY_UNKNOWN, DISPLAY_PRESENT, DISPLAY_ABSENT } displayState = DISPLAY_UNKNOWN;
char displayError[256];

const uint8_t kDefaultPalette[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                     0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

const EGA_MachineModel kNoAdapter = {};

// The answers of the machine now: the test's model, a VGA when the display
// opens, or nothing.
const EGA_MachineModel &Machine()
{
    static const EGA_MachineModel vga = EGA_VgaMachine();
    if (overridden)
        return override;
    return EGA_DisplayPresent() ? vga : kNoAdapter;
}

bool InGraphics()
{
    return mode == 0x10;
}

uint16_t StartAddress()
{
    return static_cast<uint16_t>(crtc[EGA_CRTC_START_HIGH] << 8 | crtc[EGA_CRTC_START_LOW]);
}

unsigned LineBytes()
{
    return crtc[EGA_CRTC_OFFSET] * 2u;
}

// The whole picture changed (the mode, the palette, where the page starts).
void NoteWholeChange()
{
    visibleChanged = true;
    changedRows = AllRows();
}

// Notes the rows of the picture that n bytes written from `offset` on fall
// in. Writes outside the visible page change nothing the monitor shows.
void NoteRun(uint16_t offset, unsigned n)
{
    if (!InGraphics() || n == 0)
        return;
    const unsigned line = LineBytes();
    const unsigned limit = line * 350u;
    if (line == 0)
        return;
    if (limit > 65536u) {
        // Rows longer than the memory holds show some bytes more than once.
        NoteWholeChange();
        return;
    }
    unsigned rel = static_cast<uint16_t>(offset - StartAddress());
    while (n > 0) {
        unsigned piece;
        if (rel < limit) {
            changedRows[rel / line] = 1;
            visibleChanged = true;
            piece = std::min(n, line - rel % line);
        } else {
            piece = std::min(n, 65536u - rel);  // the rest up to the end of memory shows nothing
        }
        n -= piece;
        rel = (rel + piece) & 0xFFFFu;
    }
}

void NoteWrite(uint16_t offset)
{
    if (!InGraphics())
        return;
    // The common case inline: a byte off the visible page.
    if (static_cast<uint16_t>(offset - StartAddress()) >= LineBytes() * 350u)
        return;
    NoteRun(offset, 1);
}

uint8_t Rotate(uint8_t value)
{
    unsigned n = gc[EGA_GC_DATA_ROTATE] & 7;
    return static_cast<uint8_t>((value >> n) | (value << (8 - n)));
}

uint8_t Combine(uint8_t data, uint8_t latched)
{
    switch ((gc[EGA_GC_DATA_ROTATE] >> 3) & 3) {
    case 1: return data & latched;
    case 2: return data | latched;
    case 3: return data ^ latched;
    default: return data;
    }
}

void ResetRegisters()
{
    std::memset(seq, 0, sizeof seq);
    std::memset(gc, 0, sizeof gc);
    seq[EGA_SEQ_MAP_MASK] = 0x0F;
    gc[EGA_GC_BIT_MASK] = 0xFF;
    gc[EGA_GC_COLOR_DONT_CARE] = 0x0F;
    crtc[EGA_CRTC_START_HIGH] = 0;
    crtc[EGA_CRTC_START_LOW] = 0;
    crtc[EGA_CRTC_OFFSET] = 40;
    std::memcpy(attr, kDefaultPalette, 16);
    attr[EGA_ATTR_OVERSCAN] = 0;
    attr[0x12] = 0x0F;
    attrAddressing = true;
}

void SetMode(uint8_t request)
{
    uint8_t newMode = request & 0x7F;
    if (newMode != 3 && newMode != 0x10)
        return;  // the only modes this card model knows
    if (!overridden && !EGA_DisplayPresent())
        return;  // no adapter: the mode stays as it was
    mode = newMode;
    override.biosMode = newMode;  // a test machine reports the mode it was set to
    ResetRegisters();
    if (!(request & 0x80))
        std::memset(planes, 0, sizeof planes);
    if (newMode == 3)
        PC_TextModeReset();
    NoteWholeChange();
}

void SetPaletteRegister(uint8_t index, uint8_t value)
{
    if (index < sizeof attr && attr[index] != value) {
        attr[index] = value;
        NoteWholeChange();
    }
}

// Spreads the 8 bits of a plane byte to the 8 bytes of a word, leftmost pixel
// (bit 7) in the lowest byte, each as 0 or 1.
struct Spread {
    uint64_t bytes[256];
    Spread()
    {
        for (int v = 0; v < 256; v++) {
            uint64_t w = 0;
            for (int i = 0; i < 8; i++)
                if (v & (0x80 >> i))
                    w |= uint64_t{1} << (8 * i);
            bytes[v] = w;
        }
    }
};
const Spread kSpread;

// The 8 bits of a plane byte gathered by pairs of pixels: byte j of the word
// holds pixel 2j in bit 0 and pixel 2j + 1 in bit 4 (pixel 0 is bit 7 of the
// plane byte). Or-ing the words of the four planes, shifted by the plane
// number, gives four bytes, each the colour indices of two pixels side by
// side: one look-up in a table of pixel pairs then gives both.
struct PairBits {
    uint32_t bits[256];
    PairBits()
    {
        for (int v = 0; v < 256; v++) {
            uint32_t w = 0;
            for (int pixel = 0; pixel < 8; pixel++)
                if (v & (0x80 >> pixel))
                    w |= uint32_t{1} << (8 * (pixel / 2) + 4 * (pixel % 2));
            bits[v] = w;
        }
    }
};
const PairBits kPairBits;

struct PixelPair {
    uint32_t left, right;
};

// The colour each index shows: the palette register it selects after the
// colour plane enable register masked off the planes that are not shown.
void ShownColours(uint32_t rgb[16])
{
    const int enable = attr[0x12] & 0x0F;
    for (int i = 0; i < 16; i++)
        rgb[i] = EGA_ColourToRgb(attr[i & enable]);
}

}  // namespace

// ---------------------------------------------------------------------------

EGA_MachineModel EGA_VgaMachine()
{
    EGA_MachineModel m = {};
    m.ps2Bios = true;
    m.activeCode = 0x08;  // VGA with analogue colour display
    m.egaBios = true;
    m.egaSwitches = 0x09;
    m.colourCrtc = true;
    m.biosMode = 3;
    return m;
}

void EGA_SetMachineModel(const EGA_MachineModel *model)
{
    overridden = model != nullptr;
    if (model)
        override = *model;
}

void EGA_Reset()
{
    std::memset(planes, 0, sizeof planes);
    std::memset(latch, 0, sizeof latch);
    std::memset(crtc, 0, sizeof crtc);
    std::memset(monoCrtc, 0, sizeof monoCrtc);
    seqIndex = gcIndex = crtcIndex = monoCrtcIndex = attrIndex = 0;
    ResetRegisters();
    mode = 3;
    NoteWholeChange();
    overridden = false;
}

bool EGA_DisplayPresent()
{
    if (displayState == DISPLAY_UNKNOWN) {
        PC_Startup();
        const PC_Backend *backend = PC_CurrentBackend();
        bool open = backend && backend->openDisplay && backend->openDisplay();
        displayState = open ? DISPLAY_PRESENT : DISPLAY_ABSENT;
        if (!open && !displayError[0])
            EGA_SetDisplayError("the machine has no display");
    }
    return displayState == DISPLAY_PRESENT;
}

const char *EGA_DisplayError()
{
    return displayError;
}

void EGA_SetDisplayError(const char *reason)
{
    std::snprintf(displayError, sizeof displayError, "%s", reason ? reason : "");
}

// ---------------------------------------------------------------------------
// Ports

void EGA_OutByte(uint16_t port, uint8_t value)
{
    switch (port) {
    case EGA_SEQ_INDEX: seqIndex = value; break;
    case EGA_SEQ_DATA:
        if (seqIndex < sizeof seq)
            seq[seqIndex] = value;
        break;
    case EGA_GC_INDEX: gcIndex = value; break;
    case EGA_GC_DATA:
        if (gcIndex < sizeof gc)
            gc[gcIndex] = value;
        break;
    case EGA_CRTC_INDEX: crtcIndex = value; break;
    case EGA_CRTC_DATA:
        if (Machine().colourCrtc && crtcIndex < sizeof crtc) {
            if (crtc[crtcIndex] != value &&
                (crtcIndex == EGA_CRTC_OFFSET || crtcIndex == EGA_CRTC_START_HIGH ||
                 crtcIndex == EGA_CRTC_START_LOW))
                NoteWholeChange();
            crtc[crtcIndex] = value;
        }
        break;
    case EGA_MONO_CRTC_INDEX: monoCrtcIndex = value; break;
    case EGA_MONO_CRTC_DATA:
        if (Machine().monoCrtc && monoCrtcIndex < sizeof monoCrtc)
            monoCrtc[monoCrtcIndex] = value;
        break;
    case EGA_ATTRIBUTE:
        if (attrAddressing)
            attrIndex = value & 0x1F;
        else
            SetPaletteRegister(attrIndex, value & 0x3F);
        attrAddressing = !attrAddressing;
        break;
    default: break;
    }
}

uint8_t EGA_InByte(uint16_t port)
{
    const EGA_MachineModel &m = Machine();
    switch (port) {
    case EGA_SEQ_DATA: return seqIndex < sizeof seq ? seq[seqIndex] : 0xFF;
    case EGA_GC_DATA: return gcIndex < sizeof gc ? gc[gcIndex] : 0xFF;
    case EGA_CRTC_DATA:
        return m.colourCrtc && crtcIndex < sizeof crtc ? crtc[crtcIndex] : 0xFF;
    case EGA_MONO_CRTC_DATA:
        return m.monoCrtc && monoCrtcIndex < sizeof monoCrtc ? monoCrtc[monoCrtcIndex] : 0xFF;
    case EGA_STATUS:
        if (!m.colourCrtc)
            return 0xFF;
        attrAddressing = true;
        statusToggle ^= 0x09;  // display enable and vertical retrace come and go
        return statusToggle;
    case EGA_MONO_STATUS: {
        if (!m.monoCrtc)
            return 0xFF;
        uint8_t v = static_cast<uint8_t>((m.monoStatusId & 0x70) | 0x0F);
        if (m.monoRetrace) {
            statusToggle ^= 0x80;
            v |= statusToggle & 0x80;
        }
        return v;
    }
    default: return 0xFF;
    }
}

// ---------------------------------------------------------------------------
// Display memory

uint8_t EGA_Read(uint16_t offset)
{
    for (int p = 0; p < 4; p++)
        latch[p] = planes[p][offset];
    if (gc[EGA_GC_MODE] & 0x08) {
        // Read mode 1: a bit is set where the pixel matches the compare colour
        // in every plane that is not "don't care".
        uint8_t result = 0xFF;
        for (int p = 0; p < 4; p++) {
            if (!(gc[EGA_GC_COLOR_DONT_CARE] & (1 << p)))
                continue;
            uint8_t want = (gc[EGA_GC_COLOR_COMPARE] & (1 << p)) ? 0xFF : 0x00;
            result &= static_cast<uint8_t>(~(latch[p] ^ want));
        }
        return result;
    }
    return latch[gc[EGA_GC_READ_MAP] & 3];
}

void EGA_Write(uint16_t offset, uint8_t value)
{
    const uint8_t mapMask = seq[EGA_SEQ_MAP_MASK] & 0x0F;
    const uint8_t bitMask = gc[EGA_GC_BIT_MASK];
    const int writeMode = gc[EGA_GC_MODE] & 3;
    for (int p = 0; p < 4; p++) {
        if (!(mapMask & (1 << p)))
            continue;
        const uint8_t setReset = (gc[EGA_GC_SET_RESET] & (1 << p)) ? 0xFF : 0x00;
        uint8_t result;
        switch (writeMode) {
        case 1:
            result = latch[p];
            break;
        case 2: {
            uint8_t data = Combine((value & (1 << p)) ? 0xFF : 0x00, latch[p]);
            result = static_cast<uint8_t>((data & bitMask) | (latch[p] & ~bitMask));
            break;
        }
        case 3: {
            uint8_t mask = Rotate(value) & bitMask;
            uint8_t data = Combine(setReset, latch[p]);
            result = static_cast<uint8_t>((data & mask) | (latch[p] & ~mask));
            break;
        }
        default: {
            uint8_t data = (gc[EGA_GC_ENABLE_SET_RESET] & (1 << p)) ? setReset : Rotate(value);
            data = Combine(data, latch[p]);
            result = static_cast<uint8_t>((data & bitMask) | (latch[p] & ~bitMask));
            break;
        }
        }
        planes[p][offset] = result;
    }
    if (mapMask)
        NoteWrite(offset);
}

void EGA_StoreBytes(uint16_t dst, uint8_t value, uint16_t n)
{
    const uint8_t mapMask = seq[EGA_SEQ_MAP_MASK] & 0x0F;
    const bool replaces = (gc[EGA_GC_DATA_ROTATE] >> 3 & 3) == 0 && gc[EGA_GC_BIT_MASK] == 0xFF;
    if ((gc[EGA_GC_MODE] & 3) != 0 || !replaces || dst + n > 65536) {
        for (uint16_t i = 0; i < n; i++)
            EGA_Write(static_cast<uint16_t>(dst + i), value);
        return;
    }
    // Write mode 0 replacing every bit: each plane gets the same byte, the
    // set/reset colour's or the rotated value, whatever the latches hold.
    for (int p = 0; p < 4; p++) {
        if (!(mapMask & (1 << p)))
            continue;
        const uint8_t setReset = (gc[EGA_GC_SET_RESET] & (1 << p)) ? 0xFF : 0x00;
        const uint8_t data = (gc[EGA_GC_ENABLE_SET_RESET] & (1 << p)) ? setReset : Rotate(value);
        std::memset(planes[p] + dst, data, n);
    }
    if (mapMask)
        NoteRun(dst, n);
}

void EGA_WriteBytes(uint16_t dst, const uint8_t *src, uint16_t n)
{
    const uint8_t mapMask = seq[EGA_SEQ_MAP_MASK] & 0x0F;
    const bool asIs = (gc[EGA_GC_MODE] & 3) == 0 && gc[EGA_GC_DATA_ROTATE] == 0 && gc[EGA_GC_BIT_MASK] == 0xFF;
    if (!asIs || dst + n > 65536) {
        for (uint16_t i = 0; i < n; i++)
            EGA_Write(static_cast<uint16_t>(dst + i), src[i]);
        return;
    }
    if (n == 0)
        return;  // (src may then be null, which the memory copy must not get)
    // Each enabled plane gets the bytes themselves, or its set/reset colour
    // where that is enabled for it.
    for (int p = 0; p < 4; p++) {
        if (!(mapMask & (1 << p)))
            continue;
        if (gc[EGA_GC_ENABLE_SET_RESET] & (1 << p))
            std::memset(planes[p] + dst, (gc[EGA_GC_SET_RESET] & (1 << p)) ? 0xFF : 0x00, n);
        else
            std::memcpy(planes[p] + dst, src, n);
    }
    if (mapMask)
        NoteRun(dst, n);
}

void EGA_MoveBytes(uint16_t src, uint16_t dst, uint16_t n)
{
    const uint8_t mapMask = seq[EGA_SEQ_MAP_MASK] & 0x0F;
    const bool apart = src + n <= dst || dst + n <= src;
    if ((gc[EGA_GC_MODE] & 3) != 1 || !apart || src + n > 65536 || dst + n > 65536) {
        for (uint16_t i = 0; i < n; i++)
            EGA_Write(static_cast<uint16_t>(dst + i), EGA_Read(static_cast<uint16_t>(src + i)));
        return;
    }
    // Write mode 1 stores the latches the read before it loaded: with the
    // runs apart, that is a copy of each enabled plane, and the latches end
    // up holding the last byte read.
    if (n == 0)
        return;
    for (int p = 0; p < 4; p++) {
        if (mapMask & (1 << p))
            std::memcpy(planes[p] + dst, planes[p] + src, n);
        latch[p] = planes[p][src + n - 1];
    }
    if (mapMask)
        NoteRun(dst, n);
}

// ---------------------------------------------------------------------------
// Video BIOS

void EGA_VideoBios(EGA_Regs &r)
{
    const uint8_t ah = static_cast<uint8_t>(r.ax >> 8);
    const uint8_t al = static_cast<uint8_t>(r.ax);
    const EGA_MachineModel &m = Machine();
    switch (ah) {
    case 0x00:  // set video mode
        SetMode(al);
        break;
    case 0x0F: {  // get video mode: AL mode, AH columns, BH page
        uint8_t current = overridden ? m.biosMode : mode;
        r.ax = static_cast<uint16_t>((current == 0x10 || current == 3 ? 80 : 40) << 8 | current);
        r.bx &= 0x00FF;
        break;
    }
    case 0x10:  // palette registers
        if (!m.egaBios && !m.ps2Bios)
            break;
        if (al == 0x00) {
            SetPaletteRegister(static_cast<uint8_t>(r.bx) & 0x0F, static_cast<uint8_t>(r.bx >> 8) & 0x3F);
        } else if (al == 0x01) {
            SetPaletteRegister(EGA_ATTR_OVERSCAN, static_cast<uint8_t>(r.bx >> 8) & 0x3F);
        } else if (al == 0x02 && r.table) {
            for (int i = 0; i < 16; i++)
                SetPaletteRegister(static_cast<uint8_t>(i), r.table[i] & 0x3F);
            SetPaletteRegister(EGA_ATTR_OVERSCAN, r.table[16] & 0x3F);
        }
        break;
    case 0x12:  // alternate select; BL = 10h: EGA information
        if (static_cast<uint8_t>(r.bx) == 0x10 && m.egaBios) {
            r.bx = static_cast<uint16_t>((m.egaMono ? 1 : 0) << 8 | 0x03);  // BH mono, BL 256 KB
            r.cx = m.egaSwitches & 0x0F;                                     // CH features, CL switches
        }
        break;
    case 0x1A:  // display combination
        if (al == 0x00 && m.ps2Bios) {
            r.ax = static_cast<uint16_t>((r.ax & 0xFF00) | 0x1A);
            r.bx = static_cast<uint16_t>(m.alternateCode << 8 | m.activeCode);
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// What the monitor shows

uint8_t EGA_Mode()
{
    return mode;
}

bool EGA_TakeVisibleChange(uint8_t *rows)
{
    bool was = visibleChanged;
    if (was && rows)
        for (size_t y = 0; y < changedRows.size(); y++)
            rows[y] |= changedRows[y];
    changedRows.fill(0);
    visibleChanged = false;
    return was;
}

bool EGA_NextChangedRun(const uint8_t *rows, int *y, int *top, int *bottom)
{
    constexpr int kGapJoined = 8;
    constexpr int kRows = 350;
    while (*y < kRows && !rows[*y])
        ++*y;
    if (*y >= kRows)
        return false;
    *top = *y;
    *bottom = *y + 1;
    for (*y = *bottom; *y < kRows && *y < *bottom + kGapJoined; ++*y)
        if (rows[*y])
            *bottom = *y + 1;
    *y = *bottom;
    return true;
}

void EGA_UpdateShownRows(uint8_t *rows, uint32_t *fresh, uint32_t *shown, uint8_t *changed, int16_t *left,
                         int16_t *right)
{
    constexpr int kWidth = 640, kRows = 350;
    for (int y = 0; y < kRows;) {
        if (!rows[y]) {
            y++;
            continue;
        }
        int bottom = y;
        while (bottom < kRows && rows[bottom])
            bottom++;
        EGA_VisibleRgbRows(fresh, y, bottom);
        for (; y < bottom; y++) {
            rows[y] = 0;
            const uint32_t *now = fresh + y * kWidth;
            uint32_t *was = shown + y * kWidth;
            int first = 0, end = kWidth;
            while (first < kWidth && now[first] == was[first])
                first++;
            if (first == kWidth)
                continue;
            while (now[end - 1] == was[end - 1])
                end--;
            std::memcpy(was + first, now + first, static_cast<size_t>(end - first) * sizeof *was);
            changed[y] = 1;
            left[y] = static_cast<int16_t>(first);
            right[y] = static_cast<int16_t>(end);
        }
    }
}

void EGA_VisibleIndices(uint8_t *pixels)
{
    if (!InGraphics()) {
        std::memset(pixels, 0, 640 * 350);
        return;
    }
    const uint16_t start = StartAddress();
    const unsigned line = LineBytes();
    const uint64_t enable = 0x0101010101010101ull * (attr[0x12] & 0x0F);
    for (unsigned y = 0; y < 350; y++) {
        uint16_t row = static_cast<uint16_t>(start + y * line);
        uint8_t *out = pixels + y * 640;
        for (unsigned x = 0; x < 80; x++) {
            uint16_t at = static_cast<uint16_t>(row + x);
            uint64_t w = kSpread.bytes[planes[0][at]] | kSpread.bytes[planes[1][at]] << 1 |
                         kSpread.bytes[planes[2][at]] << 2 | kSpread.bytes[planes[3][at]] << 3;
            w &= enable;
            std::memcpy(out + x * 8, &w, 8);  // little-endian: leftmost pixel first
        }
    }
}

void EGA_VisibleRgb(uint32_t *pixels)
{
    EGA_VisibleRgbRows(pixels, 0, 350);
}

void EGA_VisibleRgbRows(uint32_t *pixels, int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, 350);
    if (top >= bottom)
        return;
    if (!InGraphics()) {
        std::fill(pixels + top * 640, pixels + bottom * 640, 0xFF000000u);
        return;
    }
    uint32_t rgb[16];
    ShownColours(rgb);
    PixelPair pairs[256];
    for (int i = 0; i < 256; i++)
        pairs[i] = {rgb[i & 15], rgb[i >> 4]};

    const uint16_t start = StartAddress();
    const unsigned line = LineBytes();
    const uint8_t *p0 = planes[0], *p1 = planes[1], *p2 = planes[2], *p3 = planes[3];
    for (int y = top; y < bottom; y++) {
        const uint16_t row = static_cast<uint16_t>(start + static_cast<unsigned>(y) * line);
        uint32_t *out = pixels + y * 640;
        for (unsigned x = 0; x < 80; x++, out += 8) {
            const uint16_t at = static_cast<uint16_t>(row + x);
            const uint32_t v = kPairBits.bits[p0[at]] | kPairBits.bits[p1[at]] << 1 |
                               kPairBits.bits[p2[at]] << 2 | kPairBits.bits[p3[at]] << 3;
            // Both pixels of a pair in one copy; the pair's layout puts the
            // left one first in memory on any machine.
            std::memcpy(out, &pairs[v & 0xFF], 8);
            std::memcpy(out + 2, &pairs[(v >> 8) & 0xFF], 8);
            std::memcpy(out + 4, &pairs[(v >> 16) & 0xFF], 8);
            std::memcpy(out + 6, &pairs[v >> 24], 8);
        }
    }
}

void EGAL_VisibleRgbPlain(uint32_t *pixels)
{
    const uint16_t start = StartAddress();
    const unsigned line = LineBytes();
    const int enable = attr[0x12] & 0x0F;
    for (unsigned y = 0; y < 350; y++) {
        for (unsigned x = 0; x < 640; x++) {
            uint32_t &pixel = pixels[y * 640 + x];
            if (!InGraphics()) {
                pixel = 0xFF000000u;
                continue;
            }
            const uint16_t at = static_cast<uint16_t>(start + y * line + x / 8);
            const unsigned bit = 7 - x % 8;
            int index = 0;
            for (int p = 0; p < 4; p++)
                index |= ((planes[p][at] >> bit) & 1) << p;
            pixel = EGA_ColourToRgb(attr[index & enable]);
        }
    }
}

uint8_t EGA_PaletteRegister(int index)
{
    return index >= 0 && index < 16 ? attr[index] : 0;
}

uint8_t EGA_Overscan()
{
    return attr[EGA_ATTR_OVERSCAN];
}

uint32_t EGA_ColourToRgb(uint8_t v)
{
    auto level = [&](int low, int high) {
        return static_cast<uint32_t>((((v >> high) & 1) * 2 + ((v >> low) & 1)) * 0x55);
    };
    return 0xFF000000u | level(5, 2) << 16 | level(4, 1) << 8 | level(3, 0);
}

const uint8_t *EGA_Plane(int plane)
{
    return planes[plane & 3];
}

uint8_t EGA_SeqRegister(uint8_t index)
{
    return index < sizeof seq ? seq[index] : 0;
}

uint8_t EGA_GcRegister(uint8_t index)
{
    return index < sizeof gc ? gc[index] : 0;
}

uint8_t EGA_CrtcRegister(uint8_t index)
{
    return index < sizeof crtc ? crtc[index] : 0;
}

// ---------------------------------------------------------------------------
// Screenshots (PC_SaveVisiblePage writes the picture: platform/ega_png.cpp,
// or the browser's own encoder in the web build)

const char *EGA_SaveScreenshot()
{
    static char name[32];
    for (int n = 1; n <= 9999; n++) {
        std::snprintf(name, sizeof name, "SHOT%04d.PNG", n);
        if (FILE *f = PC_OpenFile(name, "rb")) {
            std::fclose(f);
            continue;
        }
        return PC_SaveVisiblePage(name) ? name : nullptr;
    }
    return nullptr;
}
