// What the fuzz targets of the graphics readers share: the machine started
// once, with an exit turned into an exception, and before every input the
// drawing layer, the adapter and the memory pool cleared and the adapter put
// in graphics mode with the page layout of DR_Startup.
#pragma once

#include "graphics/graphics_internal.h"
#include "platform/ega.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "system/lb_internal.h"

inline void FuzzGraphicsReset()
{
    static bool started = [] {
        PC_SetExitHook(PC_ThrowOnExit);
        PC_Startup();
        return true;
    }();
    (void)started;
    DRL_Reset();
    EGA_Reset();
    LB_FreeAll();
}

inline void FuzzGraphicsMode()
{
    EGA_Regs mode = {0x10, 0, 0, 0, nullptr};
    EGA_VideoBios(mode);
    DRL_SetLineWidth(84);
    DRL_BuildMaskTable();
}
