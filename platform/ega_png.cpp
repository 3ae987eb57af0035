// The visible page as a PNG picture with the display's 16-colour palette,
// written with libpng (the web build has the browser's encoder instead).
#include "platform/ega.h"
#include "platform/pc.h"

#include <cstdio>
#include <png.h>

bool PC_SaveVisiblePage(const char *path)
{
    static uint8_t indices[640 * 350];
    EGA_VisibleIndices(indices);
    static uint8_t packed[350][320];
    for (int y = 0; y < 350; y++)
        for (int x = 0; x < 320; x++)
            packed[y][x] = static_cast<uint8_t>(indices[y * 640 + 2 * x] << 4 | indices[y * 640 + 2 * x + 1]);

    FILE *f = std::fopen(path, "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::remove(path);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, 640, 350, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; i++) {
        uint32_t c = EGA_Mode() == 0x10 ? EGA_ColourToRgb(EGA_PaletteRegister(i)) : 0;
        palette[i].red = static_cast<png_byte>(c >> 16);
        palette[i].green = static_cast<png_byte>(c >> 8);
        palette[i].blue = static_cast<png_byte>(c);
    }
    png_set_PLTE(png, info, palette, 16);
    // The monitor showed the 640 x 350 pixels on a 4:3 screen: each pixel is
    // 48/35 times as tall as it is wide.
    png_set_pHYs(png, info, 48, 35, PNG_RESOLUTION_UNKNOWN);
    png_write_info(png, info);
    for (int y = 0; y < 350; y++)
        png_write_row(png, packed[y]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}
