// The font loader on arbitrary files: every input either loads (and then
// draws every character at every shift on both write paths) or ends with one
// of the loader's own messages; nothing is read or written out of bounds.
#include "app/entry.h"
#include "fuzz/fuzz_graphics.h"
#include "graphics/graphics.h"
#include "graphics/graphics_internal.h"
#include "system/lb.h"
#include "system/lb_internal.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzGraphicsReset();
    LB_Quitting = false;
    std::memset(switchOn, 0, sizeof switchOn);

    FuzzGraphicsMode();
    FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!file)
        return 0;
    try {
        DRL_ReadFont(file, "FONT1.EGA");
        DR_CurrentFont = nullptr;
        DR_SetFont(0);
        char all[97];
        for (int c = 32; c < 128; c++)
            all[c - 32] = static_cast<char>(c);
        all[96] = '\0';
        // Every character on both write paths, each at a different shift
        // (a whole string may be too wide to draw).
        for (int vga = 0; vga < 2; vga++) {
            DR_IsVGA = vga;
            DR_SetTextColor(static_cast<uint8_t>(9 + vga));
            for (int c = 0; c < 96; c++) {
                char one[2] = {all[c], '\0'};
                DR_PenX = static_cast<int16_t>((c % 64) * 9 + (c + vga) % 8);
                DR_PenY = static_cast<int16_t>(40 + (c / 64) * 40);
                DR_DrawString(one);
            }
        }
        // Characters composed side by side (ends with "String too large"
        // when the font is too wide for that).
        DR_PenX = 5;
        DR_PenY = 120;
        DR_DrawString(all + 40);
    } catch (const PC_ExitRequest &) {
    }
    std::fclose(file);
    return 0;
}
