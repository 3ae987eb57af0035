// The window's own scaling of the page: tables of page columns and rows with
// their weights for each picture column and row, each page row scaled across
// once when it changes, picture rows mixed from two of those.
#include "platform/picture_scale.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr int kPageWidth = 640;
constexpr int kPageHeight = 350;

// For each of `size` picture pixels along one axis, the two page pixels the
// renderer's two steps sample and the second one's weight: the page is first
// enlarged `multiple` times by nearest neighbour, and the picture pixel's
// centre falls between two enlarged pixels (clamped at the edges).
void AxisTable(int size, int pageSize, std::vector<uint16_t> &a, std::vector<uint16_t> &b,
               std::vector<uint16_t> &weight)
{
    const int multiple = std::max(1, (size + pageSize - 1) / pageSize);
    const int enlarged = pageSize * multiple;
    a.assign(static_cast<size_t>(size), 0);
    b.assign(static_cast<size_t>(size), 0);
    weight.assign(static_cast<size_t>(size), 0);
    for (int i = 0; i < size; i++) {
        double u = (i + 0.5) * enlarged / size - 0.5;
        double whole = std::floor(u);
        int t0 = std::clamp(static_cast<int>(whole), 0, enlarged - 1);
        int t1 = std::clamp(static_cast<int>(whole) + 1, 0, enlarged - 1);
        int pa = t0 / multiple, pb = t1 / multiple;
        // (At most 255: a pixel a hair before the next one keeps both, so
        // that the tables only grow along the axis.)
        int w = std::min(static_cast<int>(std::lround((u - whole) * 256)), 255);
        if (pa == pb || w == 0) {
            pb = pa;
            w = 0;
        }
        a[static_cast<size_t>(i)] = static_cast<uint16_t>(pa);
        b[static_cast<size_t>(i)] = static_cast<uint16_t>(pb);
        weight[static_cast<size_t>(i)] = static_cast<uint16_t>(w);
    }
}

// p and q mixed, q with weight w of 256: red and blue together in one
// multiplication, green in another.
inline uint32_t Mix(uint32_t p, uint32_t q, uint32_t w)
{
    const uint32_t v = 256 - w;
    uint32_t rb = (((p & 0xFF00FFu) * v + (q & 0xFF00FFu) * w) >> 8) & 0xFF00FFu;
    uint32_t g = (((p & 0x00FF00u) * v + (q & 0x00FF00u) * w) >> 8) & 0x00FF00u;
    return 0xFF000000u | rb | g;
}

// The run [*first, *end) of picture pixels whose two page pixels touch
// [from, to); the tables only grow along the axis, so the run is contiguous.
void Showing(const std::vector<uint16_t> &a, const std::vector<uint16_t> &b, int from, int to, int *first, int *end)
{
    const int size = static_cast<int>(a.size());
    int i = 0;
    while (i < size && b[static_cast<size_t>(i)] < from)
        i++;
    int j = i;
    while (j < size && a[static_cast<size_t>(j)] < to)
        j++;
    *first = i;
    *end = std::max(i, j);
}

}  // namespace

void PS_Resize(PictureScale &scale, int width, int height)
{
    scale.width = std::max(width, 1);
    scale.height = std::max(height, 1);
    AxisTable(scale.width, kPageWidth, scale.columnA, scale.columnB, scale.columnWeight);
    AxisTable(scale.height, kPageHeight, scale.rowA, scale.rowB, scale.rowWeight);
    scale.wideRows.assign(static_cast<size_t>(kPageHeight) * static_cast<size_t>(scale.width), 0);
}

void PS_WidenRows(PictureScale &scale, const uint32_t *page, int top, int bottom)
{
    top = std::max(top, 0);
    bottom = std::min(bottom, kPageHeight);
    for (int y = top; y < bottom; y++) {
        const uint32_t *in = page + static_cast<size_t>(y) * kPageWidth;
        uint32_t *out = scale.wideRows.data() + static_cast<size_t>(y) * static_cast<size_t>(scale.width);
        for (int x = 0; x < scale.width; x++) {
            const size_t i = static_cast<size_t>(x);
            out[x] = Mix(in[scale.columnA[i]], in[scale.columnB[i]], scale.columnWeight[i]);
        }
    }
}

void PS_Draw(const PictureScale &scale, int left, int right, int top, int bottom, uint32_t *out, int pitch)
{
    left = std::max(left, 0);
    right = std::min(right, scale.width);
    top = std::max(top, 0);
    bottom = std::min(bottom, scale.height);
    if (left >= right)
        return;
    for (int y = top; y < bottom; y++) {
        const size_t i = static_cast<size_t>(y);
        const uint32_t *a = scale.wideRows.data() + static_cast<size_t>(scale.rowA[i]) * scale.width;
        const uint32_t *b = scale.wideRows.data() + static_cast<size_t>(scale.rowB[i]) * scale.width;
        uint32_t *row = out + static_cast<ptrdiff_t>(y) * pitch;
        const uint32_t w = scale.rowWeight[i];
        if (w == 0) {
            std::memcpy(row + left, a + left, static_cast<size_t>(right - left) * sizeof *row);
            continue;
        }
        for (int x = left; x < right; x++)
            row[x] = Mix(a[x], b[x], w);
    }
}

void PS_RowsShowing(const PictureScale &scale, int top, int bottom, int *first, int *end)
{
    Showing(scale.rowA, scale.rowB, top, bottom, first, end);
}

void PS_ColumnsShowing(const PictureScale &scale, int left, int right, int *first, int *end)
{
    Showing(scale.columnA, scale.columnB, left, right, first, end);
}
