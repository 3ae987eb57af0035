// Display start-up: identifying the adapter, the memory layout, the mode
// changes and the palette; and the pictures drawn on the visible page.
#include "tests/display_fixture.h"
#include "tests/support/golden.h"
#include "tests/support/support.h"

#include <png.h>
#include <unistd.h>

namespace {

// A machine whose PS/2 BIOS reports display codes, here an active and an alternate code, starting
// in BIOS mode 3.
EGA_MachineModel Model(uint8_t active, uint8_t alternate)
{
    EGA_MachineModel m = {};
    m.ps2Bios = true;
    m.activeCode = active;
    m.alternateCode = alternate;
    m.biosMode = 3;
    return m;
}

// A machine with an EGA BIOS and its switch settings; mono picks the monochrome CRTC and mode 7
// instead of the colour CRTC and mode 3.
EGA_MachineModel Ega(uint8_t switches, bool mono)
{
    EGA_MachineModel m = {};
    m.egaBios = true;
    m.egaSwitches = switches;
    m.egaMono = mono;
    m.colourCrtc = !mono;
    m.monoCrtc = mono;
    m.biosMode = mono ? 7 : 3;
    return m;
}

// A machine without BIOS display support, so detection has only the CRTCs, the mono retrace and
// the status id to go on.
EGA_MachineModel Crtcs(bool colour, bool mono, bool retrace, uint8_t id, uint8_t mode)
{
    EGA_MachineModel m = {};
    m.colourCrtc = colour;
    m.monoCrtc = mono;
    m.monoRetrace = retrace;
    m.monoStatusId = id;
    m.biosMode = mode;
    return m;
}

TEST_F(DisplayTest, AdapterDetection)
{
    struct Case {
        const char *name;
        EGA_MachineModel model;
        // Each pair is the adapter code followed by the monitor code; VD_DetectAdapter returns the
        // first code of the primary pair.
        uint8_t primary[2], secondary[2];
    };
    EGA_MachineModel egaOnMono = Ega(0x0A, true);  // switch setting 5: monochrome
    EGA_MachineModel ps2WithHercules = Model(0x08, 0x01);
    ps2WithHercules.monoCrtc = true;
    ps2WithHercules.monoRetrace = true;
    const Case cases[] = {
        {"VGA", EGA_VgaMachine(), {5, 5}, {0, 0}},
        {"VGA, mono monitor", Model(0x07, 0), {5, 4}, {0, 0}},
        {"MCGA", Model(0x0C, 0), {4, 5}, {0, 0}},
        {"EGA by PS/2 BIOS", Model(0x04, 0), {3, 3}, {0, 0}},
        {"unknown code", Model(0xFF, 0), {0, 0}, {0, 0}},
        {"EGA colour", Ega(0x09, false), {3, 3}, {0, 0}},
        {"EGA colour, CGA monitor", Ega(0x06, false), {3, 2}, {0, 0}},
        {"EGA mono", egaOnMono, {3, 1}, {0, 0}},
        {"CGA", Crtcs(true, false, false, 0, 3), {2, 2}, {0, 0}},
        {"MDA", Crtcs(false, true, false, 0, 7), {1, 1}, {0, 0}},
        {"Hercules", Crtcs(false, true, true, 0x00, 7), {0x80, 1}, {0, 0}},
        {"Hercules plus", Crtcs(false, true, true, 0x10, 7), {0x81, 1}, {0, 0}},
        {"Hercules InColor", Crtcs(false, true, true, 0x50, 7), {0x82, 3}, {0, 0}},
        {"CGA + MDA in colour mode", Crtcs(true, true, false, 0, 3), {2, 2}, {1, 1}},
        {"CGA + MDA in mono mode", Crtcs(true, true, false, 0, 7), {1, 1}, {2, 2}},
        {"VGA + Hercules by PS/2 BIOS", ps2WithHercules, {5, 5}, {0x80, 1}},
        {"nothing", Crtcs(false, false, false, 0, 3), {0, 0}, {0, 0}},
    };
    // The cases share one powered-on machine with no reset in between, so each detection must
    // depend only on the model just set.
    for (const Case &c : cases) {
        EGA_SetMachineModel(&c.model);
        uint8_t primary[2], secondary[2];
        EXPECT_EQ(VD_DetectAdapter(), c.primary[0]) << c.name;
        // This reads back both pairs found by the last detection.
        VD_LastDetection(primary, secondary);
        EXPECT_EQ(primary[1], c.primary[1]) << c.name;
        EXPECT_EQ(secondary[0], c.secondary[0]) << c.name;
        EXPECT_EQ(secondary[1], c.secondary[1]) << c.name;
    }
}

TEST_F(DisplayTest, OnlyEgaAndVgaAreAccepted)
{
    const char *refused = "Sorry, this program requires an EGA or VGA card.";
    struct Case {
        EGA_MachineModel model;
        bool graphicsSwitch;
        const char *fatal;
        bool vga;
    };
    const Case cases[] = {
        {EGA_VgaMachine(), false, nullptr, true},
        {EGA_VgaMachine(), true, nullptr, false},  // the switch drives a VGA like an EGA
        {Ega(0x09, false), false, nullptr, false},
        {Ega(0x0A, true), false, nullptr, false},
        {Model(0x0B, 0), false, refused, false},  // MCGA
        {Model(0x0B, 0), true, nullptr, false},
        {Crtcs(true, false, false, 0, 3), false, refused, false},
        {Crtcs(false, true, false, 0, 7), false, refused, false},
    };
    for (const Case &c : cases) {
        PowerOnReset();
        EGA_SetMachineModel(&c.model);
        // The graphics switch lets an MCGA through and drives a VGA the way it drives an EGA.
        switchOn[SW_GRAPHICS] = c.graphicsSwitch;
        if (c.fatal) {
            // FatalMessage catches the fatal end and returns its text, and DR_Started must stay
            // false afterwards.
            EXPECT_EQ(FatalMessage([] { DR_Startup(); }), c.fatal);
            EXPECT_FALSE(DR_Started);
            continue;
        }
        DR_Startup();
        EXPECT_TRUE(DR_Started);
        EXPECT_EQ(DR_IsVGA, c.vga);
        EXPECT_EQ(EGA_Mode(), 0x10);
        EXPECT_EQ(DR_Busy, 0);
        // With no mouse present, the pointer starts hidden once.
        EXPECT_EQ(DR_PointerHideCount, 1);  // no mouse yet
    }
}

TEST_F(DisplayTest, PageLayoutFollowsTheLineWidth)
{
    struct Case {
        bool screenshots;
        uint16_t line, drawPage, saveArea;
        uint8_t crtcOffset;
    };
    // The CRTC offset is half the line width in bytes: 84 / 2 = 42, and 80 / 2 = 40 with
    // screenshots on.
    const Case cases[] = {{false, 84, 0xA740, 0xAE80, 42}, {true, 80, 0xA6F0, 0xADE0, 40}};
    for (const Case &c : cases) {
        PowerOnReset();
        switchOn[SW_SCREENSHOTS] = c.screenshots;
        DR_Startup();
        EXPECT_EQ(DR_LineBytes, c.line);
        EXPECT_EQ(DR_VisiblePage, 0xA000);
        EXPECT_EQ(DR_DrawPage, c.drawPage);
        EXPECT_EQ(DR_SaveArea, c.saveArea);
        EXPECT_EQ(EGA_CrtcRegister(EGA_CRTC_OFFSET), c.crtcOffset);
        // The row table runs past row 349 and holds each row's start as row times line width.
        EXPECT_EQ(DR_RowOffset[351], 351 * c.line);
        // A pixel drawn at the bottom right of the drawing page shows there
        // after the update.
        DR_Rect(12, 639, 349, 640, 350);
        DR_UpdateScreen();
        std::vector<uint8_t> shown(640 * 350);
        EGA_VisibleIndices(shown.data());
        // Only the last pixel shows colour 12 and the one before it stays 0, so the update copies
        // exactly the drawn pixel at the page's far corner.
        EXPECT_EQ(shown[640 * 350 - 1], 12);
        EXPECT_EQ(shown[640 * 350 - 2], 0);
    }
}

TEST_F(DisplayTest, ByteMasks)
{
    DRL_BuildMaskTable();
    // Entry i*8+j covers pixels i to j-1, with pixel 0 in the top bit: 3*8+5 gives pixels 3 and 4,
    // 0x10 | 0x08 = 0x18; when j <= i the mask is 0.
    EXPECT_EQ(DR_ByteMasks[3 * 8 + 5], 0x18);
    EXPECT_EQ(DR_ByteMasks[0 * 8 + 7], 0xFE);
    EXPECT_EQ(DR_ByteMasks[1 * 8 + 2], 0x40);
    for (int i = 0; i < 8; i++)
        for (int j = 0; j <= i; j++)
            EXPECT_EQ(DR_ByteMasks[i * 8 + j], 0) << i << " " << j;
}

TEST_F(DisplayTest, ShutdownReturnsToTextModeAndSilencesThePointer)
{
    DR_Startup();
    DR_ShowPointer();
    DR_MovePointer(100, 100);
    DR_Shutdown();
    EXPECT_FALSE(DR_Started);
    EXPECT_EQ(EGA_Mode(), 3);
    // After shutdown DR_Busy is non-zero, and the pointer stays drawn at 100, 100 even though a
    // move to 200, 200 was asked for.
    EXPECT_NE(DR_Busy, 0);
    int x, y;
    DR_MovePointer(200, 200);
    DR_PointerDrawnAt(&x, &y);
    EXPECT_EQ(x, 100);
    DR_Shutdown();  // a second stop does nothing
    EXPECT_EQ(EGA_Mode(), 3);
}

TEST_F(DisplayTest, PaletteReachesTheMonitor)
{
    DR_Startup();
    // Colour values in the 0 to 0x3F range are mapped to 32-bit ARGB here.
    EXPECT_EQ(EGA_ColourToRgb(0x14), 0xFFAA5500u);  // brown
    EXPECT_EQ(EGA_ColourToRgb(0x38), 0xFF555555u);  // dark grey
    EXPECT_EQ(EGA_ColourToRgb(0x3F), 0xFFFFFFFFu);
    DR_Rect(6, 0, 0, 8, 1);
    DR_UpdateScreen();
    std::vector<uint32_t> rgb(640 * 350);
    // Any visible change still pending is taken first, so the check after DR_SetPalette sees only
    // the change it makes.
    EGA_TakeVisibleChange();
    EGA_VisibleRgb(rgb.data());
    EXPECT_EQ(rgb[0], 0xFFAA5500u);
    // Sixteen palette entries followed by the overscan colour; entry 6 becomes 0x24 and entry 0
    // becomes 0x3F.
    uint8_t table[17] = {0x3F, 1, 2, 3, 4, 5, 0x24, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0x01};
    DR_SetPalette(table);
    EXPECT_TRUE(EGA_TakeVisibleChange());
    EGA_VisibleRgb(rgb.data());
    EXPECT_EQ(rgb[0], 0xFFFF0000u);  // 0x24: both red bits
    // Pixel 8 was never drawn, so it has colour 0, which is now white.
    EXPECT_EQ(rgb[8], 0xFFFFFFFFu);  // colour 0 is white now
    EXPECT_EQ(EGA_Overscan(), 0x01);
}

TEST_F(DisplayTest, ScreenshotsTakeTheNextFreeName)
{
    TempDir dir;
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    // The screenshots are written to the current folder, so the test works in a temporary one.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    dir.write("shot0001.png", std::string("taken"));  // names are compared without regard to case
    DR_Startup();
    DR_Rect(14, 0, 0, 16, 2);
    DR_UpdateScreen();
    const char *name = EGA_SaveScreenshot();
    ASSERT_NE(name, nullptr);
    // SHOT0001 is taken by the file written above, so the next free number, upper-cased, is used.
    EXPECT_STREQ(name, "SHOT0002.PNG");
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, "SHOT0002.PNG"));
    EXPECT_EQ(image.width, 640u);
    EXPECT_EQ(image.height, 350u);
    png_image_free(&image);
    // Each further screenshot takes the next number.
    EXPECT_STREQ(EGA_SaveScreenshot(), "SHOT0003.PNG");
    ASSERT_EQ(chdir(old), 0);
}

// The same golden image is expected from the VGA path, from the EGA path chosen by the graphics
// switch, and from the 80-byte lines chosen by the screenshot switch, so all three must draw
// identical pixels.
TEST_F(DisplayTest, TestPictureOnBothWritePathsAndLineWidths)
{
    for (int variant = 0; variant < 3; variant++) {
        PowerOnReset();
        switchOn[SW_GRAPHICS] = variant == 1;      // EGA text path
        switchOn[SW_SCREENSHOTS] = variant == 2;   // 80-byte lines
        DR_Startup();
        EXPECT_EQ(DR_IsVGA, variant != 1);
        DrawTestPicture();
        EXPECT_TRUE(MatchesGolden("display_picture.png")) << "variant " << variant;
    }
}

}  // namespace
