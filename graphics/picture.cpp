// The database's background picture (a 640 x 350, 4-plane, run-length encoded
// PCX file) and its icons (16 x 16 four-plane images in an .MWI file), read
// into planar images. What is read is checked before it is used: a file that
// is too short, of another size or a wrong count is refused, never trusted.
#include "graphics/graphics.h"
#include "graphics/graphics_internal.h"

#include "platform/pc.h"
#include "system/lb.h"

#include <cstring>

int16_t iconCount = 0;
PlanarImage *icons[DR_MAX_ICONS];

namespace {

constexpr int kHeaderBytes = 128;
constexpr int kLineBytes = 320;  // one decoded line: 4 planes of 80 bytes
constexpr int kPlaneBytes = 80;
constexpr int kLines = 350;
constexpr uint32_t kMemoryLeft = 20000;  // what the rest of the program needs after the picture
constexpr int kIconBytes = 128;          // 4 planes of 16 rows of 2 bytes

uint16_t Get16(const uint8_t *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Buffered bytes of the picture file, read through the machine's file
// service so that a device error is handled as everywhere else.
class ByteReader {
public:
    explicit ByteReader(FILE *file) : file_(file) {}
    // The next byte, or -1 at the end of the file or on a read error.
    int Next()
    {
        if (at_ == filled_) {
            filled_ = PC_ReadFile(file_, buffer_, sizeof buffer_);
            at_ = 0;
            if (filled_ == 0)
                return -1;
        }
        return buffer_[at_++];
    }

private:
    FILE *file_;
    uint8_t buffer_[4096];
    size_t filled_ = 0;
    size_t at_ = 0;
};

// One line of 320 bytes. A run that would pass the end of the line is cut
// there; the rest of it is dropped.
bool DecodeLine(ByteReader &in, uint8_t *line)
{
    int n = 0;
    while (n < kLineBytes) {
        int c = in.Next();
        if (c < 0)
            return false;
        if ((c & 0xC0) == 0xC0) {
            int count = c & 0x3F;
            int value = in.Next();
            if (value < 0)
                return false;
            while (count-- > 0 && n < kLineBytes)
                line[n++] = static_cast<uint8_t>(value);
        } else {
            line[n++] = static_cast<uint8_t>(c);
        }
    }
    return true;
}

}  // namespace

uint8_t DR_PaletteValue(uint8_t red, uint8_t green, uint8_t blue)
{
    const int r = red / 85, g = green / 85, b = blue / 85;
    return static_cast<uint8_t>((r & 1) << 5 | (g & 1) << 4 | (b & 1) << 3 | (r & 2) << 1 | (g & 2) | (b & 2) >> 1);
}

DR_PictureResult DR_ReadPicture(FILE *file, PlanarImage **image)
{
    *image = nullptr;
    uint8_t header[kHeaderBytes];
    if (PC_ReadFile(file, header, sizeof header) != sizeof header)
        return DR_PICTURE_UNREADABLE;
    const uint8_t version = header[1];
    const uint16_t hres = Get16(header + 12);
    const uint8_t planes = header[65];
    if (Get16(header + 4) != 0 || Get16(header + 6) != 0 || Get16(header + 8) != 639 ||
        Get16(header + 10) != 349 || hres != 640 || Get16(header + 14) != kLines || planes != 4)
        return DR_PICTURE_WRONG_FORMAT;

    // Version 3 has no palette: the picture is shown with the one in force.
    if (version != 3) {
        uint8_t table[17] = {};
        for (int i = 0; i < 16; i++)
            table[i] = DR_PaletteValue(header[16 + 3 * i], header[17 + 3 * i], header[18 + 3 * i]);
        DR_SetPalette(table);
    }

    auto *picture = static_cast<PlanarImage *>(LB_Alloc(kLineBytes * kLines + 5));
    auto *line = static_cast<uint8_t *>(LB_Alloc(kLineBytes));
    if (!picture || !line || LB_FreeMemory() < kMemoryLeft) {
        LB_Free(line);
        LB_Free(picture);
        return DR_PICTURE_NO_MEMORY;
    }
    picture->width = 640;
    picture->height = kLines;
    uint8_t *data = DR_ImageData(picture);
    ByteReader in(file);
    int y = 0;
    for (; y < kLines && DecodeLine(in, line); y++)
        for (int p = 0; p < 4; p++)
            std::memcpy(data + p * kPlaneBytes * kLines + y * kPlaneBytes, line + p * kPlaneBytes, kPlaneBytes);
    LB_Free(line);
    if (y < kLines) {
        LB_Free(picture);
        return DR_PICTURE_SHORT;
    }
    *image = picture;
    return DR_PICTURE_READ;
}

DR_IconResult DR_ReadIconFile(FILE *file)
{
    DR_FreeIcons();
    uint8_t count[2];
    if (PC_ReadFile(file, count, sizeof count) != sizeof count)
        return DR_ICONS_UNREADABLE;
    const uint16_t n = Get16(count);
    if (n == 0 || n >= DR_MAX_ICONS)
        return DR_ICONS_UNREADABLE;
    for (int i = 0; i < n; i++) {
        auto *icon = static_cast<PlanarImage *>(LB_Alloc(4 + kIconBytes + 1));
        if (!icon) {
            DR_FreeIcons();
            return DR_ICONS_NO_MEMORY;
        }
        icon->width = 16;
        icon->height = 16;
        icons[i] = icon;
        iconCount = static_cast<int16_t>(i + 1);
        // A file that ends inside an icon is refused whole: a half-read icon
        // would show whatever the memory held.
        if (PC_ReadFile(file, DR_ImageData(icon), kIconBytes) != kIconBytes) {
            DR_FreeIcons();
            return DR_ICONS_UNREADABLE;
        }
    }
    return DR_ICONS_READ;
}

void DR_FreeIcons()
{
    for (PlanarImage *&icon : icons) {
        LB_Free(icon);
        icon = nullptr;
    }
    iconCount = 0;
}

void DRL_ResetIcons()
{
    for (PlanarImage *&icon : icons)
        icon = nullptr;
    iconCount = 0;
}
