// Fonts and text: loading, measuring, the shifted glyph copies and the two
// ways of writing text to the page.
#include "tests/display_fixture.h"
#include "tests/support/support.h"
#include "system/lb_internal.h"

#include <unistd.h>

namespace {

// A test font: 8 rows, 2 bytes wide, advance 9 for every character; the
// glyph of character c has row r = c * 37 + r * 11 in its first 9 columns,
// so every glyph and row differs.
uint16_t TestRow(int c, int r)
{
    // The 9-bit value fills bits 15 to 7, the glyph's 9 leftmost columns. For 'A' (65), row 0
    // gives 2405 & 0x1FF = 357, shifted left by 7.
    return static_cast<uint16_t>(((c * 37 + r * 11) & 0x1FF) << 7);
}
std::vector<uint8_t> TestFont(int advance = 9)
{
    return MakeFont(8, 2, 2, [=](int) { return advance; }, TestRow);
}

class Text : public DisplayTest {
protected:
    // DR_Startup runs after the base setup, so every test starts with the shipped font loaded.
    void SetUp() override
    {
        DisplayTest::SetUp();
        DR_Startup();
    }
    // The pen's y is the row just below the cell: at y 20 an 8-row glyph fills rows 12 to 19.
    void Draw(int x, int y, uint8_t colour, const char *text)
    {
        DR_PenX = static_cast<int16_t>(x);
        DR_PenY = static_cast<int16_t>(y);
        DR_SetTextColor(colour);
        DR_DrawString(text);
    }
};

TEST_F(Text, StartupLoadsTheShippedFont)
{
    ASSERT_NE(DR_CurrentFont, nullptr);
    EXPECT_EQ(DR_CurrentFont->height, 14);
    // The pen starts with the cell's top at row 0: its y is the height less the descent.
    EXPECT_EQ(DR_PenY, DR_CurrentFont->height - DR_CurrentFont->descent);
    // Every character has a width, and none is wider than its glyph can be.
    for (int c = 33; c < 128; c++) {
        EXPECT_GT(DR_MeasureChar(static_cast<char>(c)), 0) << c;
        EXPECT_LE(DR_MeasureChar(static_cast<char>(c)), DR_CurrentFont->width * 8) << c;
    }
    EXPECT_EQ(DR_MeasureString("WW"), 2 * DR_MeasureChar('W'));
    EXPECT_EQ(DR_MeasureString(nullptr), 0);
}

TEST_F(Text, GlyphsLandAtAnyPixelFromTheirShiftedCopy)
{
    UseFont(TestFont());
    // Pen x = 13: the first glyph comes from copy 5 and lands in byte column
    // 1; the second starts 9 pixels on, at x = 22 (copy 6, column 2).
    for (int penX : {13, 0, 7, 8, 100}) {
        DR_Rect(0, 0, 0, 640, 40);
        Draw(penX, 20, 14, "AB");
        // With advance 9, two characters move the pen 18 pixels.
        EXPECT_EQ(DR_PenX, penX + 18);
        for (int r = 0; r < 8; r++) {
            // Eight pixels left of the pen and 12 past the two glyphs are checked too, so stray
            // bits outside the 18 columns fail the test.
            for (int x = penX - 8; x < penX + 30; x++) {
                if (x < 0)
                    continue;
                int k = x - penX;
                int c = k < 9 ? 'A' : 'B';
                int col = k < 9 ? k : k - 9;
                // Shifting the row left by col brings column col to bit 15. Columns beyond the 9th
                // are always zero by TestRow.
                bool on = k >= 0 && k < 18 && ((TestRow(c, r) << col) & 0x8000);
                ASSERT_EQ(DrawPixel(x, 12 + r), on ? 14 : 0) << "pen " << penX << " row " << r << " x " << x;
            }
        }
        // Nothing above or below the cell.
        EXPECT_EQ(DrawPixel(penX, 11), 0);
        EXPECT_EQ(DrawPixel(penX, 20), 0);
    }
}

TEST_F(Text, ClearGlyphPixelsKeepThePage)
{
    // Both write paths are checked. The font is reloaded on each pass after the flag changes.
    for (bool vga : {false, true}) {
        DR_IsVGA = vga;
        UseFont(TestFont());
        // A background of every colour in stripes.
        for (int x = 0; x < 64; x++)
            DR_Rect(static_cast<uint16_t>(x % 16), static_cast<uint16_t>(x), 0, static_cast<uint16_t>(x + 1), 30);
        Draw(5, 20, 12, "Mw");
        for (int r = 0; r < 30; r++) {
            for (int x = 0; x < 64; x++) {
                int k = x - 5;
                int c = k < 9 ? 'M' : 'w';
                int col = k < 9 ? k : k - 9;
                bool on = r >= 12 && r < 20 && k >= 0 && k < 18 && ((TestRow(c, r - 12) << col) & 0x8000);
                // Pixels where the glyph is off must keep their stripe colour x % 16, not be
                // cleared.
                ASSERT_EQ(DrawPixel(x, r), on ? 12 : x % 16) << (vga ? "VGA" : "EGA") << " " << x << "," << r;
            }
        }
        // The graphics controller must be left with mode 0, a full bit mask and set/reset
        // disabled, since later drawing assumes those values.
        EXPECT_EQ(EGA_GcRegister(EGA_GC_MODE), 0);
        EXPECT_EQ(EGA_GcRegister(EGA_GC_BIT_MASK), 0xFF);
        EXPECT_EQ(EGA_GcRegister(EGA_GC_ENABLE_SET_RESET), 0);
    }
}

TEST_F(Text, EgaAndVgaWritePathsGiveTheSamePixels)
{
    // The shipped font, every character, at every shift, over a patterned page.
    std::vector<uint8_t> planes[2];
    for (int vga = 0; vga < 2; vga++) {
        // Each pass starts from power-on, so both paths draw on identical memory and state.
        PowerOnReset();
        DR_Startup();
        DR_IsVGA = vga;
        for (int y = 0; y < 350; y += 5)
            DR_Rect(static_cast<uint16_t>(y % 16), 0, static_cast<uint16_t>(y), 640, static_cast<uint16_t>(y + 3));
        std::string all;
        for (int c = 32; c < 128; c++)
            all += static_cast<char>(c);
        for (int line = 0; line < 20; line++)
            Draw(line * 3 % 17, 16 + line * 16, static_cast<uint8_t>(line % 16),
                 all.substr(static_cast<size_t>(line * 5 % 40), 55).c_str());
        for (int p = 0; p < 4; p++)
            planes[vga].insert(planes[vga].end(), EGA_Plane(p), EGA_Plane(p) + 65536);
    }
    EXPECT_TRUE(planes[0] == planes[1]);
}

TEST_F(Text, EmptyStringsDrawAndMarkNothing)
{
    // An empty string leaves the pen where it was and a zero-width rectangle topped at y minus the
    // font height. Marking it adds no dirty rectangle.
    Draw(30, 40, 15, "");
    EXPECT_EQ(DR_PenX, 30);
    uint16_t rect[4];
    DRL_LastStringRect(rect);
    EXPECT_EQ(rect[0], 30);
    EXPECT_EQ(rect[2], 30);
    EXPECT_EQ(rect[1], 40 - DR_CurrentFont->height);
    DR_MarkStringDirty();
    EXPECT_EQ(DR_DirtyCount, 0);

    Draw(30, 40, 15, "Hi");
    DR_MarkStringDirty();
    ASSERT_EQ(DR_DirtyCount, 1);
    EXPECT_EQ(DR_DirtyList[0].left, 30);
    EXPECT_EQ(DR_DirtyList[0].right, 30 + DR_MeasureString("Hi"));
    EXPECT_EQ(DR_DirtyList[0].top, 40 - DR_CurrentFont->height);
    EXPECT_EQ(DR_DirtyList[0].bottom, 40);
}

TEST_F(Text, FatalTexts)
{
    struct Case {
        const char *text;
        int advance, penY;
        const char *message;
    };
    // 648 one-pixel characters need (648 + 7) / 8 + 2 = 83 bytes and draw. 649 need 84 and are
    // refused.
    const std::string wide649(649, 'A');  // one pixel each: (649 + 7) / 8 + 2 = 84 bytes
    const std::string wide648(648, 'A');
    const Case cases[] = {
        {"\x7f", 9, 20, nullptr},
        {"ok\x80", 9, 20, "DR_MeasureString: Illegal char 0x80"},
        {"\xff", 9, 20, "DR_MeasureString: Illegal char 0xff"},
        {"tab\there", 9, 20, "DR_MeasureString: Illegal char 0x09"},
        {wide648.c_str(), 1, 20, nullptr},
        {wide649.c_str(), 1, 20, "DR_DrawString: String too large"},
        {"A", 9, 8, nullptr},
        {"A", 9, 7, "DR_DrawString: Negative y"},
        {"", 9, 7, nullptr},  // nothing drawn, nothing checked
    };
    for (const Case &c : cases) {
        // Each case starts from power-on, because a fatal error leaves the library in an unknown
        // state.
        PowerOnReset();
        DR_Startup();
        UseFont(TestFont(c.advance));
        if (c.message)
            EXPECT_EQ(FatalMessage([&] { Draw(0, c.penY, 1, c.text); }), c.message) << c.message;
        else
            Draw(0, c.penY, 1, c.text);
    }
    PowerOnReset();
    DR_Startup();
    EXPECT_EQ(FatalMessage([] { DR_SetFont(1); }), "DR_SetFont: Illegal font number");
}

TEST_F(Text, FontFileFailures)
{
    TempDir dir;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // The working folder and MW_DATADIR both point at the empty temporary folder, so FONT1.EGA is
    // looked for only there.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    setenv("MW_DATADIR", dir.path().c_str(), 1);

    // The four header bytes of a 1 by 1 font are overwritten with a little-endian height and
    // width. Height -1 is stored as 0xFFFF.
    auto header = [](int height, int width) {
        std::vector<uint8_t> f = MakeFont(1, 1, 0, [](int) { return 1; }, [](int, int) { return 0; });
        f[0] = static_cast<uint8_t>(height);
        f[1] = static_cast<uint8_t>(height >> 8);
        f[2] = static_cast<uint8_t>(width);
        f[3] = static_cast<uint8_t>(width >> 8);
        return f;
    };
    struct Case {
        std::vector<uint8_t> file;
        bool present;
        int failAllocation;
        const char *message;
    };
    // A height of 32 or a width of 8 is reported as too large, while 31 by 7 loads. A height of 0
    // or 0xFFFF reports memory instead.
    const Case cases[] = {
        {{}, false, 0, "Couldn't open FONT1.EGA"},
        {header(32, 2), true, 0, "Font FONT1.EGA is too large"},
        {header(14, 8), true, 0, "Font FONT1.EGA is too large"},
        {header(14, 0xFFFF), true, 0, "Font FONT1.EGA is too large"},
        {header(-1, 2), true, 0, "Not enough memory for fonts"},
        {header(0, 2), true, 0, "Not enough memory for fonts"},
        {header(14, 2), true, 8, "Not enough memory for fonts"},
        {{14, 0, 2, 0, 3, 0, 5}, true, 0, nullptr},  // short file: the rest reads as zeros
        {header(31, 7), true, 0, nullptr},
    };
    for (const Case &c : cases) {
        PowerOnReset();
        setenv("MW_DATADIR", dir.path().c_str(), 1);
        // The previous case's file is removed, so a case with no file really has none.
        unlink("FONT1.EGA");
        if (c.present)
            dir.write("FONT1.EGA", c.file);
        LB_FailAllocation(c.failAllocation);
        if (c.message) {
            EXPECT_EQ(FatalMessage([] { DRL_LoadFont(0); }), c.message);
        } else {
            DRL_LoadFont(0);
            EXPECT_NE(DR_CurrentFont, nullptr);
        }
        // Allocation failure is switched off again, so the next case's loads and later tests can
        // allocate.
        LB_FailAllocation(0);
    }
    // The original working folder comes back before the temporary folder is removed.
    ASSERT_EQ(chdir(old), 0);
}

}  // namespace
