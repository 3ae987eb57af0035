// The proportional bitmap font and text drawing. The glyphs are kept in
// eight copies shifted right by 0 to 7 bits, so that a string is composed at
// any pixel position without shifting at run time: the glyphs are ORed into
// a scratch block of rows, which then goes to the drawing page in one pass.
#include "graphics/graphics.h"
#include "graphics/graphics_internal.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "system/lb.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

FontRecord *DR_CurrentFont = nullptr;
int16_t DR_PenX = 0;
int16_t DR_PenY = 0;

namespace {

constexpr int kFontCount = 1;
constexpr uint16_t kScratchRow = 83;  // the widest row a string may need
constexpr uint16_t kScratchRows = 31;

FontRecord fonts[kFontCount];
uint8_t textColour = 0;
uint16_t lastRect[4];
uint8_t scratch[kScratchRow * kScratchRows];
// Glyph look-up of the current font: where glyph (shift, character) starts.
const uint8_t *glyphs[8][96];

// One glyph row into the scratch block: the first byte shares its scratch
// byte with the end of the previous character and is ORed in; the others
// are stored.
inline void CopyRow(uint8_t *to, const uint8_t *from, uint16_t width)
{
    to[0] |= from[0];
    for (uint16_t k = 1; k < width; k++)
        to[k] = from[k];
}

// The glyph row copiers: one per glyph height, each with its rows unrolled.
using GlyphCopier = void (*)(uint8_t *to, const uint8_t *glyph, uint16_t e, uint16_t width);

template <size_t... Row>
void GlyphRows(uint8_t *to, const uint8_t *glyph, uint16_t e, uint16_t width, std::index_sequence<Row...>)
{
    (CopyRow(to + Row * e, glyph + Row * width, width), ...);
}

template <size_t Height>
void GlyphRowsOf(uint8_t *to, const uint8_t *glyph, uint16_t e, uint16_t width)
{
    GlyphRows(to, glyph, e, width, std::make_index_sequence<Height>{});
}

template <size_t... Height>
constexpr std::array<GlyphCopier, sizeof...(Height)> MakeCopiers(std::index_sequence<Height...>)
{
    return {GlyphRowsOf<Height>...};
}

constexpr std::array<GlyphCopier, 32> VD_GlyphRows = MakeCopiers(std::make_index_sequence<32>{});

uint16_t Read16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

// ---------------------------------------------------------------------------
// Loading

void DRL_ReadFont(FILE *file, const char *name)
{
    FontRecord &font = fonts[0];
    uint8_t header[102] = {};
    // Read errors after the file was opened are not detected: what is
    // missing reads as zeros.
    size_t got = PC_ReadFile(file, header, sizeof header);
    (void)got;
    const int16_t height = static_cast<int16_t>(Read16(header));
    const uint16_t width = Read16(header + 2);
    const uint16_t descent = Read16(header + 4);
    if (height >= 32 || width >= 8)
        LB_Quit("Font %s is too large", name);

    const long block = 96L * height * width;
    uint8_t *copies[8] = {};
    for (int s = 0; s < 8; s++) {
        copies[s] = block > 0 ? static_cast<uint8_t *>(LB_Alloc(static_cast<size_t>(block))) : nullptr;
        if (!copies[s])
            LB_Quit("Not enough memory for fonts");
    }
    std::memset(copies[0], 0, static_cast<size_t>(block));
    got = PC_ReadFile(file, copies[0], static_cast<size_t>(block));
    // Copy s is copy s - 1 shifted right by one bit as one stream of bits
    // over the whole block.
    for (int s = 1; s < 8; s++) {
        uint8_t carry = 0;
        for (long i = 0; i < block; i++) {
            uint8_t b = copies[s - 1][i];
            copies[s][i] = static_cast<uint8_t>(b >> 1 | carry << 7);
            carry = b & 1;
        }
    }
    font.width = width;
    font.height = static_cast<uint16_t>(height);
    font.descent = descent;
    std::memcpy(font.widths, header + 6, 96);
    std::memcpy(font.shifted, copies, sizeof copies);
}

void DRL_LoadFont(int n)
{
    if (n != 0)
        return;
    char name[16];
    std::snprintf(name, sizeof name, "FONT%d.EGA", n + 1);
    FILE *file = PC_OpenDataFile(name, "rb");
    if (!file)
        LB_Quit("Couldn't open %s", name);
    DRL_ReadFont(file, name);
    PC_CloseFile(file);
    DR_CurrentFont = nullptr;
    DR_SetFont(0);
    DR_PenY = static_cast<int16_t>(fonts[0].height - fonts[0].descent);
}

void DR_SetFont(int n)
{
    if (static_cast<unsigned>(n) >= kFontCount)
        LB_Quit("DR_SetFont: Illegal font number");
    FontRecord *font = &fonts[n];
    if (DR_CurrentFont == font)
        return;
    DR_CurrentFont = font;
    const size_t glyphBytes = static_cast<size_t>(font->width) * font->height;
    for (int s = 0; s < 8; s++)
        for (int c = 0; c < 96; c++)
            glyphs[s][c] = font->shifted[s] ? font->shifted[s] + c * glyphBytes : nullptr;
}

void DR_SetTextColor(uint8_t colour)
{
    textColour = colour;
}

// ---------------------------------------------------------------------------
// Measuring and drawing

uint16_t DR_MeasureString(const char *text)
{
    if (!text)
        return 0;
    uint16_t width = 0;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
        if (*p < 32 || *p >= 128)
            LB_Quit("DR_MeasureString: Illegal char 0x%02x", *p);
        if (DR_CurrentFont)
            width = static_cast<uint16_t>(width + DR_CurrentFont->widths[*p - 32]);
    }
    return width;
}

