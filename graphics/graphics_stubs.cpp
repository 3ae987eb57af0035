// Placeholders for the display manager until the adapter model and the
// drawing page are in: the display is opened and closed, nothing is drawn.
#include "app/entry.h"
#include "graphics/graphics.h"
#include "platform/pc.h"
#include "system/lb.h"

bool DR_Started = false;
uint8_t DR_Busy = 0;
uint8_t DR_PointerHideCount = 0;

void DR_Startup()
{
    if (DR_Started)
        return;
    if (!PC_CurrentBackend()->openDisplay() && !switchOn[SW_GRAPHICS])
        LB_Quit("Sorry, this program requires an EGA or VGA card.");
    DR_PointerHideCount = 1;
    DR_Started = true;
}

void DR_Shutdown()
{
    if (!DR_Started)
        return;
    PC_TextModeReset();
    DR_Started = false;
}

void DR_HidePointer() { DR_PointerHideCount++; }
void DR_ShowPointer() { if (DR_PointerHideCount) DR_PointerHideCount--; }
void DR_UpdateScreen() {}
void DR_MovePointer(int16_t, int16_t) {}
bool PC_SaveVisiblePage(const char *) { return false; }
void ReadBackground() {}
void ReadIcons() {}
