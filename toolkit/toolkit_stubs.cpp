// Placeholders for the window toolkit until it is built: windows and status
// texts are accepted and not shown.
#include "toolkit/toolkit.h"

namespace {
WindowRecord placeholder;
}

void MN_Startup() {}
void MN_Shutdown() {}
void WN_Startup() {}
void WN_Shutdown() {}

void MN_PushStatusText(const char *) {}
void MN_SetStatus(const char *) {}
void MN_PopStatus() {}
void MN_UpdateStatusClock() {}

WindowRecord *WN_NewTextWindow(const char *, int16_t, uint8_t) { return &placeholder; }
void WN_ShowWindow(WindowRecord *, uint8_t) {}
void WN_CloseWindow(WindowRecord *) {}
void WN_Printf(const char *, ...) {}

int16_t WN_CurLeft, WN_CurTop, WN_CurRight, WN_CurBottom, WN_CurWidth, WN_CurHeight;
WindowRecord *WN_TopWindow() { return nullptr; }
WindowRecord *WN_EventWindow(const EventRecord *) { return nullptr; }
