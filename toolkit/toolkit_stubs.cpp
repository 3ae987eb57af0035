// Placeholders for the window toolkit until it is built: windows and status
// texts are accepted and not shown.
#include "toolkit/toolkit.h"

struct WindowRecord {
    int unused;
};

namespace {
bool mnStarted = false;
bool ctStarted = false;
bool wnStarted = false;
WindowRecord placeholder;
}

void MN_Startup() { mnStarted = true; }
void MN_Shutdown() { mnStarted = false; }
void CT_Startup() { ctStarted = true; }
void CT_Shutdown() { ctStarted = false; }
void WN_Startup() { wnStarted = true; }
void WN_Shutdown() { wnStarted = false; }

void MN_PushStatusText(const char *) {}
void MN_SetStatus(const char *) {}
void MN_PopStatus() {}
void MN_UpdateStatusClock() {}

WindowRecord *WN_NewTextWindow(const char *, int16_t, uint8_t) { return &placeholder; }
void WN_ShowWindow(WindowRecord *, uint8_t) {}
void WN_CloseWindow(WindowRecord *) {}
void WN_Message(const char *, int16_t, uint8_t) {}
void WN_Printf(const char *, ...) {}