uint16_t DR_MeasureChar(char ch)
{
    char text[2] = {ch, '\0'};
    return DR_MeasureString(text);
}

void VD_DrawText(const char *text, uint8_t *block, uint16_t e)
{
    const FontRecord &font = *DR_CurrentFont;
    const GlyphCopier copy = VD_GlyphRows[font.height & 31];
    uint16_t column = 0;
    unsigned shift = static_cast<uint16_t>(DR_PenX) % 8;
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
        copy(block + column, glyphs[shift][*p - 32], e, font.width);
        shift += font.widths[*p - 32];
        column = static_cast<uint16_t>(column + shift / 8);
        shift %= 8;
    }
}

void DR_DrawString(const char *text)
{
    const uint16_t w = DR_MeasureString(text);
    const FontRecord *font = DR_CurrentFont;
    const uint16_t height = font ? font->height : 0;
    lastRect[0] = static_cast<uint16_t>(DR_PenX);
    lastRect[1] = static_cast<uint16_t>(DR_PenY - height);
    lastRect[2] = static_cast<uint16_t>(DR_PenX + w);
    lastRect[3] = static_cast<uint16_t>(DR_PenY);
    if (w == 0 || !font || !font->shifted[0])
        return;
    const uint16_t e = static_cast<uint16_t>((w + 7) / 8 + font->width);
    if (e >= 84)
        LB_Quit("DR_DrawString: String too large");
    const int top = DR_PenY - height;
    if (top < 0)
        LB_Quit("DR_DrawString: Negative y");

    std::memset(scratch, 0, static_cast<size_t>(e) * height);
    DR_Busy++;
    if (!DR_IsVGA)
        VDL_SetRegister(EGA_GC_INDEX, EGA_GC_ENABLE_SET_RESET, 0x0F);
    VDL_SetRegister(EGA_GC_INDEX, EGA_GC_SET_RESET, textColour);
    VD_DrawText(text, scratch, e);

    // The block goes to the drawing page; only the part on the screen is
    // written, so that nothing spills into the next line or past the page.
    const uint16_t firstColumn = static_cast<uint16_t>(DR_PenX) / 8;
    const uint16_t page = static_cast<uint16_t>((DR_DrawPage - 0xA000) * 16);
    const int rows = std::min<int>(height, 350 - top);
    const int columns = firstColumn >= 80 ? 0 : std::min<int>(e, 80 - firstColumn);
    if (!DR_IsVGA) {
        // EGA: each scratch byte becomes the bit mask; the read loads the
        // latches, so the pixels outside the mask keep the page's colour
        // and the set/reset colour fills the others.
        for (int r = 0; r < rows; r++) {
            uint16_t at = static_cast<uint16_t>(page + (top + r) * DR_LineBytes + firstColumn);
            for (int i = 0; i < columns; i++, at++) {
                uint8_t bits = scratch[r * e + i];
                VDL_SetRegister(EGA_GC_INDEX, EGA_GC_BIT_MASK, bits);
                EGA_Write(at, EGA_Read(at));
            }
        }
        VDL_SetRegister(EGA_GC_INDEX, EGA_GC_BIT_MASK, 0xFF);
    } else {
        // VGA: in write mode 3 the byte written is itself the bit mask for
        // the set/reset colour.
        VDL_SetRegister(EGA_GC_INDEX, EGA_GC_MODE, 3);
        for (int r = 0; r < rows; r++) {
            uint16_t at = static_cast<uint16_t>(page + (top + r) * DR_LineBytes + firstColumn);
            for (int i = 0; i < columns; i++, at++) {
                (void)EGA_Read(at);
                EGA_Write(at, scratch[r * e + i]);
            }
        }
        VDL_SetRegister(EGA_GC_INDEX, EGA_GC_MODE, 0);
    }
    if (!DR_IsVGA)
        VDL_SetRegister(EGA_GC_INDEX, EGA_GC_ENABLE_SET_RESET, 0);
    DR_PenX = static_cast<int16_t>(DR_PenX + w);
    DR_Busy--;
}

void DR_DrawChar(char ch)
{
    char text[2] = {ch, '\0'};
    DR_DrawString(text);
}

void DR_MarkStringDirty()
{
    if (lastRect[2] != lastRect[0])
        DRL_AddDirty(lastRect[0], lastRect[1], lastRect[2], lastRect[3]);
}

void DRL_LastStringRect(uint16_t rect[4])
{
    std::memcpy(rect, lastRect, sizeof lastRect);
}

void DRL_ResetText()
{
    for (FontRecord &font : fonts)
        font = FontRecord{};
    DR_CurrentFont = nullptr;
    DR_PenX = DR_PenY = 0;
    textColour = 0;
    std::memset(lastRect, 0, sizeof lastRect);
    std::memset(glyphs, 0, sizeof glyphs);
}
