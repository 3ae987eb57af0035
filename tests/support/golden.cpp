// Golden pictures: the visible page compared pixel by pixel with a PNG, the
// page written beside it when they differ.
#include "tests/support/golden.h"

#include "platform/ega.h"
#include "platform/pc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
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

namespace {

// A 640 x 350 PNG picture as one 0xAARRGGBB word per pixel.
bool ReadPicture(const std::string &path, std::vector<uint32_t> &pixels)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_BGRA;
    pixels.assign(PNG_IMAGE_SIZE(image) / 4, 0);
    bool read = image.width == kWidth && image.height == kHeight &&
                png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    png_image_free(&image);
    return read;
}

bool Updating()
{
    const char *update = std::getenv("MW_UPDATE_GOLDEN");
    return update && std::strcmp(update, "1") == 0;
}

bool CopyFile(const std::string &from, const std::string &to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    if (!in || !out)
        return false;
    out << in.rdbuf();
    return static_cast<bool>(out);
}

// `shown` against the golden at `path`; `keep` writes what was shown to the
// given file when they differ.
::testing::AssertionResult Compare(const std::vector<uint32_t> &shown, const std::string &path,
                                   const std::function<bool(const std::string &)> &keep)
{
    const std::string actual = ActualPath(path);
    std::vector<uint32_t> golden;
    if (!std::ifstream(path))
        return ::testing::AssertionFailure() << "no golden picture " << path
                                             << " (MW_UPDATE_GOLDEN=1 writes it; look at it before committing)";
    if (!ReadPicture(path, golden))
        return ::testing::AssertionFailure() << path << " is not a readable 640 x 350 picture";

    size_t differences = 0, first = 0;
    for (size_t i = 0; i < shown.size(); i++) {
        if ((shown[i] & 0xFFFFFF) != (golden[i] & 0xFFFFFF) && differences++ == 0)
            first = i;
    }
    if (differences == 0) {
        std::remove(actual.c_str());
        return ::testing::AssertionSuccess();
    }
    bool saved = keep(actual);
    return ::testing::AssertionFailure()
           << differences << " pixels differ from " << path << ", the first at (" << first % kWidth << ", "
           << first / kWidth << "): " << Colour(shown[first]) << " instead of " << Colour(golden[first]) << "; "
           << (saved ? "the page is in " + actual : "cannot write " + actual);
}

}  // namespace

::testing::AssertionResult MatchesGolden(const std::string &name, const std::string &folder)
{
    const std::string path = folder + "/" + name;
    if (Updating()) {
        if (!PC_SaveVisiblePage(path.c_str()))
            return ::testing::AssertionFailure() << "cannot write " << path;
        std::remove(ActualPath(path).c_str());
        return ::testing::AssertionSuccess();
    }
    std::vector<uint32_t> shown(kWidth * kHeight);
    EGA_VisibleRgb(shown.data());
    return Compare(shown, path, [](const std::string &actual) { return PC_SaveVisiblePage(actual.c_str()); });
}

::testing::AssertionResult SnapshotMatchesGolden(const std::string &snapshot, const std::string &name,
                                                 const std::string &folder)
{
    const std::string path = folder + "/" + name;
    std::vector<uint32_t> shown;
    if (!ReadPicture(snapshot, shown))
        return ::testing::AssertionFailure() << "no snapshot " << snapshot << " (did the script reach it?)";
    if (Updating()) {
        if (!CopyFile(snapshot, path))
            return ::testing::AssertionFailure() << "cannot write " << path;
        std::remove(ActualPath(path).c_str());
        return ::testing::AssertionSuccess();
    }
    return Compare(shown, path, [&](const std::string &actual) { return CopyFile(snapshot, actual); });
}
