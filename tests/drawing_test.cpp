// The drawing page: rectangles, frames, images, the dirty list and the
// screen update, and the pointer.
#include "tests/display_fixture.h"

namespace {

class Drawing : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        DR_Startup();
    }
    std::vector<uint8_t> Shown()
    {
        std::vector<uint8_t> pixels(640 * 350);
        EGA_VisibleIndices(pixels.data());
        return pixels;
    }
};

TEST_F(Drawing, RectanglesChangeExactlyTheirPixels)
{
    struct Case {
        uint16_t left, right;
    };
    // Inside one byte (mask 0x18), ending on a byte edge (left-edge mask
    // 0x1F only), both edges inside bytes, whole bytes, and one pixel.
    const Case cases[] = {{3, 5}, {3, 8}, {3, 21}, {8, 24}, {0, 1}, {7, 9}, {15, 16}, {1, 639}};
    for (const Case &c : cases) {
        DR_Rect(5, 0, 10, 640, 14);  // a background that must survive outside
        DR_Rect(10, c.left, 11, c.right, 13);
        for (int y = 10; y < 14; y++) {
            for (int x = 0; x < 640; x++) {
                int want = (y >= 11 && y < 13 && x >= c.left && x < c.right) ? 10 : 5;
                ASSERT_EQ(DrawPixel(x, y), want) << c.left << "-" << c.right << " at " << x << "," << y;
            }
        }
    }
    // The adapter is left as the next drawer expects it.
    EXPECT_EQ(EGA_GcRegister(EGA_GC_ENABLE_SET_RESET), 0);
    EXPECT_EQ(EGA_GcRegister(EGA_GC_BIT_MASK), 0xFF);
    EXPECT_EQ(EGA_GcRegister(EGA_GC_MODE), 0);
    EXPECT_EQ(EGA_SeqRegister(EGA_SEQ_MAP_MASK), 0x0F);
    EXPECT_EQ(DR_Busy, 0);
}

TEST_F(Drawing, FullScreenFillIsOneEntryOf81BytesPerRow)
{
    DR_Rect(9, 0, 0, 640, 350);
    ASSERT_EQ(DR_DirtyCount, 1);
    EXPECT_EQ(DR_DirtyList[0].offset, 0);
    EXPECT_EQ(DR_DirtyList[0].bytes, 81);
    EXPECT_EQ(DR_DirtyList[0].rows, 350);
    EXPECT_EQ(DrawPixel(0, 0), 9);
    EXPECT_EQ(DrawPixel(639, 349), 9);
    // The bytes past the screen's right edge are not part of the fill.
    EXPECT_EQ(EGA_Plane(0)[(DR_DrawPage - 0xA000) * 16 + 80], 0);
    DR_UpdateScreen();
    std::vector<uint8_t> shown = Shown();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), 9), 640 * 350);
}

TEST_F(Drawing, InvalidRectanglesAreFatal)
{
    const uint16_t cases[][4] = {{5, 5, 5, 6}, {5, 5, 6, 5}, {6, 5, 5, 6}, {0xFFFF, 0, 5, 5}};
    for (const auto &r : cases) {
        PowerOnReset();
        DR_Startup();
        EXPECT_EQ(FatalMessage([&] { DR_Rect(1, r[0], r[1], r[2], r[3]); }), "DR_Rect: Invalid rectangle");
    }
}

TEST_F(Drawing, RectanglesOffTheScreenDoNotSpill)
{
    DR_Rect(3, 600, 340, 700, 400);
    for (int x = 600; x < 640; x++)
        EXPECT_EQ(DrawPixel(x, 349), 3);
    EXPECT_EQ(DrawPixel(0, 341), 0);  // not wrapped into the next line
    EXPECT_EQ(DR_DirtyList[0].right, 700);  // recorded as requested
    DR_Rect(3, 700, 10, 710, 20);         // entirely off: nothing drawn, nothing listed
    EXPECT_EQ(DR_DirtyCount, 1);
}

TEST_F(Drawing, FramesAreFourBarsInside)
{
    DR_Frame(4, 2, 10, 20, 30, 40);
    for (int y = 18; y < 42; y++) {
        for (int x = 8; x < 32; x++) {
            bool inside = x >= 10 && x < 30 && y >= 20 && y < 40;
            bool band = inside && (x < 12 || x >= 28 || y < 22 || y >= 38);
            ASSERT_EQ(DrawPixel(x, y), band ? 4 : 0) << x << "," << y;
        }
    }
    EXPECT_EQ(DR_DirtyCount, 4);
}

