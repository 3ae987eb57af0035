// The advertisement left on the text screen when the program ends normally:
// a title panel and a text panel, white on cyan, with half-block shadows.
#include "system/lb.h"

#include <cstring>

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr uint8_t kPanel = 0x3F;        // white on cyan
constexpr uint8_t kShadowEdge = 0x01;   // blue on black
constexpr uint8_t kPanelEdge = 0x03;    // cyan on black
constexpr uint8_t kPanelShadow = 0x13;  // cyan on blue
constexpr uint8_t kShadow = 0x1F;       // a blank on blue
constexpr uint8_t kHLine = 0xC4;   // horizontal line
constexpr uint8_t kLower = 0xDC, kUpper = 0xDF;  // half blocks

uint8_t screen[LB_EXIT_SCREEN_HEADER + 4000];
bool built = false;

void Put(int col, int row, uint8_t ch, uint8_t attr)
{
    uint8_t *cell = screen + LB_EXIT_SCREEN_HEADER + (row * kColumns + col) * 2;
    cell[0] = ch;
    cell[1] = attr;
}

void Text(int col, int row, const char *text, uint8_t attr)
{
    for (; *text; text++, col++)
        Put(col, row, static_cast<uint8_t>(*text), attr);
}

void Centred(int left, int right, int row, const char *text, uint8_t attr)
{
    int width = right - left + 1;
    Text(left + (width - static_cast<int>(std::strlen(text))) / 2, row, text, attr);
}

// A panel over columns left..right and rows top..bottom. Half blocks carry
// it half a row further down and lay a blue shadow one column to the right
// and half a row lower: the right column's top cell is blue in its lower
// half, the row under the panel is cyan above and blue below (cyan above
// black under the first column, which the shadow does not reach).
void Panel(int left, int top, int right, int bottom)
{
    for (int row = top; row <= bottom; row++)
        for (int col = left; col <= right; col++)
            Put(col, row, ' ', kPanel);
    Put(right + 1, top, kLower, kShadowEdge);
    for (int row = top + 1; row <= bottom + 1; row++)
        Put(right + 1, row, ' ', kShadow);
    Put(left, bottom + 1, kUpper, kPanelEdge);
    for (int col = left + 1; col <= right; col++)
        Put(col, bottom + 1, kUpper, kPanelShadow);
}

void Build()
{
    screen[0] = 0xFD;
    const uint16_t header[3] = {0xB800, 0x0000, 4000};
    for (int i = 0; i < 3; i++) {
        screen[1 + i * 2] = static_cast<uint8_t>(header[i] & 0xFF);
        screen[2 + i * 2] = static_cast<uint8_t>(header[i] >> 8);
    }
    for (int row = 0; row < kRows; row++)
        for (int col = 0; col < kColumns; col++)
            Put(col, row, ' ', (row <= 2 || row == 24) ? 0x07 : 0x0F);

    Panel(27, 0, 53, 2);
    Centred(27, 53, 0, "MINDWICK QUESTION SETS", kPanel);
    for (int col = 29; col <= 51; col++)
        Put(col, 1, kHLine, kPanel);
    Centred(27, 53, 2, "from Larkspur", kPanel);

    Panel(1, 5, 77, 19);
    Text(4, 6, "Thank you for playing Mindwick! This question set is one of many that", kPanel);
    Text(4, 7, "Larkspur publishes for the Mindwick program. Write to us for our free", kPanel);
    Text(4, 8, "catalogue, and try your wits on any of these subjects:", kPanel);
    Centred(1, 77, 10, "World History  -  Geography  -  Science & Nature", kPanel);
    Centred(1, 77, 11, "Literature  -  Music  -  Movies  -  Television", kPanel);
    Centred(1, 77, 12, "Sports  -  Space & Astronomy  -  Food & Drink", kPanel);
    Centred(1, 77, 13, "Famous People  -  Inventions  -  Words & Language", kPanel);
    Centred(1, 77, 15, "Every set plays in the same Mindwick you already have.", kPanel);
    Centred(1, 77, 17, "...and there are many, many more on the way!", kPanel);
    built = true;
}

}  // namespace

const uint8_t *LB_ExitScreen()
{
    if (!built)
        Build();
    return screen;
}
