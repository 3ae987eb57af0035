// Golden pictures: the visible page compared pixel by pixel with a PNG, the
// page written beside it when they differ.
#include "tests/support/golden.h"

#include "platform/ega.h"
#include "platform/pc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <png.h>
#include <vector>

namespace {

// Every picture must be this size: ReadPicture rejects any other, and Compare indexes the golden
// with the shown picture's pixel indices, so both hold kWidth * kHeight pixels.
constexpr int kWidth = 640;
constexpr int kHeight = 350;

// Drops a trailing ".png" only when something comes before it, e.g. "menu.png" and "menu" both
// give "menu-ACTUAL.png".
std::string ActualPath(const std::string &golden)
{
    std::string stem = golden;
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".png") == 0)
        stem.resize(stem.size() - 4);
    return stem + "-ACTUAL.png";
}

std::string Colour(uint32_t argb)
{
    char text[16];
    // The alpha byte is masked off, e.g. 0xFF00AA55 prints as "#00AA55".
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(argb & 0xFFFFFF));
    return text;
}

}  // namespace

std::string GoldenFolder()
{
    return MW_TESTDATA;
}

bool ReadPicture(const std::string &path, std::vector<uint32_t> &pixels)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_BGRA;
    // With a 4-byte BGRA format, PNG_IMAGE_SIZE / 4 is the pixel count. The buffer is filled
    // before the size check, so a failure after a successful header read leaves it non-empty,
    // which Compare uses to tell "missing" from "unreadable".
    pixels.assign(PNG_IMAGE_SIZE(image) / 4, 0);
    // The size test short-circuits, so a picture of the wrong size is never decoded, yet the image
    // is still freed below.
    bool read = image.width == kWidth && image.height == kHeight &&
                png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    png_image_free(&image);
    return read;
}

namespace {

bool CopyFile(const std::string &from, const std::string &to)
{
    FILE *in = std::fopen(from.c_str(), "rb");
    if (!in)
        return false;
    FILE *out = std::fopen(to.c_str(), "wb");
    // If the output cannot be opened, the loop never runs, and the input is still closed. The
    // result of closing the output counts too, so a failed final flush reports failure.
    bool ok = out != nullptr;
    char buffer[8192];
    size_t n;
    while (ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        ok = std::fwrite(buffer, 1, n, out) == n;
    std::fclose(in);
    if (out)
        ok = std::fclose(out) == 0 && ok;
    return ok;
}

bool Updating()
{
    const char *update = std::getenv("MW_UPDATE_GOLDEN");
    // Only the exact value "1" turns updating on.
    return update && std::strcmp(update, "1") == 0;
}

// Compares `shown` with the golden at `path`; on a mismatch `saveActual`
// writes the shown picture to the path it is given.
::testing::AssertionResult Compare(const std::vector<uint32_t> &shown, const std::string &path,
                                   bool (*saveActual)(const std::string &, const void *), const void *context)
{
    const std::string actual = ActualPath(path);
    std::vector<uint32_t> golden;
    if (!ReadPicture(path, golden)) {
        if (golden.empty())
            return ::testing::AssertionFailure() << "no golden picture " << path
                                                 << " (MW_UPDATE_GOLDEN=1 writes it; look at it before committing)";
        return ::testing::AssertionFailure() << path << " is not a readable 640 x 350 picture";
    }
    size_t differences = 0, first = 0;
    for (size_t i = 0; i < shown.size(); i++) {
        // Alpha is ignored. The post-increment is zero only on the first mismatch, so `first`
        // keeps the earliest index, e.g. 1285 reports (5, 2).
        if ((shown[i] & 0xFFFFFF) != (golden[i] & 0xFFFFFF) && differences++ == 0)
            first = i;
    }
    if (differences == 0) {
        // Deletes any -ACTUAL picture left by an earlier failure; the result is ignored, since
        // usually there is none.
        std::remove(actual.c_str());
        return ::testing::AssertionSuccess();
    }
    bool saved = saveActual(actual, context);
    return ::testing::AssertionFailure()
           << differences << " pixels differ from " << path << ", the first at (" << first % kWidth << ", "
           << first / kWidth << "): " << Colour(shown[first]) << " instead of " << Colour(golden[first]) << "; "
           << (saved ? "the picture is in " + actual : "cannot write " + actual);
}

}  // namespace

::testing::AssertionResult MatchesGolden(const std::string &name, const std::string &folder)
{
    const std::string path = folder + "/" + name;
    // In update mode nothing is compared: the golden is overwritten, and a stale -ACTUAL file is
    // removed.
    if (Updating()) {
        if (!PC_SaveVisiblePage(path.c_str()))
            return ::testing::AssertionFailure() << "cannot write " << path;
        std::remove(ActualPath(path).c_str());
        return ::testing::AssertionSuccess();
    }
    std::vector<uint32_t> shown(kWidth * kHeight);
    EGA_VisibleRgb(shown.data());
    // A lambda without captures converts to the plain function pointer; it needs no context, so
    // nullptr is passed.
    return Compare(shown, path, [](const std::string &to, const void *) { return PC_SaveVisiblePage(to.c_str()); },
                   nullptr);
}

::testing::AssertionResult PictureMatchesGolden(const std::string &picture, const std::string &name,
                                                const std::string &folder)
{
    const std::string path = folder + "/" + name;
    if (Updating()) {
        if (!CopyFile(picture, path))
            return ::testing::AssertionFailure() << "cannot copy " << picture << " to " << path;
        std::remove(ActualPath(path).c_str());
        return ::testing::AssertionSuccess();
    }
    std::vector<uint32_t> shown;
    if (!ReadPicture(picture, shown))
        return ::testing::AssertionFailure() << "no readable 640 x 350 picture " << picture;
    return Compare(shown, path,
                   [](const std::string &to, const void *from) {
                       // `context` is the address of `picture`, which lives until Compare returns.
                       return CopyFile(*static_cast<const std::string *>(from), to);
                   },
                   &picture);
}
