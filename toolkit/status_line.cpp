// The status line at the bottom of the screen: a help text on the left, taken
// from a small stack so that a dialog can put up its own and give the previous
// one back, and the free memory and a 12-hour clock on the right.
#include "toolkit/toolkit.h"

#include "graphics/graphics.h"
#include "platform/pc.h"
#include "system/lb.h"
#include "toolkit/toolkit_internal.h"

#include <cstdio>
#include <cstring>

const char *MN_StatusStack[MN_STATUS_DEPTH] = {""};
int16_t MN_StatusDepth = 0;
char MN_StatusInfo[128] = "";

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 350;

uint8_t statusFont = 0;

}  // namespace

void MN_PushStatus()
{
    if (MN_StatusDepth + 1 >= MN_STATUS_DEPTH)
        LB_Quit("MN_PushStatus: Stack full");
    MN_StatusDepth++;
    MN_StatusStack[MN_StatusDepth] = "";
}

void MN_PopStatus()
{
    if (MN_StatusDepth == 0)
        LB_Quit("MN_PopStatus: Empty stack");
    MN_StatusDepth--;
    MN_DrawStatus();
}

void MN_SetStatus(const char *text)
{
    MN_StatusStack[MN_StatusDepth] = text;
    MN_DrawStatus();
}

void MN_PushStatusText(const char *text)
{
    MN_PushStatus();
    MN_SetStatus(text);
}

bool MNL_FormatStatusInfo()
{
    // The critical-error dialog runs inside a file operation: the clock is
    // left alone meanwhile.
    if (LB_InCriticalError)
        return false;
    PC_Time now;
    PC_GetTime(&now);
    const int hour = now.hour % 12 == 0 ? 12 : now.hour % 12;
    char info[sizeof MN_StatusInfo];
    std::snprintf(info, sizeof info, "%luK Free. %2d:%02d %s", static_cast<unsigned long>(LB_FreeMemory() / 1024),
                  hour, now.minute, now.hour >= 12 ? "PM" : "AM");
    const bool changed = std::strcmp(info, MN_StatusInfo) != 0;
    std::memcpy(MN_StatusInfo, info, sizeof info);
    return changed;
}

void MN_DrawStatus()
{
    // Before the menu manager has started there is no status line to draw.
    if (!MNL_Root())
        return;
    DR_SetFont(statusFont);
    const int h = DR_CurrentFont ? DR_CurrentFont->height : 0;
    DR_Rect(0, 0, static_cast<uint16_t>(kScreenHeight - h - 2), kScreenWidth, kScreenHeight);
    DR_Rect(15, 1, static_cast<uint16_t>(kScreenHeight - h - 1), kScreenWidth - 1, kScreenHeight - 1);
    DR_SetTextColor(0);

    const int infoLeft = kScreenWidth - DR_MeasureString("000K Free. WW:WW WW");
    const int textLeft = DR_MeasureString("  ");
    if (const char *text = MN_StatusStack[MN_StatusDepth]) {
        // A help text that would run into the clock is cut before it.
        char shown[kScreenWidth / 2 + 4];
        WNL_FitText(text, shown, sizeof shown, infoLeft - textLeft - DR_MeasureChar(' '));
        DR_PenX = static_cast<int16_t>(textLeft);
        DR_PenY = kScreenHeight - 1;
        DR_DrawString(shown);
    }
    MNL_FormatStatusInfo();
    DR_PenX = static_cast<int16_t>(infoLeft);
    DR_PenY = kScreenHeight - 1;
    DR_DrawString(MN_StatusInfo);
}

void MN_UpdateStatusClock()
{
    if (MNL_FormatStatusInfo()) {
        MN_DrawStatus();
        DR_UpdateScreen();
    }
}

void MN_SetStatusFont(uint8_t font)
{
    statusFont = font;
}
