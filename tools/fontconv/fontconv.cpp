// mw_fontconv: rasterises an outline font into Mindwick's bitmap font file
// (FONT1.EGA) for the 640 x 350 screen, whose pixels are about 1.37 times
// taller than wide: the glyphs are rendered with fewer pixels per em across
// than down, so that they keep their shape on that screen.
//
// File layout (16-bit values little-endian): height, width (bytes per glyph
// row), descent, 96 advance widths (characters 32 to 127), then 96 glyphs of
// height rows of width bytes, leftmost pixel in bit 7.
//
// The drawing code keeps each glyph in eight copies shifted right by 0 to 7
// bits as one stream of bits, so the last 7 columns of every glyph row must
// stay clear: the ink of a glyph may use width * 8 - 7 columns.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string input, output, preview;
    double sizeY = 12.0;  // pixels per em, down
    double sizeX = 0.0;   // pixels per em, across (0: sizeY / aspect)
    double aspect = 1.37;
    int height = 14;
    int descent = 3;
    int width = 2;
    int tracking = 0;     // extra pixels added to every advance
    int zoom = 1;         // preview enlargement
    int threshold = 0;    // 0: hinted monochrome rendering; else grey level 1..255
    double embolden = 0;  // outline emboldening in pixels
    int bearing = 0;      // at least this many clear columns left of every glyph
    std::string sample = "The quick brown fox jumps over the lazy dog. 0123456789";
};

struct Glyph {
    int advance = 0;
    std::vector<uint8_t> pixels;  // height x (width * 8), 0 or 1
};

[[noreturn]] void Usage()
{
    std::fprintf(stderr,
                 "usage: mw_fontconv [options] FONT.ttf FONT1.EGA\n"
                 "  --size-y N     pixels per em down (default 12)\n"
                 "  --size-x N     pixels per em across (default size-y / aspect)\n"
                 "  --aspect N     pixel height / pixel width of the screen (default 1.37)\n"
                 "  --height N     rows per glyph (default 14)\n"
                 "  --descent N    rows below the baseline (default 3)\n"
                 "  --width N      bytes per glyph row (default 2)\n"
                 "  --tracking N   pixels added to every advance (default 0)\n"
                 "  --threshold N  render in grey and keep levels >= N (default: hinted monochrome)\n"
                 "  --embolden N   thicken the outlines by N pixels\n"
                 "  --bearing N    keep at least N clear columns left of every glyph\n"
                 "  --preview F    also write a PNG of the characters as the screen shows them\n"
                 "  --sample TEXT  text for the preview\n"
                 "  --zoom N       enlarge the preview N times more\n");
    std::exit(2);
}

Options ParseArgs(int argc, char **argv)
{
    Options o;
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        auto next = [&]() -> const char * {
            if (i + 1 >= argc)
                Usage();
            return argv[++i];
        };
        if (a == "--size-y") o.sizeY = std::atof(next());
        else if (a == "--size-x") o.sizeX = std::atof(next());
        else if (a == "--aspect") o.aspect = std::atof(next());
        else if (a == "--height") o.height = std::atoi(next());
        else if (a == "--descent") o.descent = std::atoi(next());
        else if (a == "--width") o.width = std::atoi(next());
        else if (a == "--tracking") o.tracking = std::atoi(next());
        else if (a == "--threshold") o.threshold = std::atoi(next());
        else if (a == "--embolden") o.embolden = std::atof(next());
        else if (a == "--bearing") o.bearing = std::atoi(next());
        else if (a == "--preview") o.preview = next();
        else if (a == "--sample") o.sample = next();
        else if (a == "--zoom") o.zoom = std::max(1, std::atoi(next()));
        else if (!a.empty() && a[0] == '-') Usage();
        else files.push_back(a);
    }
    if (files.size() != 2 || o.height < 1 || o.height > 31 || o.width < 1 || o.width > 7 || o.descent < 0 ||
        o.descent >= o.height || o.sizeY <= 0 || o.aspect <= 0)
        Usage();
    if (o.sizeX <= 0)
        o.sizeX = o.sizeY / o.aspect;
    o.input = files[0];
    o.output = files[1];
    return o;
}

// Character 127 has no glyph of its own in most fonts; the PC shows a small
// house there.
unsigned long CodePoint(int c)
{
    return c == 127 ? 0x2302 : static_cast<unsigned long>(c);
}

