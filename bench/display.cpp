// The display's costs: copying the whole drawing page to the visible page
// and turning it into the window's pixels, beside a plain memcpy of as many
// bytes as the window's pixels take; a small change (one tick of the
// status-line clock), converting only the rows it changed beside converting
// the whole picture; and a screenful of text.
#include "app/entry.h"
#include "graphics/graphics.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "tests/support/support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr size_t kWindowBytes = 640 * 350 * 4;

void StartDisplay()
{
    static bool started = false;
    if (started)
        return;
    setenv("MW_DATADIR", MW_BUILD_DATA, 1);
    PC_Startup();
    DR_Startup();
    DrawTestPicture();
    started = true;
}

void BM_UpdateWholeScreenAndConvert(benchmark::State &state)
{
    StartDisplay();
    std::vector<uint32_t> pixels(640 * 350);
    for (auto _ : state) {
        DR_UpdateWholeScreen();
        EGA_VisibleRgb(pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kWindowBytes));
}
BENCHMARK(BM_UpdateWholeScreenAndConvert);

void BM_UpdateWholeScreen(benchmark::State &state)
{
    StartDisplay();
    for (auto _ : state)
        DR_UpdateWholeScreen();
}
BENCHMARK(BM_UpdateWholeScreen);

void BM_ConvertToWindowPixels(benchmark::State &state)
{
    StartDisplay();
    std::vector<uint32_t> pixels(640 * 350);
    for (auto _ : state) {
        EGA_VisibleRgb(pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_ConvertToWindowPixels);

// The plain pixel-at-a-time conversion the tests check the fast one against.
void BM_ConvertPlainReference(benchmark::State &state)
{
    StartDisplay();
    std::vector<uint32_t> pixels(640 * 350);
    for (auto _ : state) {
        EGAL_VisibleRgbPlain(pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_ConvertPlainReference);

// What one tick of the clock does to the screen: the status line (the
// bottom rows, the width of the screen) drawn again on the drawing page and
// copied to the visible page.
void TickClock(int minute)
{
    DR_SetFont(0);
    const int h = DR_CurrentFont ? DR_CurrentFont->height : 14;
    DR_Rect(0, 0, static_cast<uint16_t>(350 - h - 2), 640, 350);
    DR_Rect(15, 1, static_cast<uint16_t>(350 - h - 1), 639, 349);
    DR_SetTextColor(0);
    char info[32];
    std::snprintf(info, sizeof info, "512K Free. 10:%02d PM", minute % 60);
    DR_PenX = 470;
    DR_PenY = 349;
    DR_DrawString(info);
    DR_UpdateScreen();
}

// The window's share of a tick: only the changed rows converted.
void BM_ClockTickChangedRows(benchmark::State &state)
{
    StartDisplay();
    std::vector<uint32_t> pixels(640 * 350);
    uint8_t rows[350] = {};
    int minute = 0, converted = 0, ticks = 0;
    for (auto _ : state) {
        TickClock(minute++);
        EGA_TakeVisibleChange(rows);
        for (int y = 0; y < 350; y++) {
            if (!rows[y])
                continue;
            int top = y;
            while (y < 350 && rows[y])
                y++;
            EGA_VisibleRgbRows(pixels.data(), top, y);
            converted += y - top;
        }
        std::memset(rows, 0, sizeof rows);
        ticks++;
        benchmark::DoNotOptimize(pixels.data());
    }
    state.counters["rows"] = ticks ? static_cast<double>(converted) / ticks : 0;
}
BENCHMARK(BM_ClockTickChangedRows);

// The same tick with the whole picture converted, as every frame was before.
void BM_ClockTickWholePicture(benchmark::State &state)
{
    StartDisplay();
    std::vector<uint32_t> pixels(640 * 350);
    int minute = 0;
    for (auto _ : state) {
        TickClock(minute++);
        EGA_TakeVisibleChange();
        EGA_VisibleRgb(pixels.data());
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_ClockTickWholePicture);

void BM_MemcpyWindowBytes(benchmark::State &state)
{
    std::vector<uint8_t> from(kWindowBytes, 7), to(kWindowBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), kWindowBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kWindowBytes));
}
BENCHMARK(BM_MemcpyWindowBytes);

// 24 lines of about 90 characters (the width of the screen), each at a
// different pen position inside a byte.
void BM_ScreenfulOfText(benchmark::State &state)
{
    StartDisplay();
    const char *line = "Which of these planets has the most moons? Saturn, Jupiter, Uranus or Neptune - choose!";
    int64_t characters = 0;
    for (auto _ : state) {
        for (int row = 0; row < 24; row++) {
            DR_PenX = static_cast<int16_t>(row % 8);
            DR_PenY = static_cast<int16_t>(14 + row * 14);
            DR_SetTextColor(static_cast<uint8_t>(row % 16));
            DR_DrawString(line);
        }
        characters += 24 * static_cast<int64_t>(std::strlen(line));
    }
    state.counters["chars/s"] = benchmark::Counter(static_cast<double>(characters), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScreenfulOfText);

}  // namespace
