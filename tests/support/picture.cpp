// A test picture drawn through the display manager: colour swatches, frames,
// rectangles with edges inside bytes, a planar image, text, and the pointer.
#include "graphics/graphics.h"
#include "tests/support/support.h"

#include <cstring>
#include <vector>

namespace {

// A 48 x 24 four-plane image: diagonal stripes through all 16 colours.
std::vector<uint8_t> StripeImage()
{
    const int width = 48, height = 24, bytes = width / 8;
    std::vector<uint8_t> block(4 + 4 * bytes * height, 0);
    PlanarImage *image = reinterpret_cast<PlanarImage *>(block.data());
    image->width = width;
    image->height = height;
    uint8_t *data = DR_ImageData(image);
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            int colour = ((x + y) / 3) % 16;
            for (int p = 0; p < 4; p++)
                if (colour & (1 << p))
                    data[p * bytes * height + y * bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
    }
    return block;
}

void Text(int x, int y, uint8_t colour, const char *text)
{
    DR_PenX = static_cast<int16_t>(x);
    DR_PenY = static_cast<int16_t>(y);
    DR_SetTextColor(colour);
    DR_DrawString(text);
    DR_MarkStringDirty();
}

}  // namespace

void DrawTestPicture()
{
    DR_Rect(7, 0, 0, 640, 350);
    // Sixteen swatches with black outlines and their numbers.
    for (int c = 0; c < 16; c++) {
        uint16_t left = static_cast<uint16_t>(8 + c * 39);
        DR_Rect(static_cast<uint16_t>(c), left, 12, static_cast<uint16_t>(left + 35), 52);
        DR_Frame(0, 1, left, 12, static_cast<uint16_t>(left + 35), 52);
        char number[4];
        std::snprintf(number, sizeof number, "%d", c);
        Text(left + 4, 68, 0, number);
    }
    // Frames of thickness 1 to 4 nested, in the window style's colours.
    DR_Frame(0, 1, 19, 89, 221, 211);
    DR_Frame(15, 2, 20, 90, 220, 210);
    DR_Frame(8, 3, 27, 97, 213, 203);
    DR_Frame(1, 4, 33, 103, 207, 197);
    // Rectangles whose edges fall inside bytes, one pixel apart.
    for (int i = 0; i < 8; i++)
        DR_Rect(static_cast<uint16_t>(9 + i % 7), static_cast<uint16_t>(50 + i * 17), static_cast<uint16_t>(120 + i),
                static_cast<uint16_t>(53 + i * 18), 180);
    // The image, twice: plain and on a byte boundary further right.
    std::vector<uint8_t> image = StripeImage();
    DR_DrawImage(reinterpret_cast<PlanarImage *>(image.data()), 248, 96);
    DR_DrawImage(reinterpret_cast<PlanarImage *>(image.data()), 312, 96);
    // Text in several colours, at pen positions inside bytes.
    DR_Rect(15, 240, 140, 632, 250);
    Text(245, 158, 0, "Mindwick v1.0.8 - the quick brown fox jumps!");
    Text(253, 174, 4, "Which planet is known as the red planet?");
    Text(250, 190, 1, "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789");
    Text(251, 206, 2, "abcdefghijklmnopqrstuvwxyz {}[]()<>@#$%&");
    Text(252, 222, 5, "!\"'*+,-./:;=?\\^_`|~\x7f");
    Text(255, 240, 8, "Beginner  Intermediate  Advanced");
    // A text window in the style of the game's message boxes.
    DR_Rect(7, 40, 240, 220, 330);
    DR_Frame(0, 1, 39, 239, 221, 331);
    DR_Frame(15, 2, 40, 240, 220, 330);
    Text(56, 275, 0, "OK to quit?");
    Text(56, 300, 12, "Press any key");
    DR_UpdateWholeScreen();
    // The pointer over the swatches and over the white text panel.
    while (DR_PointerHideCount > 0)
        DR_ShowPointer();
    DR_MovePointer(163, 30);
}
