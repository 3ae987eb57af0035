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

constexpr int kWidth = 640;
constexpr int kHeight = 350;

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
    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(argb & 0xFFFFFF));
    return text;
}

}  // namespace

std::string GoldenFolder()
{
    return MW_TESTDATA;
}

::testing::AssertionResult MatchesGolden(const std::string &name, const std::string &folder)
{
    const std::string path = folder + "/" + name;
    const std::string actual = ActualPath(path);
    const char *update = std::getenv("MW_UPDATE_GOLDEN");
    if (update && std::strcmp(update, "1") == 0) {
        if (!PC_SaveVisiblePage(path.c_str()))
            return ::testing::AssertionFailure() << "cannot write " << path;
        std::remove(actual.c_str());
        return ::testing::AssertionSuccess();
    }

    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return ::testing::AssertionFailure() << "no golden picture " << path
                                             << " (MW_UPDATE_GOLDEN=1 writes it; look at it before committing)";
    image.format = PNG_FORMAT_BGRA;  // one 0xAARRGGBB word per pixel
    std::vector<uint32_t> golden(PNG_IMAGE_SIZE(image) / 4);
    bool read = image.width == kWidth && image.height == kHeight &&
                png_image_finish_read(&image, nullptr, golden.data(), 0, nullptr);
    png_image_free(&image);
    if (!read)
        return ::testing::AssertionFailure() << path << " is not a readable 640 x 350 picture";

    std::vector<uint32_t> shown(kWidth * kHeight);
    EGA_VisibleRgb(shown.data());
    size_t differences = 0, first = 0;
    for (size_t i = 0; i < shown.size(); i++) {
        if ((shown[i] & 0xFFFFFF) != (golden[i] & 0xFFFFFF) && differences++ == 0)
            first = i;
    }
    if (differences == 0) {
        std::remove(actual.c_str());
        return ::testing::AssertionSuccess();
    }
    bool saved = PC_SaveVisiblePage(actual.c_str());
    return ::testing::AssertionFailure()
           << differences << " pixels differ from " << path << ", the first at (" << first % kWidth << ", "
           << first / kWidth << "): " << Colour(shown[first]) << " instead of " << Colour(golden[first]) << "; "
           << (saved ? "the page is in " + actual : "cannot write " + actual);
}
