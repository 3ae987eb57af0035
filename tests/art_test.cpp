// The icon converter and the picture generator as processes, and the icon and
// picture files the build makes, read back by decoders written here from the
// file layouts the game reads (not from the tools' own code).
#include "tests/support/support.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <png.h>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const std::string kIconConv = MW_BUILD_DIR "/tools/iconconv/iconconv";
const std::string kPcxGen = MW_BUILD_DIR "/tools/pcxgen/pcxgen";

// The text-art character of each colour index.
const char kChars[] = "#bgcrmy.dBGCRMYW";

// Palette register values of the display at power-up.
const uint8_t kDefaultRegisters[16] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07,
                                       0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

unsigned U16(const std::vector<uint8_t> &b, size_t at)
{
    return b[at] | (b[at + 1] << 8);
}

struct Picture {
    std::string error; // empty when the file reads as the game reads it
    uint8_t registers[16] = {};
    bool ownPalette = false;
    bool runPastLineEnd = false; // a run cut at the end of a line
    size_t bytesUsed = 0;
    std::vector<uint8_t> pixels; // 640 x 350 colour indices
    int at(int x, int y) const { return pixels[static_cast<size_t>(y) * 640 + x]; }
};

// Reads a background picture: 128-byte header, then 350 lines each decoded
// into 320 bytes (planes 0 to 3, 80 bytes each) from run-length codes.
Picture DecodePcx(const std::vector<uint8_t> &f)
{
    Picture p;
    if (f.size() < 128) {
        p.error = "short header";
        return p;
    }
    if (U16(f, 4) != 0 || U16(f, 6) != 0 || U16(f, 8) != 639 || U16(f, 10) != 349 || U16(f, 12) != 640 ||
        U16(f, 14) != 350 || f[65] != 4 || f[65] * U16(f, 12) / 8 != 320) {
        p.error = "not the right format";
        return p;
    }
    p.ownPalette = f[1] != 3;
    for (int i = 0; i < 16; i++) {
        int r = f[16 + 3 * i] / 85, g = f[17 + 3 * i] / 85, b = f[18 + 3 * i] / 85;
        p.registers[i] = static_cast<uint8_t>((r & 1) << 5 | (g & 1) << 4 | (b & 1) << 3 | (r & 2) << 1 |
                                              (g & 2) | (b & 2) >> 1);
    }
    size_t pos = 128;
    std::vector<uint8_t> image(320 * 350);
    for (int y = 0; y < 350; y++) {
        uint8_t *line = &image[static_cast<size_t>(y) * 320];
        int filled = 0;
        while (filled < 320) {
            if (pos >= f.size()) {
                p.error = "data ends in line " + std::to_string(y);
                return p;
            }
            uint8_t b = f[pos++];
            int count = 1;
            if ((b & 0xC0) == 0xC0) {
                count = b & 0x3F;
                if (pos >= f.size()) {
                    p.error = "data ends in line " + std::to_string(y);
                    return p;
                }
                b = f[pos++];
            }
            if (filled + count > 320) {
                p.runPastLineEnd = true;
                count = 320 - filled;
            }
            std::fill(line + filled, line + filled + count, b);
            filled += count;
        }
    }
    p.bytesUsed = pos;
    p.pixels.resize(640 * 350);
    for (int y = 0; y < 350; y++)
        for (int x = 0; x < 640; x++) {
            int c = 0;
            for (int plane = 0; plane < 4; plane++)
                if (image[static_cast<size_t>(y) * 320 + plane * 80 + x / 8] & (0x80 >> (x % 8)))
                    c |= 1 << plane;
            p.pixels[static_cast<size_t>(y) * 640 + x] = static_cast<uint8_t>(c);
        }
    return p;
}

