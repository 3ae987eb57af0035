// The display's costs: copying the whole drawing page to the visible page
// and turning it into the window's pixels, beside a plain memcpy of as many
// bytes as the window's pixels take; and a screenful of text.
#include "app/entry.h"
#include "graphics/graphics.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "tests/support/support.h"

#include <benchmark/benchmark.h>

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
