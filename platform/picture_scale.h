// The window's own scaling of the 640 x 350 page to the picture's size, for
// windows the program draws into itself (an X window's shared-memory image),
// where only the rows that changed are scaled and sent to the screen.
#pragma once

#include <cstdint>
#include <vector>

// It gives the picture the renderer gives it: the page enlarged by nearest
// neighbour to a whole multiple at least as large as the picture, then
// smoothed down to the picture's size (bilinear, edges clamped). Each picture
// column and row takes two page columns or rows and the weight of the second
// (0 to 256).
struct PictureScale {
    int width = 0, height = 0;  // the picture, in window pixels
    std::vector<uint16_t> columnA, columnB, columnWeight;
    std::vector<uint16_t> rowA, rowB, rowWeight;
    std::vector<uint32_t> wideRows;  // each page row scaled across: 350 rows of `width` pixels
};

// Sets the tables for a picture of width x height (at least 1 x 1); the wide
// rows are to be filled again (PS_WidenRows) before drawing.
void PS_Resize(PictureScale &scale, int width, int height);
// Scales page rows [top, bottom) of `page` (640 pixels a row, 0xAARRGGBB)
// across into the wide rows.
void PS_WidenRows(PictureScale &scale, const uint32_t *page, int top, int bottom);
// Draws picture columns [left, right) of picture rows [top, bottom) from the
// wide rows; `out` points at the picture's top left pixel, `pitch` pixels a row.
void PS_Draw(const PictureScale &scale, int left, int right, int top, int bottom, uint32_t *out, int pitch);
// The picture rows [*first, *end) that show something of page rows
// [top, bottom), and the same for columns; empty (first == end) when none.
void PS_RowsShowing(const PictureScale &scale, int top, int bottom, int *first, int *end);
void PS_ColumnsShowing(const PictureScale &scale, int left, int right, int *first, int *end);
