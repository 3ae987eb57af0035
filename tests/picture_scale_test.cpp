// The window's own scaling of the page: the picture it draws against the
// renderer's two steps done plainly (nearest neighbour to a whole multiple,
// then bilinear down), and a picture updated in the rows and columns a change
// shows in against one drawn afresh.
#include "platform/picture_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kPageWidth = 640;
constexpr int kPageHeight = 350;

// A page of the sixteen colours at random, in patches so that there are
// edges of every kind.
std::vector<uint32_t> RandomPage(std::mt19937 &random)
{
    static const uint32_t kColours[16] = {0xFF000000, 0xFF0000AA, 0xFF00AA00, 0xFF00AAAA, 0xFFAA0000, 0xFFAA00AA,
                                          0xFFAA5500, 0xFFAAAAAA, 0xFF555555, 0xFF5555FF, 0xFF55FF55, 0xFF55FFFF,
                                          0xFFFF5555, 0xFFFF55FF, 0xFFFFFF55, 0xFFFFFFFF};
    std::vector<uint32_t> page(kPageWidth * kPageHeight);
    for (uint32_t &p : page)
        p = kColours[random() % 16];
    return page;
}

// The renderer's way: the page enlarged k times by nearest neighbour, then
// sampled bilinearly at each picture pixel's centre, edges clamped.
uint32_t ReferencePixel(const std::vector<uint32_t> &page, int width, int height, int x, int y)
{
    const int kx = std::max(1, (width + kPageWidth - 1) / kPageWidth);
    const int ky = std::max(1, (height + kPageHeight - 1) / kPageHeight);
    const int ew = kPageWidth * kx, eh = kPageHeight * ky;
    const double u = (x + 0.5) * ew / width - 0.5, v = (y + 0.5) * eh / height - 0.5;
    const int u0 = static_cast<int>(std::floor(u)), v0 = static_cast<int>(std::floor(v));
    const double fu = u - u0, fv = v - v0;
    auto enlarged = [&](int ex, int ey) {
        ex = std::clamp(ex, 0, ew - 1);
        ey = std::clamp(ey, 0, eh - 1);
        return page[static_cast<size_t>(ey / ky) * kPageWidth + static_cast<size_t>(ex / kx)];
    };
    uint32_t out = 0xFF000000u;
    for (int shift : {0, 8, 16}) {
        auto c = [&](int ex, int ey) { return static_cast<double>((enlarged(ex, ey) >> shift) & 0xFF); };
        double top = c(u0, v0) * (1 - fu) + c(u0 + 1, v0) * fu;
        double bottom = c(u0, v0 + 1) * (1 - fu) + c(u0 + 1, v0 + 1) * fu;
        out |= static_cast<uint32_t>(std::lround(top * (1 - fv) + bottom * fv)) << shift;
    }
    return out;
}

std::vector<uint32_t> DrawWhole(PictureScale &scale, const std::vector<uint32_t> &page)
{
    PS_WidenRows(scale, page.data(), 0, kPageHeight);
    std::vector<uint32_t> picture(static_cast<size_t>(scale.width) * static_cast<size_t>(scale.height));
    PS_Draw(scale, 0, scale.width, 0, scale.height, picture.data(), scale.width);
    return picture;
}

// Picture sizes: the default window's, smaller than the page, the page's own
// width, three times as tall, and odd ones.
const int kSizes[][2] = {{933, 700}, {466, 350}, {320, 240}, {640, 480}, {1400, 1050}, {777, 583}, {1, 1}};

}  // namespace

TEST(PictureScale, MatchesTheRenderersTwoSteps)
{
    std::mt19937 random(19);
    const std::vector<uint32_t> page = RandomPage(random);
    for (const auto &size : kSizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        PictureScale scale;
        PS_Resize(scale, size[0], size[1]);
        const std::vector<uint32_t> picture = DrawWhole(scale, page);
        int worst = 0;
        for (int y = 0; y < size[1]; y++)
            for (int x = 0; x < size[0]; x++) {
                uint32_t got = picture[static_cast<size_t>(y) * size[0] + x];
                uint32_t want = ReferencePixel(page, size[0], size[1], x, y);
                for (int shift : {0, 8, 16, 24})
                    worst = std::max(worst, std::abs(static_cast<int>((got >> shift) & 0xFF) -
                                                     static_cast<int>((want >> shift) & 0xFF)));
            }
        // Weights in 256ths (at most 255) and two roundings: at most 3 in
        // 255 off, below what the eye or an 8-bit renderer tells apart.
        EXPECT_LE(worst, 3);
    }
}

TEST(PictureScale, PartOfThePictureRedrawnEqualsAllOfIt)
{
    std::mt19937 random(12);
    for (const auto &size : kSizes) {
        SCOPED_TRACE(testing::Message() << size[0] << " x " << size[1]);
        PictureScale scale;
        PS_Resize(scale, size[0], size[1]);
        std::vector<uint32_t> page = RandomPage(random);
        std::vector<uint32_t> shown = DrawWhole(scale, page);
        // Rectangles of the page changed: a cursor's few pixels, rows at the
        // edges of the page, a single pixel in a corner.
        const int changes[][4] = {{301, 303, 180, 192}, {0, 640, 336, 350}, {0, 640, 0, 1}, {639, 640, 349, 350},
                                  {0, 1, 0, 350}, {100, 500, 40, 300}};
        for (const auto &c : changes) {
            SCOPED_TRACE(testing::Message() << "change " << c[0] << "-" << c[1] << ", " << c[2] << "-" << c[3]);
            for (int y = c[2]; y < c[3]; y++)
                for (int x = c[0]; x < c[1]; x++)
                    page[static_cast<size_t>(y) * kPageWidth + x] ^= 0x00FFFFFFu;
            PS_WidenRows(scale, page.data(), c[2], c[3]);
            int left, right, top, bottom;
            PS_ColumnsShowing(scale, c[0], c[1], &left, &right);
            PS_RowsShowing(scale, c[2], c[3], &top, &bottom);
            if (size[0] > 1) {  // (a 1 x 1 picture shows a few page pixels only)
                EXPECT_LT(left, right);
                EXPECT_LT(top, bottom);
            }
            PS_Draw(scale, left, right, top, bottom, shown.data(), scale.width);
            PictureScale fresh;
            PS_Resize(fresh, size[0], size[1]);
            EXPECT_TRUE(shown == DrawWhole(fresh, page));
        }
    }
}