// What every picture we write must be: runs that stop at line ends, no bytes
// left over, and the default palette so that the windows keep their colours.
void ExpectWellFormed(const Picture &p, size_t fileSize)
{
    EXPECT_FALSE(p.runPastLineEnd);
    EXPECT_EQ(p.bytesUsed, fileSize);
    EXPECT_TRUE(p.ownPalette);
    EXPECT_TRUE(std::equal(p.registers, p.registers + 16, kDefaultRegisters));
}

// Colour of pixel (x, y) of icon i of an icon file: after the 16-bit count,
// 128 bytes an icon, planes 0 to 3 of 16 rows of 2 bytes.
int IconPixel(const std::vector<uint8_t> &f, int i, int x, int y)
{
    int c = 0;
    for (int plane = 0; plane < 4; plane++)
        if (f[2 + static_cast<size_t>(i) * 128 + plane * 32 + y * 2 + x / 8] & (0x80 >> (x % 8)))
            c |= 1 << plane;
    return c;
}

// A PNG file as colour indices of the power-up palette (-1 for other colours).
std::vector<int> ReadPngIndices(const std::string &path, int &width, int &height)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<int> out;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return out;
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr))
        return out;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    static const int levels[16][3] = {{0, 0, 0},      {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
                                      {170, 0, 0},    {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
                                      {85, 85, 85},   {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
                                      {255, 85, 85},  {255, 85, 255},  {255, 255, 85},  {255, 255, 255}};
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        int index = -1;
        for (int c = 0; c < 16; c++)
            if (rgb[i] == levels[c][0] && rgb[i + 1] == levels[c][1] && rgb[i + 2] == levels[c][2])
                index = c;
        out.push_back(index);
    }
    return out;
}

bool Exists(const std::string &path)
{
    return std::filesystem::exists(path);
}

std::string IconRows(const std::string &row, int count)
{
    std::string s;
    for (int i = 0; i < count; i++)
        s += row + "\n";
    return s;
}

TEST(IconConverter, RejectsMalformedArtNamingTheLine)
{
    ASSERT_TRUE(Exists(kIconConv)) << "build the tools first";
    const std::string blank = std::string(16, '.');
    std::string tooMany;
    for (int i = 0; i < 96; i++)
        tooMany += "icon i" + std::to_string(i) + "\n" + IconRows(blank, 16);
    struct Case {
        std::string source;
        std::string where; // "icons.txt:LINE: " and a word of the message
        std::string what;
    };
    const Case cases[] = {
        {"; a comment\nicon a\n" + IconRows(blank, 3) + std::string(15, '.') + "\n" + IconRows(blank, 12),
         "icons.txt:6:", "15 pixels wide"},
        {"icon a\n" + IconRows(blank, 4) + "...........x....\n" + IconRows(blank, 11), "icons.txt:6:",
         "'x' in column 12"},
        {"icon a\n" + IconRows(blank, 2) + "......--........\n" + IconRows(blank, 13), "icons.txt:4:",
         "not a colour"},
        {"icon a\n" + IconRows(blank, 15) + "\nicon b\n" + IconRows(blank, 16), "icons.txt:1:", "15 rows"},
        {"icon a\n" + IconRows(blank, 17), "icons.txt:18:", "already has 16 rows"},
        {blank + "\n", "icons.txt:1:", "before the first"},
        {"icon a\n" + IconRows(blank, 16) + "icon a\n" + IconRows(blank, 16), "icons.txt:18:", "twice"},
        {"icon\n" + IconRows(blank, 16), "icons.txt:1:", "one name"},
        {"picture a\n" + IconRows(blank, 16), "icons.txt:1:", "expected"},
        {tooMany, "icons.txt:1616:", "at most 95"},
        {"; nothing\n", "icons.txt:1:", "no icons"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        dir.write("icons.txt", c.source);
        RunResult r = RunProgram(kIconConv, {"icons.txt", "OUT.MWI"}, dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.where << " " << c.what;
        EXPECT_NE(r.err.find(c.where), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.what), std::string::npos) << r.err;
        EXPECT_FALSE(Exists(dir.file("OUT.MWI"))) << r.err;
    }
}

TEST(IconConverter, WritesEveryPixelInItsPlanes)
{
    // Two icons: every colour in a diagonal pattern, and the same shifted,
    // separated by a comment and blank lines, with spaces around rows.
    std::string source, rows[2][16];
    for (int i = 0; i < 2; i++) {
        source += "icon pattern" + std::to_string(i) + "\n";
        for (int y = 0; y < 16; y++) {
            for (int x = 0; x < 16; x++)
                rows[i][y] += kChars[(x + 3 * y + 5 * i) % 16];
            source += (y == 7 ? "  " : "") + rows[i][y] + (y == 9 ? " \r\n" : "\n");
        }
        source += "\n; next\n\n";
    }
    TempDir dir;
    dir.write("icons.txt", source);
    RunResult r = RunProgram(kIconConv, {"--png", "sheet.png", "icons.txt", "OUT.MWI"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<uint8_t> f = ReadBytes(dir.file("OUT.MWI"));
    ASSERT_EQ(f.size(), 2u + 2 * 128);
    EXPECT_EQ(U16(f, 0), 2u);
    for (int i = 0; i < 2; i++)
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                ASSERT_EQ(kChars[IconPixel(f, i, x, y)], rows[i][y][x]) << i << " " << x << "," << y;
    int w = 0, h = 0;
    EXPECT_FALSE(ReadPngIndices(dir.file("sheet.png"), w, h).empty());
}

TEST(PictureGenerator, ReportsSceneMistakesWithTheLine)
{
    ASSERT_TRUE(Exists(kPcxGen)) << "build the tools first";
    struct Case {
        std::string scene, where, what;
    };
    const Case cases[] = {
        {"fill #\nfill Q\n", "scene.txt:2:", "not a colour"},
        {"; sky\n\nsparkle 1 2\n", "scene.txt:3:", "unknown command"},
        {"rect W 0 0 ten 5\n", "scene.txt:1:", "not a number"},
        {"picture p\nWW\nW\n", "scene.txt:3:", "1 pixels wide"},
        {"sprite p 0 0\n", "scene.txt:1:", "no picture"},
        {"text W - # - c 10 2 Hi\n", "scene.txt:1:", "no font"},
        {"font none.font\n", "scene.txt:1:", "none.font"},
    };
    for (const Case &c : cases) {
        TempDir dir;
        dir.write("scene.txt", c.scene);
        RunResult r = RunProgram(kPcxGen, {"scene.txt", "OUT.PCX"}, dir.path());
        EXPECT_EQ(r.exitCode, 1) << c.scene;
        EXPECT_NE(r.err.find(c.where), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.what), std::string::npos) << r.err;
        EXPECT_FALSE(Exists(dir.file("OUT.PCX")));
    }
}

TEST(PictureGenerator, EncodedPictureDecodesToWhatWasDrawn)
{
    // Long runs (a white band), random pixels of every colour (single bytes of
    // 0xC0 and more), dithered ramps through all colours, shapes and text.
    const char *scene =
        "fill #\n"
        "stars 7 9000 WbgcrmydBGCRMY. 0 0 640 350\n"
        "rect W 0 0 640 20\n"
        "gradient #bgcrmy.dBGCRMYW 0 100 640 160 across\n"
        "radial WYyr- 100 250 60 40\n"
        "disc R 320 200 40 30\n"
        "poly G 500 200 600 220 550 300\n"
        "line M 3 0 349 639 300\n"
        "font glyphs.font\n"
        "title Ok\n"
        "text WY - # d c 30 3 $title!\n";
    const char *font = "height 3\nglyph O\n###\n#.#\n###\nglyph k\n#.#\n##.\n#.#\nglyph !\n#\n.\n#\n";
    TempDir dir;
    dir.write("scene.txt", scene);
    dir.write("glyphs.font", font);
    RunResult r = RunProgram(kPcxGen, {"--png", "out.png", "scene.txt", "OUT.PCX"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;

    std::vector<uint8_t> f = ReadBytes(dir.file("OUT.PCX"));
    Picture p = DecodePcx(f);
    ASSERT_EQ(p.error, "");
    ExpectWellFormed(p, f.size());

    int w = 0, h = 0;
    std::vector<int> png = ReadPngIndices(dir.file("out.png"), w, h);
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 350);
    std::set<int> seen;
    for (int y = 0; y < 350; y++)
        for (int x = 0; x < 640; x++) {
            ASSERT_EQ(p.at(x, y), png[static_cast<size_t>(y) * 640 + x]) << x << "," << y;
            seen.insert(p.at(x, y));
        }
    EXPECT_EQ(seen.size(), 16u);
    EXPECT_EQ(p.at(5, 5), 15);     // the white band
    EXPECT_EQ(p.at(320, 200), 12); // the disc's centre
    EXPECT_EQ(p.at(550, 240), 10); // inside the polygon

    // --title replaces the scene's title; the picture changes only there.
    RunResult again = RunProgram(kPcxGen, {"--title", "kO", "scene.txt", "TWO.PCX"}, dir.path());
    ASSERT_EQ(again.exitCode, 0) << again.err;
    Picture q = DecodePcx(ReadBytes(dir.file("TWO.PCX")));
    ASSERT_EQ(q.error, "");
    int differ = 0;
    for (int y = 0; y < 350; y++)
        for (int x = 0; x < 640; x++)
            if (p.at(x, y) != q.at(x, y)) {
                differ++;
                EXPECT_TRUE(y >= 20 && y < 60) << x << "," << y;
            }
    EXPECT_GT(differ, 0);
}

TEST(BuiltArt, IconFileHoldsDistinctIcons)
{
    std::string path = MW_BUILD_DATA "/GENERAL.MWI";
    ASSERT_TRUE(Exists(path)) << "build the data first";
    std::vector<uint8_t> f = ReadBytes(path);
    ASSERT_GE(f.size(), 2u);
    unsigned count = U16(f, 0);
    EXPECT_GE(count, 24u);
    EXPECT_LE(count, 95u);
    ASSERT_EQ(f.size(), 2 + 128 * static_cast<size_t>(count));
    std::set<std::array<uint8_t, 128>> icons;
    for (unsigned i = 0; i < count; i++) {
        std::array<uint8_t, 128> icon;
        std::copy_n(f.begin() + 2 + 128 * i, icon.size(), icon.begin());
        icons.insert(icon);
        std::set<int> colours;
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                colours.insert(IconPixel(f, static_cast<int>(i), x, y));
        EXPECT_GE(colours.size(), 2u) << "icon " << i;
        // Drawn on the light grey title strip, so the corners are mostly grey.
        EXPECT_TRUE(IconPixel(f, static_cast<int>(i), 0, 0) == 7 || IconPixel(f, static_cast<int>(i), 15, 0) == 7)
            << "icon " << i;
    }
    EXPECT_EQ(icons.size(), count);
}

TEST(BuiltArt, BackgroundPictureReadsAndStaysCalmBehindWindows)
{
    std::string path = MW_BUILD_DATA "/GENERAL.PCX";
    ASSERT_TRUE(Exists(path)) << "build the data first";
    std::vector<uint8_t> f = ReadBytes(path);
    Picture p = DecodePcx(f);
    ASSERT_EQ(p.error, "");
    ExpectWellFormed(p, f.size());
    EXPECT_LT(f.size(), 112000u); // the run-length coding pays off

    // Where the windows sit, the picture is plain night sky: black and blue
    // with a few stars.
    int plain = 0, total = 0;
    for (int y = 90; y < 250; y++)
        for (int x = 160; x < 480; x++) {
            total++;
            plain += p.at(x, y) == 0 || p.at(x, y) == 1;
        }
    EXPECT_GT(plain * 100, total * 97);
}

} // namespace