TEST_F(Drawing, DirtyListCopiesUpTo31RectanglesThenTheWholePage)
{
    for (int count : {31, 32, 40}) {
        PowerOnReset();
        DR_Startup();
        // Text is not marked dirty by itself: only a whole-page copy shows it.
        DR_PenX = 400;
        DR_PenY = 300;
        DR_SetTextColor(15);
        DR_DrawString("unmarked");
        for (int i = 0; i < count; i++)
            DR_Rect(static_cast<uint16_t>(1 + i % 15), static_cast<uint16_t>(i * 8), 0,
                    static_cast<uint16_t>(i * 8 + 5), 10);
        EXPECT_EQ(DR_DirtyCount, std::min(count, 32));
        DR_UpdateScreen();
        EXPECT_EQ(DR_DirtyCount, 0);
        std::vector<uint8_t> shown = Shown();
        for (int i = 0; i < std::min(count, 40); i++)
            EXPECT_EQ(shown[static_cast<size_t>(i * 8 + 2)], 1 + i % 15) << count << " rect " << i;
        bool textShown = std::count_if(shown.begin() + 280 * 640, shown.begin() + 300 * 640,
                                       [](uint8_t c) { return c == 15; }) > 0;
        EXPECT_EQ(textShown, count >= 32) << count;
    }
}

TEST_F(Drawing, ContainedRectanglesAreNotListedAgain)
{
    DRL_AddDirty(10, 10, 100, 100);
    DRL_AddDirty(10, 10, 100, 100);
    DRL_AddDirty(20, 30, 90, 100);
    EXPECT_EQ(DR_DirtyCount, 1);
    DRL_AddDirty(9, 10, 100, 100);
    DRL_AddDirty(10, 10, 100, 101);
    EXPECT_EQ(DR_DirtyCount, 3);
    const DirtyRect &d = DR_DirtyList[1];
    EXPECT_EQ(d.offset, 10 * 84 + 1);
    EXPECT_EQ(d.bytes, 100 / 8 - 9 / 8 + 1);
    EXPECT_EQ(d.rows, 90);
}

std::vector<uint8_t> Image(int width, int height, int (*colour)(int x, int y))
{
    int bytes = (width + 7) / 8;
    std::vector<uint8_t> block(static_cast<size_t>(4 + 4 * bytes * height), 0);
    auto *image = reinterpret_cast<PlanarImage *>(block.data());
    image->width = static_cast<uint16_t>(width);
    image->height = static_cast<uint16_t>(height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            for (int p = 0; p < 4; p++)
                if (colour(x, y) & (1 << p))
                    DR_ImageData(image)[p * bytes * height + y * bytes + x / 8] |=
                        static_cast<uint8_t>(0x80 >> (x % 8));
    return block;
}

TEST_F(Drawing, ImagesArePlacedOnByteColumns)
{
    auto colour = [](int x, int y) { return (x * 3 + y) % 16; };
    std::vector<uint8_t> image = Image(20, 7, colour);
    DR_DrawImage(reinterpret_cast<PlanarImage *>(image.data()), 21, 5);  // x is taken as byte column 2
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 20; x++)
            ASSERT_EQ(DrawPixel(16 + x, 5 + y), colour(x, y)) << x << "," << y;
    EXPECT_EQ(DrawPixel(15, 5), 0);
    EXPECT_EQ(DR_DirtyList[0].left, 21);
    EXPECT_EQ(DR_DirtyList[0].right, 41);
    EXPECT_EQ(DR_DirtyList[0].bottom, 12);

    // Partly off the screen: the visible part only.
    DR_DrawImage(reinterpret_cast<PlanarImage *>(image.data()), 632, 345);
    EXPECT_EQ(DrawPixel(632, 345), colour(0, 0));
    EXPECT_EQ(DrawPixel(639, 349), colour(7, 4));
    EXPECT_EQ(DrawPixel(0, 346), 0);
}

