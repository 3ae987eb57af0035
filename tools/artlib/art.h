// Pictures in the 16 EGA colours for the authoring tools: the colours and the
// characters that stand for them in text art, images of colour indices, and
// the writers of the files the game reads (PCX background, .MWI icons) and of
// PNG previews.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace art {

// Text-art characters, one per colour index 0..15. Lower case is the dark
// colour, upper case its bright partner; brown is the dark yellow.
//   #  black          d  dark grey
//   b  blue           B  light blue
//   g  green          G  light green
//   c  cyan           C  light cyan
//   r  red            R  light red
//   m  magenta        M  light magenta
//   y  brown          Y  yellow
//   .  light grey     W  white
// '-' is "transparent" where a drawing allows it (never in an icon).
inline constexpr char kColourChars[17] = "#bgcrmy.dBGCRMYW";
inline constexpr char kTransparentChar = '-';
inline constexpr int kTransparent = -1;
inline constexpr int kNoColour = -2;

// Colour index of a text-art character, kTransparent for '-', kNoColour for
// anything else.
int ColourOfChar(char c);

struct Rgb {
    uint8_t r, g, b;
};
// The display's colours at power-up, as 8-bit channels (levels 0, 85, 170, 255).
extern const Rgb kDefaultPalette[16];

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // colour indices, row by row

    Image() = default;
    Image(int w, int h, uint8_t colour = 0)
        : width(w), height(h), pixels(static_cast<size_t>(w) * static_cast<size_t>(h), colour) {}
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint8_t &at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// Bit plane p (0..3) of an image whose width is a multiple of 8: rows of
// width / 8 bytes, leftmost pixel in bit 7, colour bit p.
std::vector<uint8_t> PlaneBytes(const Image &image, int plane);

// One run-length encoded stretch of bytes: runs of 2..63 equal bytes, and any
// single byte of 0xC0 or more, become a count byte 0xC0 | n and the value;
// other single bytes stand for themselves. Runs never leave the stretch.
void EncodeRuns(const uint8_t *bytes, size_t count, std::vector<uint8_t> &out);

// A 640 x 350, 4-plane PCX picture with the power-up palette. Every line is
// plane 0's 80 bytes, then planes 1, 2 and 3, each plane encoded on its own.
std::vector<uint8_t> EncodePcx(const Image &image);

// An icon file: the count (16-bit, little-endian), then each 16 x 16 icon as
// planes 0 to 3, 16 rows of 2 bytes each.
std::vector<uint8_t> EncodeIconFile(const std::vector<Image> &icons);

// Writes an 8-bit paletted PNG with each pixel enlarged to scale x scale
// (scaleY rows when given). False with a message on failure.
bool WritePng(const std::string &path, const Image &image, int scale, std::string &error,
              int scaleY = 0);

bool ReadTextFile(const std::string &path, std::string &text, std::string &error);
bool WriteBinaryFile(const std::string &path, const std::vector<uint8_t> &bytes, std::string &error);

// The lines of a text, without their line ends ("\n" or "\r\n").
std::vector<std::string> SplitLines(const std::string &text);
// The text without leading and trailing spaces and tabs.
std::string Trim(const std::string &s);

// The words of a line (separated by spaces and tabs), with where each starts
// (for "the rest of the line").
struct Words {
    std::vector<std::string> list;
    std::vector<size_t> starts;
};
Words SplitWords(const std::string &line);

} // namespace art
