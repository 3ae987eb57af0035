// The icon file's reader on arbitrary files: every input either loads 1 to
// 95 icons (which are then drawn) or none at all; nothing is read or written
// out of bounds and a refused file leaves nothing allocated.
#include "fuzz/fuzz_graphics.h"
#include "graphics/graphics.h"
#include "graphics/graphics_internal.h"
#include "system/lb.h"
#include "system/lb_internal.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzGraphicsReset();
    FuzzGraphicsMode();
    // Some inputs run out of memory part of the way.
    LB_SetMemoryBudget(size % 5 == 0 ? 2000u : static_cast<uint32_t>(LB_DEFAULT_MEMORY));

    FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!file)
        return 0;
    DR_IconResult result = DR_ReadIconFile(file);
    std::fclose(file);
    if (result == DR_ICONS_READ) {
        if (iconCount < 1 || iconCount > 95)
            std::abort();
        for (int i = 0; i < iconCount; i++) {
            if (!icons[i] || icons[i]->width != 16 || icons[i]->height != 16)
                std::abort();
            DR_DrawImage(icons[i], static_cast<uint16_t>(i % 39 * 16), static_cast<uint16_t>(20 + i / 39 * 16));
        }
    } else if (iconCount != 0 || LB_BlockCount() != 0) {
        std::abort();
    }
    DR_FreeIcons();
    return 0;
}