TEST_F(Drawing, WholeScreenImageGoesToTheTopLeftInStrips)
{
    for (bool screenshots : {false, true}) {
        PowerOnReset();
        switchOn[SW_SCREENSHOTS] = screenshots;
        DR_Startup();
        auto colour = [](int x, int y) { return (x / 7 + y / 5) % 16; };
        std::vector<uint8_t> image = Image(640, 350, colour);
        DR_DrawImage(reinterpret_cast<PlanarImage *>(image.data()), 16, 20);
        for (int y = 0; y < 350; y += 7)
            for (int x = 0; x < 640; x += 3)
                ASSERT_EQ(DrawPixel(x, y), colour(x, y)) << x << "," << y;
        EXPECT_EQ(DR_DirtyList[0].left, 16);  // the dirty rectangle is as given
        EXPECT_EQ(EGA_SeqRegister(EGA_SEQ_MAP_MASK), 0x0F);
    }
}

class Pointer : public Drawing {
protected:
    void SetUp() override
    {
        Drawing::SetUp();
        // A background of four colour bands under where the pointer goes.
        for (int i = 0; i < 4; i++)
            DR_Rect(static_cast<uint16_t>(i * 4 + 1), 96, static_cast<uint16_t>(96 + i * 4), 136,
                    static_cast<uint16_t>(100 + i * 4));
        DR_UpdateScreen();
        before_ = Shown();
        DR_ShowPointer();  // the display starts with it hidden (no mouse)
    }
    std::vector<uint8_t> before_;
};

TEST_F(Pointer, ArrowAppliesItsMasksAndRestoresTheBackground)
{
    for (int x : {100, 101, 107}) {
        DR_MovePointer(x, 96);
        std::vector<uint8_t> shown = Shown();
        for (int r = 0; r < 16; r++) {
            for (int k = 0; k < 24; k++) {
                int under = before_[static_cast<size_t>((96 + r) * 640 + x + k)];
                int got = shown[static_cast<size_t>((96 + r) * 640 + x + k)];
                int want = got;  // only some rows are checked
                if (k >= 16)
                    want = under;
                if (r == 0)  // the tip: black at columns 1 and 2
                    want = k == 1 || k == 2 ? 0 : under;
                if (r == 5 && k < 9)  // black edge, white body 2..6, black at 7
                    want = k == 1 || k == 7 ? 0 : k >= 2 && k <= 6 ? 15 : under;
                ASSERT_EQ(got, want) << "row " << r << " column " << k;
            }
        }
        int px, py;
        EXPECT_TRUE(DR_PointerDrawnAt(&px, &py));
        EXPECT_EQ(px, x);
    }
    // Taken off, the screen is as it was.
    DR_HidePointer();
    EXPECT_EQ(Shown(), before_);
}

TEST_F(Pointer, HiddenOrBusyPointerDoesNotDraw)
{
    DR_MovePointer(100, 100);
    DR_HidePointer();
    EXPECT_EQ(DR_PointerHideCount, 1);
    DR_MovePointer(110, 100);  // taken off, not drawn again
    EXPECT_FALSE(DR_PointerDrawnAt(nullptr, nullptr));
    EXPECT_EQ(Shown(), before_);
    DR_ShowPointer();
    int x, y;
    EXPECT_TRUE(DR_PointerDrawnAt(&x, &y));
    EXPECT_EQ(x, 100);  // back where it was last drawn

    DR_Busy = 1;
    DR_MovePointer(120, 100);
    DR_Busy = 0;
    DR_PointerDrawnAt(&x, &y);
    EXPECT_EQ(x, 100);

    // Shows never take the count below zero.
    DR_ShowPointer();
    DR_ShowPointer();
    EXPECT_EQ(DR_PointerHideCount, 0);
    DR_HidePointer();
    EXPECT_EQ(DR_PointerHideCount, 1);
}

TEST_F(Pointer, UpdatesTakeThePointerOffBeforeCopying)
{
    DR_MovePointer(100, 96);
    DR_Rect(2, 90, 90, 140, 140);
    DR_UpdateScreen();
    // The update copied the new background; the old one saved under the
    // pointer did not come back over it.
    std::vector<uint8_t> shown = Shown();
    for (int y = 90; y < 140; y++)
        for (int x = 90; x < 140; x++)
            ASSERT_EQ(shown[static_cast<size_t>(y * 640 + x)], 2) << x << "," << y;
}

TEST_F(Pointer, EmptyShapeIsTransparent)
{
    DR_SetPointerShape(1);
    DR_MovePointer(100, 96);
    EXPECT_EQ(Shown(), before_);
    DR_SetPointerShape(0);
    EXPECT_NE(Shown(), before_);
}

}  // namespace
