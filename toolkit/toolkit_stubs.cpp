// Placeholders for the window toolkit until it is built: windows and status
// texts are accepted and not shown. The start-ups already do what the real
// ones must: the menus install the status line's clock update as the event
// fetch's idle hook, and each registers its shut-down with the library base.
#include "toolkit/toolkit.h"

#include "system/lb.h"

namespace {
WindowRecord placeholder;
}

void MN_Startup()
{
    EV_SetIdleHook(MN_UpdateStatusClock);
    LB_RegisterShutdown(MN_Shutdown);
}
void MN_Shutdown()
{
    EV_SetIdleHook(nullptr);
}
void CT_Startup()
{
    LB_RegisterShutdown(CT_Shutdown);
}
void CT_Shutdown() {}
void WN_Startup()
{
    LB_RegisterShutdown(WN_Shutdown);
}
void WN_Shutdown() {}

void MN_PushStatusText(const char *) {}
void MN_SetStatus(const char *) {}
void MN_PopStatus() {}
void MN_UpdateStatusClock() {}

WindowRecord *WN_NewTextWindow(const char *, int16_t, uint8_t) { return &placeholder; }
void WN_ShowWindow(WindowRecord *, uint8_t) {}
void WN_CloseWindow(WindowRecord *) {}
void WN_Printf(const char *, ...) {}
