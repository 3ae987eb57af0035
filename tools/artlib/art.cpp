// Pictures for the authoring tools: text art read into colour indices, the
// planes and run-length encoding of the PCX background and the .MWI icon
// file, PNG previews, and the small file and text helpers the art tools share.
#include "art.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <png.h>
#include <sstream>

#include "tools/mwdlib/lines.h"

namespace art {

// The 16 colours, indexed by colour number; both the PCX header and the PNG palette are written
// from this table.
const Rgb kDefaultPalette[16] = {
    {0, 0, 0},      {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},    {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},   {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},  {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
};

// A character's colour is its position in kColourChars. NUL is tested first because strchr finds
// the string's terminator and would return the index one past the last colour. Any other character
// not in the list gives kNoColour.
int ColourOfChar(char c)
{
    if (c == kTransparentChar)
        return kTransparent;
    if (c == '\0')
        return kNoColour;
    const char *p = std::strchr(kColourChars, c);
    return p ? static_cast<int>(p - kColourChars) : kNoColour;
}

// Each plane holds bit `plane` of every colour index, eight pixels a byte, with the leftmost pixel
// in the top bit. Only width / 8 whole bytes are built, so pixels beyond the last full byte of a
// line are dropped. For example, colour 5 at x = 10 sets 0x20 in byte 1 of planes 0 and 2.
std::vector<uint8_t> PlaneBytes(const Image &image, int plane)
{
    int rowBytes = image.width / 8;
    std::vector<uint8_t> out(static_cast<size_t>(rowBytes) * image.height, 0);
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < rowBytes * 8; x++)
            if (image.at(x, y) & (1 << plane))
                out[static_cast<size_t>(y) * rowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return out;
}

// Runs stop at 63 bytes and at `count`, so a run never crosses from one plane line into the next.
// A single byte of 0xC0 or more still gets a count byte, so a reader does not take it for a count.
// For example, 05 05 05 C8 becomes C3 05 C1 C8.
void EncodeRuns(const uint8_t *bytes, size_t count, std::vector<uint8_t> &out)
{
    size_t i = 0;
    while (i < count) {
        uint8_t v = bytes[i];
        size_t run = 1;
        while (i + run < count && bytes[i + run] == v && run < 63)
            run++;
        if (run > 1 || v >= 0xC0)
            out.push_back(static_cast<uint8_t>(0xC0 | run));
        out.push_back(v);
        i += run;
    }
}

// Little-endian; `out` must already hold at + 2 bytes.
static void Put16(std::vector<uint8_t> &out, size_t at, unsigned v)
{
    out[at] = static_cast<uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The 128-byte header is zero-filled first, so every field that is not set here stays 0. The 16
// palette entries take bytes 16 to 63.
std::vector<uint8_t> EncodePcx(const Image &image)
{
    std::vector<uint8_t> out(128, 0);
    out[0] = 10; // maker tag
    out[1] = 5;  // version with a palette
    out[2] = 1;  // run-length encoded
    out[3] = 1;  // bits per pixel and plane
    Put16(out, 4, 0);
    Put16(out, 6, 0);
    Put16(out, 8, static_cast<unsigned>(image.width - 1));
    Put16(out, 10, static_cast<unsigned>(image.height - 1));
    // The game takes these two as the picture's size in pixels and lines.
    Put16(out, 12, static_cast<unsigned>(image.width));
    Put16(out, 14, static_cast<unsigned>(image.height));
    for (int i = 0; i < 16; i++) {
        out[16 + 3 * i] = kDefaultPalette[i].r;
        out[17 + 3 * i] = kDefaultPalette[i].g;
        out[18 + 3 * i] = kDefaultPalette[i].b;
    }
    out[65] = 4;                                               // planes
    Put16(out, 66, static_cast<unsigned>(image.width / 8));    // bytes per plane line
    Put16(out, 68, 1);                                         // colour palette

    // After the header, each picture line holds its four planes in order 0 to 3, and each plane
    // line is run-length encoded on its own.
    std::vector<uint8_t> planes[4];
    for (int p = 0; p < 4; p++)
        planes[p] = PlaneBytes(image, p);
    size_t rowBytes = static_cast<size_t>(image.width / 8);
    for (int y = 0; y < image.height; y++)
        for (int p = 0; p < 4; p++)
            EncodeRuns(planes[p].data() + y * rowBytes, rowBytes, out);
    return out;
}

// Starts with a 16-bit icon count, followed by each icon's four planes stored raw, one after
// another. Sizes are not stored, so a reader must already know each icon's dimensions.
std::vector<uint8_t> EncodeIconFile(const std::vector<Image> &icons)
{
    std::vector<uint8_t> out(2, 0);
    Put16(out, 0, static_cast<unsigned>(icons.size()));
    for (const Image &icon : icons)
        for (int p = 0; p < 4; p++) {
            std::vector<uint8_t> plane = PlaneBytes(icon, p);
            out.insert(out.end(), plane.begin(), plane.end());
        }
    return out;
}

namespace {

// What WritePng hands to libpng's part of the work.
struct PngJob {
    FILE *file;
    const Image *image;
    int scale;
    // The number of output rows written for each picture line; `scale` is the repeat across, and
    // `row` holds one widened line.
    int rowsPerPixel;
    std::vector<uint8_t> row;
};

// The libpng part of WritePng: false when libpng reports an error, which it
// does by jumping back to the setjmp here. Everything this function uses
// after the setjmp is reached through `job` and never changes in between, so
// the jump cannot leave a stale copy of it in a register.
bool WritePngRows(png_structp png, png_infop info, PngJob *job)
{
    // setjmp returns nonzero only when libpng jumps back after an error.
    if (setjmp(png_jmpbuf(png)))
        return false;
    const Image &image = *job->image;
    png_init_io(png, job->file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width * job->scale),
                 static_cast<png_uint_32>(image.height * job->rowsPerPixel), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; i++)
        palette[i] = {kDefaultPalette[i].r, kDefaultPalette[i].g, kDefaultPalette[i].b};
    png_set_PLTE(png, info, palette, 16);
    png_write_info(png, info);
    // Each pixel is repeated `scale` times across and each line `rowsPerPixel` times down. The
    // colour is masked to 0 to 15 to stay within the 16-entry palette; for example, scale 2 with
    // scaleY 1 turns 320 × 200 into 640 × 200.
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++)
            for (int s = 0; s < job->scale; s++)
                job->row[static_cast<size_t>(x) * job->scale + s] = image.at(x, y) & 15;
        for (int s = 0; s < job->rowsPerPixel; s++)
            png_write_row(png, job->row.data());
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

// A scaleY of 0 or less means the same repeat as `scale`. The PNG structures are destroyed and the
// file is closed on every path, and a failed close is reported too.
bool WritePng(const std::string &path, const Image &image, int scale, std::string &error, int scaleY)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        error = path + ": cannot start the PNG writer";
        return false;
    }
    PngJob job{f, &image, scale, scaleY > 0 ? scaleY : scale,
               std::vector<uint8_t>(static_cast<size_t>(image.width) * scale)};
    bool written = WritePngRows(png, info, &job);
    png_destroy_write_struct(&png, &info);
    if (!written) {
        std::fclose(f);
        error = path + ": cannot write the PNG file";
        return false;
    }
    if (std::fclose(f) != 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

bool ReadTextFile(const std::string &path, std::string &text, std::string &error)
{
    // Opened in binary mode, so the bytes come back unchanged, with no newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

bool WriteBinaryFile(const std::string &path, const std::vector<uint8_t> &bytes, std::string &error)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even when the write came up short, and a failure of either one fails the
    // call.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        error = path + ": cannot write the file";
    return ok;
}

std::vector<std::string> SplitLines(const std::string &text)
{
    std::vector<std::string> lines;
    // Each line's number is ignored; the lines are split as mwt::ForEachLine splits them.
    mwt::ForEachLine(text, [&](std::string_view line, int) { lines.emplace_back(line); });
    return lines;
}

// Only spaces and tabs are trimmed; a line made only of them becomes empty.
std::string Trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return "";
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// Keeps each word with its offset in `line`. For example, "  ab\tc" gives the words "ab" and "c"
// starting at 2 and 5.
Words SplitWords(const std::string &line)
{
    Words w;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            i++;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            i++;
        if (i > start) {
            w.list.push_back(line.substr(start, i - start));
            w.starts.push_back(start);
        }
    }
    return w;
}

} // namespace art
