// The colour text screen (80 x 25 cells of character and attribute, as at
// segment B800h) and its rendering on the terminal the program was started
// from, so that the screen left at exit is seen there.
#include "platform/pc.h"

#include <cstring>
#include <string>

namespace {

uint8_t textMemory[PC_TEXT_BYTES];
bool written = false;
int cursorColumn = 0;
int cursorRow = 0;

// Code page 437, characters 0x80 to 0xFF, as Unicode code points.
const char16_t kUpperHalf[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

char32_t ToUnicode(uint8_t ch)
{
    if (ch >= 0x80)
        return kUpperHalf[ch - 0x80];
    if (ch < 0x20 || ch == 0x7F)
        return U' ';
    return ch;
}

// EGA colour numbers (blue = 1, red = 4) to ANSI colour numbers (red = 1, blue = 4).
int AnsiColour(int ega)
{
    static const int kMap[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    return kMap[ega & 7];
}

}  // namespace

void PC_TextModeReset()
{
    for (int i = 0; i < PC_TEXT_BYTES; i += 2) {
        textMemory[i] = ' ';
        textMemory[i + 1] = 0x07;
    }
    written = false;
    cursorColumn = 0;
    cursorRow = 0;
}

void PC_WriteTextMemory(size_t offset, const void *data, size_t size)
{
    if (offset >= PC_TEXT_BYTES)
        return;
    if (size > PC_TEXT_BYTES - offset)
        size = PC_TEXT_BYTES - offset;
    std::memcpy(textMemory + offset, data, size);
    written = true;
}

const uint8_t *PC_TextMemory()
{
    return textMemory;
}

void PC_SetTextCursor(int column, int row)
{
    cursorColumn = column < 0 ? 0 : column >= PC_TEXT_COLUMNS ? PC_TEXT_COLUMNS - 1 : column;
    cursorRow = row < 0 ? 0 : row >= PC_TEXT_ROWS ? PC_TEXT_ROWS - 1 : row;
}

bool PC_TextScreenWritten()
{
    return written;
}

void PC_RenderTextScreen(FILE *out, bool ansi)
{
    // The rows above the cursor are printed; the terminal's cursor then sits
    // at the start of the cursor's row, as it does on the PC's screen.
    std::string text;
    for (int row = 0; row < cursorRow; row++) {
        const uint8_t *cells = textMemory + row * PC_TEXT_COLUMNS * 2;
        int end = PC_TEXT_COLUMNS;
        while (end > 0 && (cells[(end - 1) * 2] == ' ' || cells[(end - 1) * 2] == 0) &&
               (!ansi || (cells[(end - 1) * 2 + 1] & 0x70) == 0))
            end--;
        int lastAttr = -1;
        for (int col = 0; col < end; col++) {
            uint8_t ch = cells[col * 2];
            uint8_t attr = cells[col * 2 + 1];
            if (ansi && attr != lastAttr) {
                int fg = attr & 0x0F;
                int bg = (attr >> 4) & 0x07;
                char sgr[32];
                std::snprintf(sgr, sizeof sgr, "\x1b[0;%d;%dm", (fg >= 8 ? 90 : 30) + AnsiColour(fg),
                              40 + AnsiColour(bg));
                text += sgr;
                lastAttr = attr;
            }
            AppendUtf8(text, ToUnicode(ch));
        }
        if (ansi && lastAttr >= 0)
            text += "\x1b[0m";
        text += '\n';
    }
    std::fputs(text.c_str(), out);
}

int PC_UnicodeToCp437(uint32_t codePoint)
{
    if (codePoint < 0x80)
        return static_cast<int>(codePoint);
    for (int i = 0; i < 128; i++)
        if (kUpperHalf[i] == codePoint)
            return 0x80 + i;
    return -1;
}
