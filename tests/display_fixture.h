// Shared by the display tests: a machine at power-on for every test, pixels
// read back from the planes, and fonts built in memory (fatal ends are caught
// with FatalMessage of tests/game_support.h).
#pragma once

#include "graphics/graphics.h"
#include "graphics/graphics_internal.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "tests/game_support.h"  // FatalMessage
#include "tests/support/golden.h"  // MatchesGolden
#include "tests/support/power_on.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

using DisplayTest = PowerOnTest;

// The colour of pixel (x, y) of the page at `segment`.
inline int PagePixel(uint16_t segment, int x, int y)
{
    uint16_t at = static_cast<uint16_t>((segment - 0xA000) * 16 + y * DR_LineBytes + x / 8);
    int colour = 0;
    for (int p = 0; p < 4; p++)
        colour |= ((EGA_Plane(p)[at] >> (7 - x % 8)) & 1) << p;
    return colour;
}
inline int DrawPixel(int x, int y) { return PagePixel(DR_DrawPage, x, y); }

// A font in the file's layout: every glyph row given by `row`(character,
// row) as a 16-bit value (leftmost pixel in the top bit), for a 2-byte font.
inline std::vector<uint8_t> MakeFont(int height, int width, int descent, const std::function<int(int)> &advance,
                                     const std::function<uint16_t(int, int)> &row)
{
    std::vector<uint8_t> f;
    auto put16 = [&](int v) {
        f.push_back(static_cast<uint8_t>(v));
        f.push_back(static_cast<uint8_t>(v >> 8));
    };
    put16(height);
    put16(width);
    put16(descent);
    for (int c = 32; c < 128; c++)
        f.push_back(static_cast<uint8_t>(advance(c)));
    for (int c = 32; c < 128; c++)
        for (int r = 0; r < height; r++)
            for (int b = 0; b < width; b++)
                f.push_back(b < 2 ? static_cast<uint8_t>(row(c, r) >> (8 - 8 * b)) : 0);
    return f;
}

// Makes `bytes` font 0 and the current font.
inline void UseFont(const std::vector<uint8_t> &bytes)
{
    FILE *f = fmemopen(const_cast<uint8_t *>(bytes.data()), bytes.size(), "rb");
    ASSERT_NE(f, nullptr);
    DRL_ReadFont(f, "TEST.EGA");
    std::fclose(f);
    DR_CurrentFont = nullptr;
    DR_SetFont(0);
}
