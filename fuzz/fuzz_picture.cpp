// The background picture's reader on arbitrary files: every input is either
// refused with one of the reader's answers or read whole (and then drawn);
// nothing is read or written out of bounds and nothing is left allocated.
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
    // Some inputs leave less than the 20000 bytes the reader must keep free.
    LB_SetMemoryBudget(size % 3 == 0 ? 130000u : static_cast<uint32_t>(LB_DEFAULT_MEMORY));

    FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!file)
        return 0;
    PlanarImage *image = nullptr;
    DR_PictureResult result = DR_ReadPicture(file, &image);
    std::fclose(file);
    if (result == DR_PICTURE_READ) {
        if (!image || image->width != 640 || image->height != 350)
            std::abort();
        DR_DrawImage(image, 0, 0);
        LB_Free(image);
    } else if (image) {
        std::abort();
    }
    if (LB_BlockCount() != 0)
        std::abort();
    return 0;
}
