// Windows, controls, event routing, menu bar and status line.
#pragma once

#include <cstdint>

struct WindowRecord;

void MN_Startup();
void MN_Shutdown();
void CT_Startup();
void CT_Shutdown();
void WN_Startup();
void WN_Shutdown();

void MN_PushStatusText(const char *text);
void MN_SetStatus(const char *text);
void MN_PopStatus();
// Redraws the status line's memory and clock part when it changed.
void MN_UpdateStatusClock();

WindowRecord *WN_NewTextWindow(const char *text, int16_t font, uint8_t colour);
void WN_ShowWindow(WindowRecord *window, uint8_t shown);
void WN_CloseWindow(WindowRecord *window);
void WN_Printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