bool Render(FT_Face face, const Options &o, int c, Glyph &g)
{
    const int columns = o.width * 8;
    const int usable = columns - 7;
    g.pixels.assign(static_cast<size_t>(o.height * columns), 0);
    FT_UInt index = FT_Get_Char_Index(face, CodePoint(c));
    FT_Int32 flags = o.threshold ? FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL : FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO;
    if (FT_Load_Glyph(face, index, flags) != 0)
        return false;
    if (o.embolden > 0 && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_Outline_Embolden(&face->glyph->outline, static_cast<FT_Pos>(o.embolden * 64));
    if (FT_Render_Glyph(face->glyph, o.threshold ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
        return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap &bm = slot->bitmap;
    g.advance = static_cast<int>((slot->advance.x + 32) >> 6) + o.tracking;
    const int baseline = o.height - o.descent;
    // Glyphs that start at their left edge would touch the character
    // before; not so '_', which joins its neighbours, and 'J', whose hook
    // reaches under the letter before.
    const int bearing = c == '_' || c == 'J' ? 0 : o.bearing;
    const int left = std::max(bearing, static_cast<int>(slot->bitmap_left));
    if (bm.width > 0)
        g.advance += left - std::max(0, static_cast<int>(slot->bitmap_left));
    int inkRight = 0;
    bool clipped = false;
    for (unsigned row = 0; row < bm.rows; row++) {
        const int y = baseline - slot->bitmap_top + static_cast<int>(row);
        const uint8_t *line = bm.buffer + static_cast<long>(row) * bm.pitch;
        for (unsigned col = 0; col < bm.width; col++) {
            bool on = o.threshold ? line[col] >= o.threshold : (line[col / 8] & (0x80 >> (col % 8))) != 0;
            if (!on)
                continue;
            const int x = left + static_cast<int>(col);
            if (y < 0 || y >= o.height || x >= usable) {
                clipped = true;
                continue;
            }
            g.pixels[static_cast<size_t>(y * columns + x)] = 1;
            inkRight = std::max(inkRight, x + 1);
        }
    }
    if (clipped)
        return false;
    // Keep the ink inside the character's own advance.
    g.advance = std::max(g.advance, inkRight);
    if (c == 32)
        g.advance = std::max(g.advance, 1);
    return true;
}

bool WriteFont(const Options &o, const std::vector<Glyph> &glyphs)
{
    std::vector<uint8_t> out;
    auto put16 = [&](int v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    put16(o.height);
    put16(o.width);
    put16(o.descent);
    for (const Glyph &g : glyphs)
        out.push_back(static_cast<uint8_t>(std::min(g.advance, 255)));
    const int columns = o.width * 8;
    for (const Glyph &g : glyphs) {
        for (int y = 0; y < o.height; y++) {
            for (int b = 0; b < o.width; b++) {
                uint8_t byte = 0;
                for (int bit = 0; bit < 8; bit++)
                    if (g.pixels[static_cast<size_t>(y * columns + b * 8 + bit)])
                        byte |= static_cast<uint8_t>(0x80 >> bit);
                out.push_back(byte);
            }
        }
    }
    FILE *f = std::fopen(o.output.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

// The preview: every character and a sample line, each screen pixel drawn as
// 3 x 4 picture pixels (close to the screen's 1 : 1.37).
bool WritePreview(const Options &o, const std::vector<Glyph> &glyphs)
{
    const int columns = o.width * 8;
    std::vector<std::string> lines;
    std::string all;
    for (int c = 32; c < 128; c++) {
        all += static_cast<char>(c);
        if (all.size() == 32) {
            lines.push_back(all);
            all.clear();
        }
    }
    lines.push_back(o.sample);
    lines.push_back("Beginner  Intermediate  Advanced  Quit  Save Game  OK  Cancel");
    int widest = 0;
    for (const std::string &line : lines) {
        int w = 0;
        for (unsigned char c : line)
            w += glyphs[c - 32].advance;
        widest = std::max(widest, w);
    }
    const int screenW = widest + 8 + columns, screenH = o.height * static_cast<int>(lines.size()) + 4;
    std::vector<uint8_t> screen(static_cast<size_t>(screenW * screenH), 0);
    int y = 2;
    for (const std::string &line : lines) {
        int x = 4;
        for (unsigned char c : line) {
            const Glyph &g = glyphs[c - 32];
            for (int r = 0; r < o.height; r++)
                for (int k = 0; k < columns; k++)
                    if (g.pixels[static_cast<size_t>(r * columns + k)] && x + k < screenW)
                        screen[static_cast<size_t>((y + r) * screenW + x + k)] = 1;
            x += g.advance;
        }
        y += o.height;
    }
    const int sx = 3 * o.zoom, sy = 4 * o.zoom;
    FILE *f = std::fopen(o.preview.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, static_cast<png_uint_32>(screenW * sx), static_cast<png_uint_32>(screenH * sy), 8,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(screenW * sx));
    for (int yy = 0; yy < screenH * sy; yy++) {
        for (int xx = 0; xx < screenW * sx; xx++)
            row[static_cast<size_t>(xx)] = screen[static_cast<size_t>((yy / sy) * screenW + xx / sx)] ? 0 : 0xC0;
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char **argv)
{
    const Options o = ParseArgs(argc, argv);
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, o.input.c_str(), 0, &face) != 0) {
        std::fprintf(stderr, "mw_fontconv: cannot read %s\n", o.input.c_str());
        return 1;
    }
    if (FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(o.sizeX * 64)),
                         static_cast<FT_F26Dot6>(std::lround(o.sizeY * 64)), 72, 72) != 0) {
        std::fprintf(stderr, "mw_fontconv: cannot scale %s\n", o.input.c_str());
        return 1;
    }
    // A glyph too wide for the cell is rendered narrower until it fits.
    std::vector<Glyph> glyphs(96);
    for (int c = 32; c < 128; c++) {
        double sizeX = o.sizeX;
        while (!Render(face, o, c, glyphs[static_cast<size_t>(c - 32)])) {
            sizeX -= 0.5;
            if (sizeX < 4 || FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(sizeX * 64)),
                                              static_cast<FT_F26Dot6>(std::lround(o.sizeY * 64)), 72, 72) != 0) {
                std::fprintf(stderr, "mw_fontconv: character %d does not fit the cell\n", c);
                return 1;
            }
            std::fprintf(stderr, "mw_fontconv: character %d rendered at %.1f pixels per em across\n", c, sizeX);
        }
        if (sizeX != o.sizeX)
            FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(o.sizeX * 64)),
                             static_cast<FT_F26Dot6>(std::lround(o.sizeY * 64)), 72, 72);
    }
    if (!WriteFont(o, glyphs)) {
        std::fprintf(stderr, "mw_fontconv: cannot write %s\n", o.output.c_str());
        return 1;
    }
    if (!o.preview.empty() && !WritePreview(o, glyphs)) {
        std::fprintf(stderr, "mw_fontconv: cannot write %s\n", o.preview.c_str());
        return 1;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
